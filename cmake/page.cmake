# The page: the module (index.js, index.wasm), the packed content of the first
# screen (index.data) and the later levels' packs (packs/, fetched after the first screen).
# VELMORA_PAGE_CONTENT is the content folder to pack: resources/ with the font subset made for it and
# the later levels' files taken out into VELMORA_PAGE_CONTENT-packs (tools/web/packs.py).
set(VELMORA_PAGE_CONTENT "${CMAKE_SOURCE_DIR}/resources" CACHE PATH "the content folder the page packs")
set_target_properties(velmora PROPERTIES OUTPUT_NAME index SUFFIX ".js")
# SDL's sound device calls these from JavaScript (emscripten's own SDL port adds them the same way);
# in a file, since a shell would take their "$" for its own.
file(WRITE "${CMAKE_BINARY_DIR}/page-js-functions.json" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
target_link_options(velmora PRIVATE
  "SHELL:--preload-file ${VELMORA_PAGE_CONTENT}@/resources"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/phone.js"
  -lidbfs.js
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  -sENVIRONMENT=web
  # SDL's renderer uses no WebGL extension; switching on every one the browser has cost 25-60 ms of
  # the start under SwiftShader.
  -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/page-js-functions.json"
  -sEXPORTED_RUNTIME_METHODS=FS,ccall,UTF8ToString
  -sEXPORTED_FUNCTIONS=_main,_velmora_page_query,_velmora_page_design_point,_velmora_page_time,_velmora_page_frames,_velmora_page_frame_ms,_velmora_page_overflowing_texts)
set_property(TARGET velmora APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/phone.js")
# emcc takes the white space out of index.js but keeps every name (Debian's emscripten has no
# closure compiler): Debian's terser shortens the local names and compresses the code, 54 -> 46 KB
# gzip and the start no slower. Names at the top level and properties stay as they are, since the
# page (index.html) and the tests reach the module by them.
find_program(VELMORA_PAGE_TERSER terser PATHS /usr/share/nodejs/terser/bin NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
# The emulator's node alone: its flags (--experimental-wasm-threads) are refused by a newer node.
list(GET CMAKE_CROSSCOMPILING_EMULATOR 0 page_node)
add_custom_command(TARGET velmora POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs "${page_node}" "${VELMORA_PAGE_TERSER}" --compress --mangle
    -o "$<TARGET_FILE:velmora>.terser" -- "$<TARGET_FILE:velmora>"
  COMMAND ${CMAKE_COMMAND} -E rename "$<TARGET_FILE:velmora>.terser" "$<TARGET_FILE:velmora>"
  VERBATIM)
if(EXISTS "${VELMORA_PAGE_CONTENT}.stamp")
  set_property(TARGET velmora APPEND PROPERTY LINK_DEPENDS "${VELMORA_PAGE_CONTENT}.stamp")
endif()
# The packs are named by their bytes: the folder is made anew, so no stale pack stays beside the page
# (before velmora_page, which lists and keeps them with the page's other files).
if(EXISTS "${VELMORA_PAGE_CONTENT}-packs")
  add_custom_command(TARGET velmora POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E rm -rf "$<TARGET_FILE_DIR:velmora>/packs"
    COMMAND ${CMAKE_COMMAND} -E copy_directory "${VELMORA_PAGE_CONTENT}-packs" "$<TARGET_FILE_DIR:velmora>/packs")
endif()

# The installable page: its icons rasterised from the game's icon by tools/icon_png.cpp built for
# node (the rasteriser the game draws its SVGs with; node's own fetch would take the module's file for
# a URL), then index.html, the manifest and the service
# worker stamped with the version and the files (tools/web/page.py), and their compressed copies.
# velmora_page must run after everything that puts a file into the page folder: a target that adds
# one is made its dependency (add_dependencies(velmora_page ...)), and its files are then listed,
# hashed, kept for offline play and compressed like the module's.
add_executable(velmora_icon_png ${CMAKE_SOURCE_DIR}/tools/icon_png.cpp)
target_link_libraries(velmora_icon_png PRIVATE SDL2_image::SDL2_image SDL2::SDL2)
set_target_properties(velmora_icon_png PROPERTIES SUFFIX ".js" UNITY_BUILD OFF
  RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tools")
target_link_options(velmora_icon_png PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)
# Debian's python: its brotli module (python3-brotli) makes the .br copies.
find_program(VELMORA_PAGE_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(page_dir "$<TARGET_FILE_DIR:velmora>")
set(page_icon "${CMAKE_SOURCE_DIR}/resources/UI/app_icon.svg")
set(page_icons_stamp "${CMAKE_BINARY_DIR}/page-icons.stamp")
add_custom_command(OUTPUT "${page_icons_stamp}"
  COMMAND "${VELMORA_PAGE_PYTHON}" "${CMAKE_SOURCE_DIR}/tools/web/page.py" icons
    --tool "${page_node} --no-experimental-fetch $<TARGET_FILE:velmora_icon_png>" --svg "${page_icon}" "${page_dir}"
  COMMAND ${CMAKE_COMMAND} -E touch "${page_icons_stamp}"
  DEPENDS velmora_icon_png "${page_icon}" "${CMAKE_SOURCE_DIR}/tools/web/page.py"
  COMMENT "Page icons" VERBATIM)
add_custom_target(velmora_page ALL
  COMMAND "${VELMORA_PAGE_PYTHON}" "${CMAKE_SOURCE_DIR}/tools/web/page.py" stamp --web "${CMAKE_SOURCE_DIR}/web"
    --svg "${page_icon}" "${page_dir}"
  DEPENDS velmora "${page_icons_stamp}"
  COMMENT "Page: version, service worker, compressed copies" VERBATIM)
