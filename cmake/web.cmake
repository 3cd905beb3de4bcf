# The browser build's libraries: built by scripts/build-web into HORDE_WEB_PREFIX, and offered
# under the same target names the desktop build finds on the system, so the modules link alike.
if(NOT HORDE_WEB_PREFIX)
  message(FATAL_ERROR "the web build needs HORDE_WEB_PREFIX (run scripts/build-web)")
endif()
set(WEB_LIB ${HORDE_WEB_PREFIX}/lib)
set(WEB_INCLUDE ${HORDE_WEB_PREFIX}/include)

# Header-only libraries come from their Debian packages, seen through a folder of their own so the
# rest of /usr/include (the desktop's C library) stays out of the browser build.
set(WEB_HEADERS ${CMAKE_BINARY_DIR}/debian-headers)
file(MAKE_DIRECTORY ${WEB_HEADERS})
foreach(dir glm nlohmann stb)
  if(NOT EXISTS ${WEB_HEADERS}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${WEB_HEADERS}/${dir} SYMBOLIC)
  endif()
endforeach()

function(horde_web_target name)
  cmake_parse_arguments(T "" "" "INCLUDES;LIBS;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${T_INCLUDES}"
                                           INTERFACE_LINK_LIBRARIES "${T_LIBS}"
                                           INTERFACE_COMPILE_OPTIONS "${T_OPTIONS}")
endfunction()

add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
horde_web_target(glm::glm INCLUDES ${WEB_HEADERS})
horde_web_target(nlohmann_json::nlohmann_json INCLUDES ${WEB_HEADERS})
horde_web_target(SQLite::SQLite3 INCLUDES ${WEB_INCLUDE} LIBS ${WEB_LIB}/libsqlite3.a)
horde_web_target(PkgConfig::BULLET INCLUDES ${WEB_INCLUDE}/bullet
                 LIBS ${WEB_LIB}/libBulletDynamics.a ${WEB_LIB}/libBulletCollision.a ${WEB_LIB}/libLinearMath.a)
horde_web_target(PkgConfig::SDL2 INCLUDES ${WEB_INCLUDE} ${WEB_INCLUDE}/SDL2 LIBS ${WEB_LIB}/libSDL2.a)
horde_web_target(PkgConfig::SDL2TTF INCLUDES ${WEB_INCLUDE}/SDL2
                 LIBS ${WEB_LIB}/libSDL2_ttf.a ${WEB_LIB}/libfreetype.a)
add_library(OpenGL::GL INTERFACE IMPORTED GLOBAL)
set(RECAST_LIB ${WEB_LIB}/libRecast.a)
set(DETOUR_LIB ${WEB_LIB}/libDetour.a)
set(DETOUR_CROWD_LIB ${WEB_LIB}/libDetourCrowd.a)
set(RECAST_INCLUDE ${WEB_INCLUDE}/recastnavigation)
set(STB_INCLUDE ${WEB_HEADERS}/stb)

# This emscripten's C++ library names the coroutine types under std::experimental only.
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/web/include)
# clang also flags constants only the desktop build reads (gcc does not) and the coroutine names.
list(APPEND HORDE_WARNINGS -Wno-deprecated-experimental-coroutine -Wno-unused-const-variable
     -Wno-dollar-in-identifier-extension)  # the page glue names its arguments $0, $1
# C++ exceptions stay on: the scene and settings readers report bad input through them.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# horde_web_app(TARGET): the browser page's module: WebGL 2, a growing heap, the assets and the
# fonts packed beside it (horde.data), IndexedDB for the save, and the page's own glue.
function(horde_web_app target)
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  target_compile_definitions(${target} PRIVATE HORDE_WEB_ASSETS="/assets")
  set(fonts /usr/share/fonts/truetype/dejavu)
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=web -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=67108864 -sFORCE_FILESYSTEM=1 -sEXIT_RUNTIME=0 -lidbfs.js
    -sEXPORTED_RUNTIME_METHODS=[FS,IDBFS]
    # SDL's audio glue calls these helpers of the JavaScript library by name.
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library_funcs.json
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre.js"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    "SHELL:--preload-file ${fonts}/DejaVuSans.ttf@${fonts}/DejaVuSans.ttf"
    "SHELL:--preload-file ${fonts}/DejaVuSans-Bold.ttf@${fonts}/DejaVuSans-Bold.ttf"
    "SHELL:--exclude-file ${CMAKE_SOURCE_DIR}/assets/README.md")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/pre.js)
endfunction()

# horde_web_bench(TARGET): a program that runs once to its end in the page and prints its figures
# (web/bench.html shows them); the assets are packed beside it as for the game.
function(horde_web_bench target)
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sFORCE_FILESYSTEM=1
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    "SHELL:--exclude-file ${CMAKE_SOURCE_DIR}/assets/README.md")
endfunction()
