# Modules: one static library per platform folder and per system subsystem, each
# naming the modules it stands on. The include check (cmake/check_includes.py) runs
# before anything compiles and fails the build on an include that goes against these
# declarations, on a cycle between modules and on a source file no module owns.
#
#   wl_module(<name>
#       [FOLDERS dir...]   # every .h/.cpp directly in these folders
#       [TREES dir...]     # ... and in their subfolders
#       [FILES file...]    # single files (globs allowed)
#       [EXCLUDE file...]  # taken out again (globs allowed)
#       [DEPENDS module...]
#       [LIBS target...])  # outside libraries the module links
#
# Paths are relative to the project root.

set_property(GLOBAL PROPERTY WL_MODULES "")

function(wl_module name)
    cmake_parse_arguments(M "" "" "FOLDERS;TREES;FILES;EXCLUDE;DEPENDS;LIBS" ${ARGN})
    set(files "")
    foreach(dir IN LISTS M_FOLDERS)
        file(GLOB found CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/${dir}/*.cpp ${PROJECT_SOURCE_DIR}/${dir}/*.h)
        list(APPEND files ${found})
    endforeach()
    foreach(dir IN LISTS M_TREES)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/${dir}/*.cpp ${PROJECT_SOURCE_DIR}/${dir}/*.h)
        list(APPEND files ${found})
    endforeach()
    foreach(pattern IN LISTS M_FILES)
        file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${pattern})
        list(APPEND files ${found})
    endforeach()
    foreach(pattern IN LISTS M_EXCLUDE)
        file(GLOB found ${PROJECT_SOURCE_DIR}/${pattern})
        if(found)
            list(REMOVE_ITEM files ${found})
        endif()
    endforeach()
    list(REMOVE_DUPLICATES files)
    if(NOT files)
        message(FATAL_ERROR "module ${name} owns no files")
    endif()

    set(sources ${files})
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    if(sources)
        add_library(${name} STATIC ${files})
        set(scope PUBLIC)
    else()
        add_library(${name} INTERFACE ${files})
        set(scope INTERFACE)
    endif()
    target_include_directories(${name} ${scope} ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} ${scope} wl_options ${M_LIBS})
    # Always whole: a module linked plainly in one place and whole in another would
    # be one library with two link features, which CMake refuses.
    foreach(dep IN LISTS M_DEPENDS)
        if(NOT TARGET ${dep})
            message(FATAL_ERROR "module ${name} depends on ${dep}, which is not declared before it")
        endif()
        get_target_property(dep_type ${dep} TYPE)
        if(dep_type STREQUAL "STATIC_LIBRARY")
            target_link_libraries(${name} ${scope} "$<LINK_LIBRARY:WHOLE_ARCHIVE,${dep}>")
        else()
            target_link_libraries(${name} ${scope} ${dep})
        endif()
    endforeach()

    set_property(GLOBAL APPEND PROPERTY WL_MODULES ${name})
    set_property(GLOBAL PROPERTY WL_MODULE_${name}_FILES ${files})
    set_property(GLOBAL PROPERTY WL_MODULE_${name}_DEPENDS ${M_DEPENDS})
endfunction()

# After every module is declared: the map for the checker, the check itself, and
# wl_all, which programs link. It takes every module whole, so the type and asset
# registrations in their objects are kept.
function(wl_finish_modules)
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    get_property(modules GLOBAL PROPERTY WL_MODULES)
    set(map "")
    set(all_files "")
    foreach(name IN LISTS modules)
        get_property(files GLOBAL PROPERTY WL_MODULE_${name}_FILES)
        get_property(depends GLOBAL PROPERTY WL_MODULE_${name}_DEPENDS)
        string(APPEND map "module ${name}\n")
        foreach(dep IN LISTS depends)
            string(APPEND map "depends ${dep}\n")
        endforeach()
        foreach(f IN LISTS files)
            file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${f})
            string(APPEND map "file ${rel}\n")
        endforeach()
        list(APPEND all_files ${files})
    endforeach()
    set(map_file ${PROJECT_BINARY_DIR}/modules.txt)
    file(WRITE ${map_file}.tmp "${map}")
    file(COPY_FILE ${map_file}.tmp ${map_file} ONLY_IF_DIFFERENT)

    set(stamp ${PROJECT_BINARY_DIR}/include-check.stamp)
    set(checker ${PROJECT_SOURCE_DIR}/cmake/check_includes.py)
    add_custom_command(
        OUTPUT ${stamp}
        COMMAND ${Python3_EXECUTABLE} ${checker} --root ${PROJECT_SOURCE_DIR}
                --map ${map_file} --stamp ${stamp}
        DEPENDS ${checker} ${map_file} ${all_files}
        COMMENT "Checking include directions"
        VERBATIM)
    add_custom_target(wl_include_check DEPENDS ${stamp})

    add_library(wl_all INTERFACE)
    foreach(name IN LISTS modules)
        add_dependencies(${name} wl_include_check)
        get_target_property(type ${name} TYPE)
        if(type STREQUAL "STATIC_LIBRARY")
            target_link_libraries(wl_all INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}>")
        else()
            target_link_libraries(wl_all INTERFACE ${name})
        endif()
    endforeach()
endfunction()
