# The web configuration: emscripten's toolchain, with the libraries the game
# links taken from build-web/deps/prefix (built by scripts/web-deps.sh from
# Debian's source packages). Pass it as -DCMAKE_TOOLCHAIN_FILE.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

set(CLANWOOD_PLATFORM web CACHE STRING "The platform layer the game runs on" FORCE)
set(CLANWOOD_WEB_PREFIX "${CMAKE_CURRENT_LIST_DIR}/../build-web/deps/prefix" CACHE PATH
    "Where scripts/web-deps.sh installs the web libraries")
get_filename_component(CLANWOOD_WEB_PREFIX "${CLANWOOD_WEB_PREFIX}" ABSOLUTE)

# The prefix is searched like the emscripten sysroot.
list(APPEND CMAKE_FIND_ROOT_PATH "${CLANWOOD_WEB_PREFIX}")
list(APPEND CMAKE_PREFIX_PATH "/")
set(SQLite3_INCLUDE_DIR "${CLANWOOD_WEB_PREFIX}/include" CACHE PATH "")
set(SQLite3_LIBRARY "${CLANWOOD_WEB_PREFIX}/lib/libsqlite3.a" CACHE FILEPATH "")
set(nlohmann_json_DIR "${CLANWOOD_WEB_PREFIX}/share/cmake/nlohmann_json" CACHE PATH "")
set(ENV{PKG_CONFIG_LIBDIR} "${CLANWOOD_WEB_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
set(ENV{NODE_PATH} /usr/share/nodejs)

# glm and nlohmann-json are header-only and copied into the prefix.
include_directories(SYSTEM "${CLANWOOD_WEB_PREFIX}/include")

# What emscripten's C++ library lacks of C++20, in the form the runtime uses.
include_directories(BEFORE SYSTEM "${CMAKE_CURRENT_LIST_DIR}/../platform/web/compat")
add_compile_options(-Wno-deprecated-experimental-coroutine)

# The runtime reports bad input through exceptions it catches; the browser's
# own exception handling keeps them cheap.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
