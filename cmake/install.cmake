# Where an installed game keeps its files, and the rules that put them there. The executable finds its
# data folder relative to its own folder (VELMORA_DATA_FROM_BIN), so a package unpacked under any prefix
# runs; the build tree mirrors the layout (app/../share/velmora, links to resources/ and the fonts).
include(GNUInstallDirs)
set(VELMORA_APP_ID org.velmora.Velmora)
set(VELMORA_DATA_DIR ${CMAKE_INSTALL_DATADIR}/velmora)
file(RELATIVE_PATH VELMORA_DATA_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/velmora)

cmake_path(ABSOLUTE_PATH VELMORA_DATA_FROM_BIN BASE_DIRECTORY ${CMAKE_BINARY_DIR}/app NORMALIZE
  OUTPUT_VARIABLE build_data)
file(MAKE_DIRECTORY ${build_data}/fonts)
file(CREATE_LINK ${CMAKE_SOURCE_DIR}/resources ${build_data}/resources SYMBOLIC)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources DESTINATION ${VELMORA_DATA_DIR})

# The packaged fonts, each with its licence, from their Debian packages unless other files are named:
# the CJK face every text is drawn with, and the Latin face English is drawn with.
set(VELMORA_FONT_FILE /usr/share/fonts/truetype/wqy/wqy-microhei.ttc CACHE FILEPATH "the CJK font packaged with the game")
set(VELMORA_FONT_LICENSE /usr/share/doc/fonts-wqy-microhei/copyright CACHE FILEPATH "its licence")
set(VELMORA_LATIN_FONT_FILE /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf CACHE FILEPATH "the Latin font packaged with the game")
set(VELMORA_LATIN_FONT_LICENSE /usr/share/doc/fonts-dejavu-core/copyright CACHE FILEPATH "its licence")
foreach(font FONT LATIN_FONT)
  set(file ${VELMORA_${font}_FILE})
  get_filename_component(VELMORA_${font}_NAME ${file} NAME)
  if(NOT EXISTS ${file})
    message(WARNING "no font at ${file} (VELMORA_${font}_FILE): the game is installed without it")
    continue()
  endif()
  file(CREATE_LINK ${file} ${build_data}/fonts/${VELMORA_${font}_NAME} SYMBOLIC)
  install(FILES ${file} DESTINATION ${VELMORA_DATA_DIR}/fonts)
  if(EXISTS ${VELMORA_${font}_LICENSE})
    install(FILES ${VELMORA_${font}_LICENSE} DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME ${VELMORA_${font}_NAME}.copyright)
  endif()
endforeach()

# The desktop's entries: the menu entry, the store's description and the icon at the usual sizes,
# rasterised from the one SVG the window icon uses too.
set(icon_svg ${CMAKE_SOURCE_DIR}/resources/UI/app_icon.svg)
install(FILES ${CMAKE_SOURCE_DIR}/desktop/${VELMORA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${CMAKE_SOURCE_DIR}/desktop/${VELMORA_APP_ID}.metainfo.xml.in
  ${CMAKE_BINARY_DIR}/desktop/${VELMORA_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/desktop/${VELMORA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${VELMORA_APP_ID}.svg)
# The page has no desktop to install into; its build makes no icon files.
if(NOT EMSCRIPTEN)
  add_executable(icon_png ${CMAKE_SOURCE_DIR}/tools/icon_png.cpp)
  target_link_libraries(icon_png PRIVATE SDL2::SDL2 SDL2_image::SDL2_image)
  set(icon_pngs)
  foreach(size 16 24 32 48 64 128 256)
    set(png ${CMAKE_BINARY_DIR}/desktop/icons/${size}x${size}/${VELMORA_APP_ID}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/desktop/icons/${size}x${size}
      COMMAND icon_png ${icon_svg} ${size} ${png}
      DEPENDS icon_png ${icon_svg} VERBATIM)
    list(APPEND icon_pngs ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(velmora_icons ALL DEPENDS ${icon_pngs})
endif()
