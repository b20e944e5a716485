# The Debian libraries the engine links, through the CMake config targets their packages ship; the web
# build has its own copies of them (cmake/web.cmake).
if(EMSCRIPTEN)
  include(${CMAKE_CURRENT_LIST_DIR}/web.cmake)
  return()
endif()
find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_image REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)
find_package(box2d REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(Threads REQUIRED)
# libunibreak (line breaking by the Unicode rules) ships a pkg-config file only.
find_package(PkgConfig REQUIRED)
pkg_check_modules(UNIBREAK REQUIRED IMPORTED_TARGET libunibreak)
set(VELMORA_ENGINE_LIBRARIES SDL2::SDL2 SDL2_image::SDL2_image SDL2_ttf::SDL2_ttf SDL2_mixer::SDL2_mixer
  PkgConfig::UNIBREAK box2d::box2d nlohmann_json::nlohmann_json SQLite::SQLite3 Threads::Threads)
