# Where an installed game keeps its files, and the rules that put them there. The executable finds its
# data folder relative to its own folder (VELMORA_DATA_FROM_BIN), so a package unpacked under any prefix
# runs; the build tree mirrors the layout (app/../share/velmora, links to resources/ and the font).
include(GNUInstallDirs)
set(VELMORA_APP_ID org.velmora.Velmora)
set(VELMORA_DATA_DIR ${CMAKE_INSTALL_DATADIR}/velmora)
file(RELATIVE_PATH VELMORA_DATA_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/velmora)

# The packaged font: WenQuanYi Micro Hei from its Debian package unless another file is named.
set(VELMORA_FONT_FILE /usr/share/fonts/truetype/wqy/wqy-microhei.ttc CACHE FILEPATH "the font packaged with the game")
get_filename_component(VELMORA_FONT_NAME ${VELMORA_FONT_FILE} NAME)
if(NOT EXISTS ${VELMORA_FONT_FILE})
  message(WARNING "no font at ${VELMORA_FONT_FILE} (fonts-wqy-microhei): the game is installed without one")
endif()

cmake_path(ABSOLUTE_PATH VELMORA_DATA_FROM_BIN BASE_DIRECTORY ${CMAKE_BINARY_DIR}/app NORMALIZE
  OUTPUT_VARIABLE build_data)
file(MAKE_DIRECTORY ${build_data}/fonts)
file(CREATE_LINK ${CMAKE_SOURCE_DIR}/resources ${build_data}/resources SYMBOLIC)
if(EXISTS ${VELMORA_FONT_FILE})
  file(CREATE_LINK ${VELMORA_FONT_FILE} ${build_data}/fonts/${VELMORA_FONT_NAME} SYMBOLIC)
endif()

install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources DESTINATION ${VELMORA_DATA_DIR})
if(EXISTS ${VELMORA_FONT_FILE})
  install(FILES ${VELMORA_FONT_FILE} DESTINATION ${VELMORA_DATA_DIR}/fonts)
endif()

# The desktop's entries: the menu entry, the store's description and the icon at the usual sizes,
# rasterised from the one SVG the window icon uses too.
set(icon_svg ${CMAKE_SOURCE_DIR}/resources/UI/app_icon.svg)
install(FILES ${CMAKE_SOURCE_DIR}/desktop/${VELMORA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${CMAKE_SOURCE_DIR}/desktop/${VELMORA_APP_ID}.metainfo.xml.in
  ${CMAKE_BINARY_DIR}/desktop/${VELMORA_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/desktop/${VELMORA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${VELMORA_APP_ID}.svg)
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

set(VELMORA_FONT_LICENSE /usr/share/doc/fonts-wqy-microhei/copyright CACHE FILEPATH "the packaged font's licence")
if(EXISTS ${VELMORA_FONT_FILE} AND EXISTS ${VELMORA_FONT_LICENSE})
  install(FILES ${VELMORA_FONT_LICENSE} DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME font-copyright)
endif()
