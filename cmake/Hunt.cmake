# Shared helpers for the project's targets.

# GCC 12 reports std::string copies as overlapping at -O3 (a known false positive), so that one
# warning is left out.
set(HUNT_WARNINGS -Wall -Wextra -Wpedantic -Werror $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
if(EMSCRIPTEN)
  # EM_ASM's JavaScript names its arguments $0, $1...
  list(APPEND HUNT_WARNINGS -Wno-dollar-in-identifier-extension)
endif()
set(HUNT_ASSETS_DIR ${CMAKE_SOURCE_DIR}/assets)
# What the build generates (sounds, baked navigation meshes); engine::Assets searches it.
set(HUNT_BUILD_ASSETS_DIR ${CMAKE_BINARY_DIR}/assets)
# Where the running game finds them: the same folders, or in a page the packed copies.
if(EMSCRIPTEN)
  set(HUNT_RUNTIME_ASSETS_DIR /assets)
  set(HUNT_RUNTIME_BUILD_ASSETS_DIR /build-assets)
else()
  set(HUNT_RUNTIME_ASSETS_DIR ${HUNT_ASSETS_DIR})
  set(HUNT_RUNTIME_BUILD_ASSETS_DIR ${HUNT_BUILD_ASSETS_DIR})
endif()

# Stops configure on a missing library, naming the Debian package that brings it.
function(hunt_missing_package what package)
  message(FATAL_ERROR "${what} not found: install the Debian package ${package} "
                      "(scripts/install-deps.sh installs everything the build needs)")
endfunction()

# SDL2, for the window and the sound card.
macro(hunt_find_sdl2)
  if(NOT TARGET SDL2::SDL2)
    find_package(SDL2 QUIET)
  endif()
  if(NOT TARGET SDL2::SDL2)
    hunt_missing_package("SDL2" libsdl2-dev)
  endif()
endmacro()

# Every library that registers components through static tables. Executables link them whole,
# so that the linker keeps registration objects that nothing calls by name.
set_property(GLOBAL PROPERTY HUNT_REGISTERING_LIBS "")

# hunt_library(NAME DIR [REGISTERS] [DEPS ...] [SYSTEM_DEPS ...])
# Builds every .cpp in DIR (not recursive) into a static library.
function(hunt_library name)
  cmake_parse_arguments(A "REGISTERS" "DIR" "DEPS;SYSTEM_DEPS" ${ARGN})
  if(NOT A_DIR)
    set(A_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${A_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${HUNT_WARNINGS})
  target_link_libraries(${name} PUBLIC ${A_DEPS} ${A_SYSTEM_DEPS})
  target_compile_definitions(${name} PUBLIC HUNT_ASSETS_DIR="${HUNT_RUNTIME_ASSETS_DIR}")
  if(A_REGISTERS)
    set_property(GLOBAL APPEND PROPERTY HUNT_REGISTERING_LIBS ${name})
  endif()
endfunction()

# Links the registering libraries whole into an executable (call after all libraries exist).
function(hunt_link_registered target)
  get_property(libs GLOBAL PROPERTY HUNT_REGISTERING_LIBS)
  # Raw linker flags, so that a library also linked the ordinary way (as a dependency) is no conflict:
  # once its objects are in, the later archive scan adds nothing twice.
  foreach(lib ${libs})
    target_link_options(${target} PRIVATE "SHELL:-Wl,--whole-archive $<TARGET_FILE:${lib}> -Wl,--no-whole-archive")
    target_link_libraries(${target} PRIVATE ${lib})
  endforeach()
endfunction()

# hunt_test(NAME SOURCES ... DEPS ... [LABELS ...] [REGISTERED])
# Tests labelled "thread" exercise code that runs on more than one thread; they link only their
# own DEPS (no registered libraries), so that the ThreadSanitizer build (HUNT_TSAN), which builds
# and runs those alone, compiles a small part of the tree. REGISTERED links the registered
# libraries into a thread test that plays the game's own scenes.
set_property(GLOBAL PROPERTY HUNT_THREAD_TESTS "")
function(hunt_test name)
  cmake_parse_arguments(A "REGISTERED" "" "SOURCES;DEPS;LABELS" ${ARGN})
  set(thread_test OFF)
  if("thread" IN_LIST A_LABELS)
    set(thread_test ON)
  endif()
  if(HUNT_TSAN AND NOT thread_test)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${HUNT_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock hunt_test_main)
  if(thread_test)
    set_property(GLOBAL APPEND PROPERTY HUNT_THREAD_TESTS ${name})
  endif()
  if(NOT thread_test OR A_REGISTERED)
    hunt_link_registered(${name})
  endif()
  set(props ENVIRONMENT "HUNT_ASSETS=${HUNT_ASSETS_DIR}")
  if(A_LABELS)
    list(APPEND props LABELS "${A_LABELS}")
  endif()
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
endfunction()

# hunt_forbid_links(TARGET FORBIDDEN...): stops configure when TARGET links any of FORBIDDEN,
# directly or through the libraries it links (call once every target exists).
function(hunt_forbid_links target)
  set(seen "")
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue t)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" t "${t}")
    if(t IN_LIST seen OR NOT TARGET ${t})
      continue()
    endif()
    list(APPEND seen ${t})
    if(NOT t STREQUAL target AND t IN_LIST ARGN)
      message(FATAL_ERROR "${target} links ${t}, which it must not reach (the layers point down only)")
    endif()
    get_target_property(type ${t} TYPE)
    set(libs "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(own ${t} LINK_LIBRARIES)
      if(own)
        list(APPEND libs ${own})
      endif()
    endif()
    get_target_property(interface ${t} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND libs ${interface})
    endif()
    list(APPEND queue ${libs})
  endwhile()
endfunction()
