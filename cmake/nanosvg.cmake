# The engine's SVG rasteriser (engine/render/SvgRaster.cpp) builds on nanosvg as Debian's SDL2_image
# source has it, so its pictures are SDL_image's to the byte; tools/nanosvg.sh unpacks those two
# headers once. Without them (no network at the first build, or VELMORA_NANOSVG=OFF) SVGs are made
# by SDL_image itself, the same pixels more slowly. The page uses it too (with the page's SDL_image
# asked for PNGs alone, SDL_image's own SVG code stays out of the module).
option(VELMORA_NANOSVG "rasterise SVGs with the engine's scan converter over SDL_image's nanosvg" ON)
set(VELMORA_NANOSVG_DIR "" CACHE PATH "folder of nanosvg.h and nanosvgrast.h (empty: tools/nanosvg.sh finds them)")
set(_velmora_svg_source ${CMAKE_SOURCE_DIR}/engine/render/SvgRaster.cpp)
# Its nanosvg part is compiled with SDL's C library in place of the system's names, which must not
# reach the other sources of a batch.
set_source_files_properties(${_velmora_svg_source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
if(VELMORA_NANOSVG)
  velmora_from_debian_source(nanosvg.sh nanosvgrast.h VELMORA_NANOSVG_DIR "folder of nanosvg.h and nanosvgrast.h"
    "no nanosvg sources" "SVGs are rasterised by SDL_image, more slowly")
  if(VELMORA_NANOSVG_DIR AND EXISTS "${VELMORA_NANOSVG_DIR}/nanosvgrast.h")
    target_include_directories(velmora_engine SYSTEM PRIVATE ${VELMORA_NANOSVG_DIR})
    # The same sums in the same order as SDL_image's build: no fused multiply-adds, whatever the flags.
    set_property(SOURCE ${_velmora_svg_source} APPEND PROPERTY COMPILE_DEFINITIONS VELMORA_NANOSVG)
    set_property(SOURCE ${_velmora_svg_source} APPEND PROPERTY COMPILE_OPTIONS -ffp-contract=off)
  endif()
endif()
