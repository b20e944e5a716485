# The page: web/index.html beside the module (index.js, index.wasm) and the packed content (index.data).
# VELMORA_PAGE_CONTENT is the content folder to pack: resources/ with the font subset made for it.
set(VELMORA_PAGE_CONTENT "${CMAKE_SOURCE_DIR}/resources" CACHE PATH "the content folder the page packs")
set_target_properties(velmora PROPERTIES OUTPUT_NAME index SUFFIX ".js")
# SDL's sound device calls these from JavaScript (emscripten's own SDL port adds them the same way);
# in a file, since a shell would take their "$" for its own.
file(WRITE "${CMAKE_BINARY_DIR}/page-js-functions.json" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
target_link_options(velmora PRIVATE
  "SHELL:--preload-file ${VELMORA_PAGE_CONTENT}@/resources"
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
if(EXISTS "${VELMORA_PAGE_CONTENT}.stamp")
  set_property(TARGET velmora APPEND PROPERTY LINK_DEPENDS "${VELMORA_PAGE_CONTENT}.stamp")
endif()
add_custom_command(TARGET velmora POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different "${CMAKE_SOURCE_DIR}/web/index.html" "$<TARGET_FILE_DIR:velmora>/index.html")
