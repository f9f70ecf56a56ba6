# Every dependency comes from Debian packages (scripts/deps.sh installs them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(Boost 1.74 REQUIRED)
find_package(Protobuf REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)

pkg_check_modules(LUAJIT REQUIRED IMPORTED_TARGET luajit)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(TINYXML2 REQUIRED IMPORTED_TARGET tinyxml2)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
pkg_check_modules(UNIBREAK REQUIRED IMPORTED_TARGET libunibreak)
# The GPU device: OpenGL ES 3 through EGL (headless) or an SDL2 window.
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(GLES REQUIRED IMPORTED_TARGET glesv2)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)

# The Lua native modules: Debian's static archives built for Lua 5.1, whose API LuaJIT
# provides. They are opened by calling their luaopen_* functions.
find_library(LUA_LPEG_ARCHIVE NAMES liblua5.1-lpeg.a REQUIRED)
find_library(LUA_CJSON_ARCHIVE NAMES liblua5.1-cjson.a REQUIRED)
find_library(LUA_SOCKET_ARCHIVE NAMES liblua5.1-socket.a REQUIRED)

# The Java bridge's JVM implementation: jni.h at build time, libjvm opened at run time
# (so no program needs a JVM to start). Without a JDK only the no-Java bridge is built.
if(NOT JAVA_HOME AND NOT DEFINED ENV{JAVA_HOME})
    foreach(home /usr/lib/jvm/default-java /usr/lib/jvm/java-17-openjdk-amd64)
        if(EXISTS ${home}/include/jni.h)
            set(JAVA_HOME ${home})
            break()
        endif()
    endforeach()
endif()
find_package(JNI COMPONENTS JVM)
find_package(Java COMPONENTS Development)
if(JNI_FOUND AND Java_JAVAC_EXECUTABLE)
    set(WL_HAVE_JNI ON)
else()
    set(WL_HAVE_JNI OFF)
endif()
