# The web build's outputs: the game as build/web/ (index.html, whiskers.js, .wasm, .data), and the
# engine and game unit tests as programs for node (tests that need a process or a thread are
# left out by tests/web/node_tests, which names each with its reason).
set(WHISKERS_WEB_OUT ${CMAKE_SOURCE_DIR}/build/web CACHE PATH "Where the page and its files go")
file(MAKE_DIRECTORY ${WHISKERS_WEB_OUT})

# The assets as the game reads them from its own folder ("/" in the browser): the checkout's, plus
# the shipped font.
set(WHISKERS_WEB_ASSETS "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets" "SHELL:--exclude-file */alllevel/*")
if(WHISKERS_FONTS)
  foreach(f IN LISTS WHISKERS_FONTS)
    get_filename_component(n ${f} NAME)
    list(APPEND WHISKERS_WEB_ASSETS "SHELL:--preload-file ${f}@/assets/fonts/${n}")
  endforeach()
endif()
file(GLOB_RECURSE WHISKERS_ASSET_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set(WHISKERS_WEB_JS ${CMAKE_SOURCE_DIR}/web/pre.js)

set_target_properties(whiskers PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${WHISKERS_WEB_OUT} SUFFIX .js)
target_link_options(whiskers PRIVATE -sENVIRONMENT=web -lidbfs.js "SHELL:--pre-js ${WHISKERS_WEB_JS}"
                    ${WHISKERS_WEB_ASSETS} "-sEXPORTED_RUNTIME_METHODS=['FS']"
                    -sEXIT_RUNTIME=0)
set_property(TARGET whiskers APPEND PROPERTY LINK_DEPENDS ${WHISKERS_WEB_JS} ${WHISKERS_ASSET_FILES})
add_custom_command(OUTPUT ${WHISKERS_WEB_OUT}/index.html
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/index.html ${WHISKERS_WEB_OUT}/index.html
  DEPENDS ${CMAKE_SOURCE_DIR}/web/index.html VERBATIM)
add_custom_target(whiskers_page DEPENDS ${WHISKERS_WEB_OUT}/index.html)
add_dependencies(whiskers whiskers_page)

# GoogleTest from Debian's sources, built for the web.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# Node reads the assets from a file system of its own, as the page does.
# The level sketches and the built-in level source too, where the shipped-level tests look for
# them beside the assets.
set(WHISKERS_NODE_TEST_LINK -sENVIRONMENT=node -sEXIT_RUNTIME=1 "SHELL:--embed-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    "SHELL:--exclude-file */alllevel/*" "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/tests/web/node_pre.js"
    "SHELL:--embed-file ${CMAKE_SOURCE_DIR}/tools/shipped_levels.txt@/tools/shipped_levels.txt"
    "SHELL:--embed-file ${CMAKE_SOURCE_DIR}/src/game/board/level_builtin.cpp@/src/game/board/level_builtin.cpp")
foreach(f IN LISTS WHISKERS_FONTS)
  get_filename_component(n ${f} NAME)
  list(APPEND WHISKERS_NODE_TEST_LINK "SHELL:--embed-file ${f}@/assets/fonts/${n}")
endforeach()

file(GLOB_RECURSE ENGINE_TESTS CONFIGURE_DEPENDS tests/engine/*.cpp)
add_executable(engine_tests ${ENGINE_TESTS})
target_link_libraries(engine_tests PRIVATE whiskers_engine PkgConfig::SDL2 PkgConfig::SQLITE gtest gtest_main)
file(GLOB_RECURSE GAME_TESTS CONFIGURE_DEPENDS tests/game/*.cpp tests/sdk/*.cpp tests/tools/*.cpp)
# These serve HTTP from a thread of their own (cpp-httplib): nothing a page can do.
list(FILTER GAME_TESTS EXCLUDE REGEX "tests/(game/services/(remote_config|startup)|sdk/http_get)_test\\.cpp$")
add_executable(game_tests ${GAME_TESTS})
target_link_libraries(game_tests PRIVATE whiskers_game whiskers_leveltools PkgConfig::SDL2 PkgConfig::SQLITE gtest gtest_main)
# No game executable to start beside them: the tests that would are left out.
target_compile_definitions(game_tests PRIVATE WHISKERS_BIN="/no-game-binary-in-the-web-build"
                           WHISKERS_ASSETS="/assets")
foreach(t engine_tests game_tests)
  set_target_properties(${t} PROPERTIES SUFFIX .js)
  target_link_options(${t} PRIVATE ${WHISKERS_NODE_TEST_LINK})
  set_property(TARGET ${t} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/tests/web/node_pre.js
               ${CMAKE_SOURCE_DIR}/tools/shipped_levels.txt ${CMAKE_SOURCE_DIR}/src/game/board/level_builtin.cpp
               ${WHISKERS_ASSET_FILES})
endforeach()
