# The build for a web page (emscripten): every web-only setting is here. The libraries come from
# scripts/build-web-deps.sh (HUNT_WEB_DEPS, its printed prefix); the header-only ones are the
# host's own, seen through a folder of links so that no host system header reaches the compiler.
if(NOT HUNT_WEB_DEPS OR NOT EXISTS "${HUNT_WEB_DEPS}/.complete")
  message(FATAL_ERROR "HUNT_WEB_DEPS must name the folder scripts/build-web-deps.sh printed (`make web` does it)")
endif()

# Threads need every object built with atomics; exceptions are JavaScript's (the frozen sysroot
# has no wasm-exception libc++). libc++ 13 keeps coroutines in std::experimental.
add_compile_options(-pthread -fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-pthread -fexceptions)
# The optimiser, run at link, needs node to find Debian's acorn.
set(ENV{NODE_PATH} "/usr/share/nodejs")
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")

list(APPEND CMAKE_FIND_ROOT_PATH ${HUNT_WEB_DEPS})
set(HUNT_HOST_INCLUDE ${CMAKE_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${HUNT_HOST_INCLUDE})
foreach(dir nlohmann fmt glm CLI stb)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/install-deps.sh")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${HUNT_HOST_INCLUDE}/${dir} SYMBOLIC)
endforeach()

add_library(hunt_web_headers INTERFACE)
target_include_directories(hunt_web_headers SYSTEM INTERFACE ${HUNT_HOST_INCLUDE})
foreach(t nlohmann_json::nlohmann_json glm::glm CLI11::CLI11)
  add_library(${t} ALIAS hunt_web_headers)
endforeach()
add_library(hunt_web_fmt INTERFACE)
target_link_libraries(hunt_web_fmt INTERFACE hunt_web_headers)
target_compile_definitions(hunt_web_fmt INTERFACE FMT_HEADER_ONLY)
add_library(fmt::fmt ALIAS hunt_web_fmt)
add_library(fmt::fmt-header-only ALIAS hunt_web_fmt)
add_library(Threads::Threads INTERFACE IMPORTED)  # -pthread is on everything
add_library(OpenGL::GL INTERFACE IMPORTED)        # WebGL comes with the runtime

find_package(SDL2 CONFIG REQUIRED PATHS ${HUNT_WEB_DEPS}/lib/cmake/SDL2 NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT TARGET SDL2::SDL2)
  add_library(SDL2::SDL2 INTERFACE IMPORTED)
  target_link_libraries(SDL2::SDL2 INTERFACE SDL2::SDL2-static)
endif()

# Dear ImGui from its Debian sources, with the SDL and OpenGL3 backends.
set(HUNT_IMGUI_DIR ${HUNT_WEB_DEPS}/imgui)
add_library(hunt_web_imgui STATIC ${HUNT_IMGUI_DIR}/imgui.cpp ${HUNT_IMGUI_DIR}/imgui_draw.cpp
                                  ${HUNT_IMGUI_DIR}/imgui_tables.cpp ${HUNT_IMGUI_DIR}/imgui_widgets.cpp)
target_include_directories(hunt_web_imgui SYSTEM PUBLIC ${HUNT_IMGUI_DIR})
# stb_image_write's and stb_vorbis's code (Debian's libstb is a host library).
file(WRITE ${CMAKE_BINARY_DIR}/stb_image_write.c "#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image_write.h>\n")
file(WRITE ${CMAKE_BINARY_DIR}/stb_vorbis.c "#include <stb_vorbis.h>\n")
add_library(hunt_web_stb STATIC ${CMAKE_BINARY_DIR}/stb_image_write.c ${CMAKE_BINARY_DIR}/stb_vorbis.c)
target_include_directories(hunt_web_stb SYSTEM PUBLIC ${HUNT_HOST_INCLUDE}/stb)
target_compile_options(hunt_web_stb PRIVATE -w)  # third-party code

# hunt_web_tool(TARGET): a build-time program run under node, with the host's files (NODERAWFS)
# and main on a worker, so that it may start and join threads.
function(hunt_web_tool target)
  target_link_options(${target} PRIVATE -sNODERAWFS=1 -sPROXY_TO_PTHREAD=1 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1)
  # node 20 runs this emscripten's output only without its own fetch.
  set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR "node;--no-experimental-fetch")
endfunction()

# hunt_web_game(TARGET): the page's program, with the game's files packed into hunt.data.
set(HUNT_WEB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
set(HUNT_WEB_POOL 24 CACHE STRING "threads started with the page (the game never waits for a new one)")
# JavaScript library functions the runtime leaves out unless asked (SDL's Web Audio calls the
# first two); a file, since their names start with '$'.
file(WRITE ${CMAKE_BINARY_DIR}/web-library-functions.json
     "[\"$autoResumeAudioContext\", \"$dynCall\", \"$stringToNewUTF8\"]\n")
function(hunt_web_game target)
  target_link_options(${target} PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=256MB
    -sPTHREAD_POOL_SIZE=${HUNT_WEB_POOL} -sFETCH=1 -sEXIT_RUNTIME=1 -sINVOKE_RUN=1
    "-sEXPORTED_RUNTIME_METHODS=[FS,callMain,UTF8ToString]" "-sEXPORTED_FUNCTIONS=[_main,_free]" -lidbfs.js -lnodefs.js
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/node-files.js"
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/web-library-functions.json
    "SHELL:--preload-file ${HUNT_ASSETS_DIR}@/assets"
    "SHELL:--preload-file ${HUNT_BUILD_ASSETS_DIR}/navmesh@/build-assets/navmesh"
    "SHELL:--preload-file ${HUNT_BUILD_ASSETS_DIR}/sounds-ogg@/build-assets/sounds"
    "SHELL:--exclude-file ${HUNT_BUILD_ASSETS_DIR}/sounds-ogg/encode.stamp"
    "SHELL:--preload-file ${HUNT_WEB_FONT}@${HUNT_WEB_FONT}")
  # The page, its server and the test beside the program.
  foreach(f index.html serve.py)
    configure_file(${CMAKE_SOURCE_DIR}/web/${f} ${CMAKE_BINARY_DIR}/${f} COPYONLY)
  endforeach()
endfunction()
