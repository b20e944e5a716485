# Engine unit tests built for the web build's toolchain (emscripten's libc++, no floating-point
# std::to_chars) and run under node by ./test --web: GoogleTest from Debian's own copy of its sources
# (googletest, installed by tools/deps.sh web-test), built here with the page's compiler. Only tests
# that need no window, sound or content. Included when those sources are there.
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory("${VELMORA_GTEST_SOURCE}/googletest" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)

# The number text (the page has no floating-point std::to_chars) and the JSON values written with it.
add_executable(web_unit_tests EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/tests/engine/NumberFormatTest.cpp
  ${CMAKE_SOURCE_DIR}/tests/engine/ValueTest.cpp ${CMAKE_SOURCE_DIR}/engine/NumberFormat.cpp
  ${CMAKE_SOURCE_DIR}/engine/Value.cpp)
set_target_properties(web_unit_tests PROPERTIES UNITY_BUILD OFF SUFFIX ".js")
target_include_directories(web_unit_tests PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(web_unit_tests PRIVATE gtest gtest_main nlohmann_json::nlohmann_json)
target_link_options(web_unit_tests PRIVATE -sENVIRONMENT=node -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1)

# Where the engine catches what it threw, with the page's exceptions: broken templates named and
# skipped, a damaged preference store moved aside. In node's memory file system (no fork, no file
# size limit: the tests of a killed writer and of a full disk stay with the desktop's suite).
add_executable(web_catch_tests EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/tests/engine/TemplateTest.cpp
  ${CMAKE_SOURCE_DIR}/tests/engine/PrefsTest.cpp)
set_target_properties(web_catch_tests PROPERTIES UNITY_BUILD OFF SUFFIX ".js")
target_compile_definitions(web_catch_tests PRIVATE VELMORA_ENGINE_INTERNAL VELMORA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
target_link_libraries(web_catch_tests PRIVATE velmora_engine gtest gtest_main)
target_link_options(web_catch_tests PRIVATE -sENVIRONMENT=node -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1)

# The page's SVG rasteriser against its SDL_image, to the byte, for every picture the game ships: the
# same check as the desktop's, with the page's compiler and C library (the source folder read through
# node's own file system).
add_executable(web_svg_tests EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/tests/render/SvgRasterTest.cpp)
set_target_properties(web_svg_tests PROPERTIES UNITY_BUILD OFF SUFFIX ".js")
target_compile_definitions(web_svg_tests PRIVATE VELMORA_ENGINE_INTERNAL VELMORA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
target_link_libraries(web_svg_tests PRIVATE velmora_engine gtest gtest_main)
target_link_options(web_svg_tests PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1)
