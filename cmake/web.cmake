# The web build's libraries: built from Debian's source packages by tools/web/libs.sh into one prefix
# (VELMORA_WEB_PREFIX), named with the same targets as the desktop's so the layers link alike.
set(VELMORA_WEB_PREFIX "" CACHE PATH "the prefix tools/web/libs.sh built the web libraries into")
if(NOT EXISTS "${VELMORA_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "VELMORA_WEB_PREFIX (${VELMORA_WEB_PREFIX}) holds no web libraries: run tools/web/build.sh")
endif()

# The game's code at -O2, not the release build's -O3: 40 KB less gzip and the same first frame (154
# against 158 ms at best of 9 new visitors; -Os and -Oz were smaller still but 346 and 407 ms).
string(REPLACE "-O3" "-O2" CMAKE_CXX_FLAGS_RELEASE "${CMAKE_CXX_FLAGS_RELEASE}")
string(REPLACE "-O3" "-O2" CMAKE_C_FLAGS_RELEASE "${CMAKE_C_FLAGS_RELEASE}")
# Gives the sources of `target` whose paths match `pattern` the compile option `option` (a source
# with options of its own is compiled outside the unity batches).
function(velmora_web_source_option target pattern option)
  get_target_property(sources ${target} SOURCES)
  foreach(source ${sources})
    if(source MATCHES "${pattern}")
      set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS ${option})
    endif()
  endforeach()
endfunction()
# Code that runs once, in its level or only in its panel, for size: the levels' own code (puzzles/),
# the advert and consent flow (ads/) and the stand-in SDKs (sdk/) at -Oz; the game's screens,
# framework, flow and data stay at -O2. The module 37 KB gzip smaller (944 -> 907 KB) and the first
# frame no slower at the phone's CPU (823 against 848 ms, median of 7 new visitors). The whole game
# layer at -Oz saved 28 KB and cost 2-3 % of the first frame; the engine too (with or without its
# drawing at -O2) 88-93 KB and 12-14 %. The -O2 sources leave the unity batches (CMake does so for a
# source with options of its own), which is part of the gain: file by file they inline less.
function(velmora_web_size_levels)
  # The engine's parts that a start and a frame barely touch (the test scripts' runner, physics,
  # skeletons and particles, sound, the preference store, the content packs, the trace; input, events,
  # buttons and the tap guard, which run once a touch; animations, masks and hit tests) too, and the
  # app's test drivers (autoplay, monkey): 19 KB less and the first frame no slower (858 against
  # 868 ms for the first of them; with the rest 876 and 880 against 864 and 906, two runs).
  velmora_web_source_option(velmora_engine
    "/engine/(ScriptRunner|Physics2D|Skeleton[A-Za-z]*|ParticleSystem|Audio|internal/SdlAudio|Prefs|ContentPacks|Trace|Input|Button|EventSystem|TapGuard|Animation|Mask|RectTransformUtility)\\.cpp$" -Oz)
  if(TARGET velmora)
    velmora_web_source_option(velmora "/app/(Autoplay|Monkey)\\.cpp$" -Oz)
  endif()
  if(TARGET velmora_sdk)
    target_compile_options(velmora_sdk PRIVATE -Oz)
  endif()
  if(NOT TARGET velmora_game)
    return()
  endif()
  target_compile_options(velmora_game PRIVATE -Oz)
  velmora_web_source_option(velmora_game "/(framework|screen|flow|data)/[^/]*\\.cpp$" -O2)
endfunction()
# The layers are made after this file; the options are set once they are there.
cmake_language(DEFER CALL velmora_web_size_levels)
# Exceptions are off by default in emscripten; the engine relies on them. WebAssembly's own: with
# JavaScript ones (-fexceptions) every call that may throw, in a function with something to clean up,
# went out through a JavaScript invoke_ function and back (54 of them), 35 KB more gzip and 9 % more
# of the first frame's time. Debian's emscripten ships its libc++, libc++abi and libunwind built for
# them (the "-except" archives of its library cache). Chromium has them since 95, Firefox since 100,
# Safari since 15.2; an older browser cannot compile the module and the loading screen says that the
# game stopped loading.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

function(velmora_web_library target file)
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION "${VELMORA_WEB_PREFIX}/lib/${file}"
    INTERFACE_INCLUDE_DIRECTORIES "${VELMORA_WEB_PREFIX}/include;${VELMORA_WEB_PREFIX}/include/SDL2"
    INTERFACE_LINK_LIBRARIES "${ARGN}")
endfunction()
velmora_web_library(SDL2::SDL2 libSDL2.a)
velmora_web_library(velmora_web_freetype libfreetype.a)
velmora_web_library(SDL2_image::SDL2_image libSDL2_image.a SDL2::SDL2)
velmora_web_library(SDL2_ttf::SDL2_ttf libSDL2_ttf.a SDL2::SDL2 velmora_web_freetype)
velmora_web_library(SDL2_mixer::SDL2_mixer libSDL2_mixer.a SDL2::SDL2)
velmora_web_library(box2d::box2d libbox2d.a)
velmora_web_library(SQLite::SQLite3 libsqlite3.a)
# Debian's archive no longer serves libunibreak's source: the engine breaks lines by its own subset
# of the rules here.
add_compile_definitions(VELMORA_NO_UNIBREAK)
# Header-only: Debian's copy, outside the emscripten sysroot, added as the one folder it lives in.
find_path(VELMORA_JSON_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set(json_headers "${CMAKE_BINARY_DIR}/json-include")
file(MAKE_DIRECTORY "${json_headers}")
file(COPY "${VELMORA_JSON_INCLUDE}/nlohmann" DESTINATION "${json_headers}")
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${json_headers}")
# No threads in the page: a plain static server gives no shared memory.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

set(VELMORA_ENGINE_LIBRARIES SDL2::SDL2 SDL2_image::SDL2_image SDL2_ttf::SDL2_ttf SDL2_mixer::SDL2_mixer
  box2d::box2d nlohmann_json::nlohmann_json SQLite::SQLite3 Threads::Threads)
