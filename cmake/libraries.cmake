# The Debian libraries the engine links, through the CMake config targets their packages ship; the web
# build has its own copies of them (cmake/web.cmake).
# Keeps in the cache variable `var` the folder that tools/`script` prints (made once from a Debian
# source package into a cache outside the clone) when it holds `file`; when the script cannot make it,
# warns "`missing` (the script's reason): `instead`" and leaves `var` as it was.
function(velmora_from_debian_source script file var doc missing instead)
  if(${var} AND EXISTS "${${var}}/${file}")
    return()
  endif()
  execute_process(COMMAND bash ${CMAKE_SOURCE_DIR}/tools/${script} OUTPUT_VARIABLE found
    RESULT_VARIABLE result ERROR_VARIABLE why OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(result EQUAL 0 AND EXISTS "${found}/${file}")
    set(${var} ${found} CACHE PATH "${doc}" FORCE)
  else()
    message(WARNING "${missing} (${why}): ${instead}")
  endif()
endfunction()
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
find_package(PNG REQUIRED)
find_package(ZLIB REQUIRED)
# libunibreak (line breaking by the Unicode rules) ships a pkg-config file only.
find_package(PkgConfig REQUIRED)
pkg_check_modules(UNIBREAK REQUIRED IMPORTED_TARGET libunibreak)
# SDL_image with the image libraries it brings (TIFF, WebP, JPEG and theirs) and SQLite are linked in
# from Debian's static archives where they are there: every shared library costs the start its
# mapping and relocations (these ten took 2 of the 12 ms before main), and of the image formats the
# game reads only PNG (still shared: FreeType needs it too) and SVG.
option(VELMORA_STATIC_IMAGE_LIBS "Link SDL_image, its image libraries and SQLite statically" ON)
set(_velmora_image SDL2_image::SDL2_image)
set(_velmora_sqlite SQLite::SQLite3)
if(VELMORA_STATIC_IMAGE_LIBS)
  set(_velmora_archives)
  foreach(name SDL2_image tiff webp jpeg jbig Lerc deflate lzma zstd sqlite3)
    find_library(VELMORA_ARCHIVE_${name} NAMES lib${name}.a)
    if(NOT VELMORA_ARCHIVE_${name})
      message(STATUS "no static lib${name}: SDL_image and SQLite are linked shared")
      set(_velmora_archives)
      break()
    endif()
    list(APPEND _velmora_archives ${VELMORA_ARCHIVE_${name}})
  endforeach()
  if(_velmora_archives)
    list(POP_BACK _velmora_archives _velmora_sqlite_archive)
    add_library(velmora_static_image INTERFACE)
    target_link_libraries(velmora_static_image INTERFACE ${_velmora_archives} PNG::PNG ZLIB::ZLIB m)
    target_include_directories(velmora_static_image INTERFACE $<TARGET_PROPERTY:SDL2_image::SDL2_image,INTERFACE_INCLUDE_DIRECTORIES>)
    add_library(velmora_static_sqlite INTERFACE)
    target_link_libraries(velmora_static_sqlite INTERFACE ${_velmora_sqlite_archive} ${CMAKE_DL_LIBS} m Threads::Threads)
    target_include_directories(velmora_static_sqlite INTERFACE ${SQLite3_INCLUDE_DIRS})
    set(_velmora_image velmora_static_image)
    set(_velmora_sqlite velmora_static_sqlite)
  endif()
endif()
# SDL itself built from Debian's source as a static library that loads its window and sound back ends
# when it starts them (tools/native-sdl.sh): Debian's libSDL2 links X11, Wayland, PulseAudio, ALSA,
# DRM and their 50 libraries into every start (4 of the 5.5 ms before main). Then SDL_ttf and
# SDL_mixer come from Debian's static archives too, so the process holds one SDL. Without it (no
# network at the first configure, -DVELMORA_STATIC_SDL=OFF) Debian's shared SDL as before.
option(VELMORA_STATIC_SDL "Link SDL2 built from Debian's source, its back ends loaded as they start" ON)
set(_velmora_sdl SDL2::SDL2)
set(_velmora_ttf SDL2_ttf::SDL2_ttf)
set(_velmora_mixer SDL2_mixer::SDL2_mixer)
set(VELMORA_SDL_PREFIX "" CACHE PATH "prefix of the static SDL2 (empty: tools/native-sdl.sh builds it)")
if(VELMORA_STATIC_SDL AND _velmora_archives)
  velmora_from_debian_source(native-sdl.sh lib/libSDL2.a VELMORA_SDL_PREFIX "prefix of the static SDL2"
    "no static SDL2" "Debian's shared SDL2 is linked")
  find_library(VELMORA_ARCHIVE_SDL2_ttf NAMES libSDL2_ttf.a)
  find_library(VELMORA_ARCHIVE_SDL2_mixer NAMES libSDL2_mixer.a)
  pkg_check_modules(VELMORA_TTF_DEPS IMPORTED_TARGET freetype2 harfbuzz)
  pkg_check_modules(VELMORA_MIXER_DEPS IMPORTED_TARGET libmodplug fluidsynth vorbisfile flac libmpg123 opusfile)
  if(EXISTS "${VELMORA_SDL_PREFIX}/lib/libSDL2.a" AND VELMORA_ARCHIVE_SDL2_ttf AND VELMORA_ARCHIVE_SDL2_mixer
     AND VELMORA_TTF_DEPS_FOUND AND VELMORA_MIXER_DEPS_FOUND)
    add_library(velmora_static_sdl INTERFACE)
    # Its headers before Debian's, which SDL_ttf's, SDL_mixer's and SDL_image's sit beside.
    target_include_directories(velmora_static_sdl INTERFACE ${VELMORA_SDL_PREFIX}/include/SDL2
      ${VELMORA_SDL_PREFIX}/include $<TARGET_PROPERTY:SDL2::SDL2,INTERFACE_INCLUDE_DIRECTORIES>)
    target_link_libraries(velmora_static_sdl INTERFACE ${VELMORA_SDL_PREFIX}/lib/libSDL2.a ${CMAKE_DL_LIBS} m rt
      Threads::Threads)
    add_library(velmora_static_ttf INTERFACE)
    target_link_libraries(velmora_static_ttf INTERFACE ${VELMORA_ARCHIVE_SDL2_ttf} PkgConfig::VELMORA_TTF_DEPS
      velmora_static_sdl)
    add_library(velmora_static_mixer INTERFACE)
    target_link_libraries(velmora_static_mixer INTERFACE ${VELMORA_ARCHIVE_SDL2_mixer} PkgConfig::VELMORA_MIXER_DEPS
      velmora_static_sdl)
    target_link_libraries(velmora_static_image INTERFACE velmora_static_sdl)
    set(_velmora_sdl velmora_static_sdl)
    set(_velmora_ttf velmora_static_ttf)
    set(_velmora_mixer velmora_static_mixer)
    set(VELMORA_SDL_LINKED_STATIC ON)
  endif()
endif()
set(VELMORA_ENGINE_LIBRARIES ${_velmora_image} ${_velmora_ttf} ${_velmora_mixer} ${_velmora_sdl}
  PkgConfig::UNIBREAK box2d::box2d nlohmann_json::nlohmann_json ${_velmora_sqlite} Threads::Threads)
