# Warnings are errors for our own targets; third-party headers come in as system includes.
option(WL_WERROR "Treat warnings as errors" ON)
add_library(wl_options INTERFACE)
target_compile_options(wl_options INTERFACE -Wall -Wextra)
if(WL_WERROR)
    target_compile_options(wl_options INTERFACE -Werror)
endif()
if(WL_SANITIZE)
    target_compile_options(wl_options INTERFACE
        -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined
        # Line tables are all a sanitizer report needs; full debug info made the tree
        # several times larger.
        -g1)
    target_link_options(wl_options INTERFACE -fsanitize=address,undefined)
endif()
target_compile_definitions(wl_options INTERFACE
    WL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")

