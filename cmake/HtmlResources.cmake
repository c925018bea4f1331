# The HTML resource folder of the exported courses, made at build time in
# ${CORVANTA_HTML_RESOURCES}: the text files of src/res/html (the template "Resources.htm", the
# style sheet, the support pages and scripts) copied, and the pictures and the two applet
# stand-ins drawn by our own generator. The program looks for it beside itself ("Resources")
# unless the setting "ResourceDirectory" names another; the build tree's folder is the last
# resort.
set(CORVANTA_HTML_RESOURCES ${PROJECT_BINARY_DIR}/Resources)

add_executable(makehtmlpictures ${CMAKE_CURRENT_LIST_DIR}/fixtures/MakeHtmlPictures.cpp)
target_link_libraries(makehtmlpictures PRIVATE GIF::GIF JPEG::JPEG)

file(GLOB _corvanta_html_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/res/html/*)
set(_corvanta_html_stamp ${CORVANTA_HTML_RESOURCES}/.built)
add_custom_command(OUTPUT ${_corvanta_html_stamp}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CORVANTA_HTML_RESOURCES}
  COMMAND ${CMAKE_COMMAND} -E copy ${_corvanta_html_sources} ${CORVANTA_HTML_RESOURCES}
  COMMAND makehtmlpictures ${CORVANTA_HTML_RESOURCES}
  COMMAND ${CMAKE_COMMAND} -E touch ${_corvanta_html_stamp}
  DEPENDS makehtmlpictures ${_corvanta_html_sources}
  VERBATIM)
add_custom_target(corvanta_html_resources ALL DEPENDS ${_corvanta_html_stamp})
