# The browser build (emscripten): the media libraries come prebuilt from SPIRE_WEB_LIBS (scripts/build-web
# makes them), the page and its data are assembled beside the WebAssembly in the build folder.
set(SPIRE_WEB_LIBS "" CACHE PATH "Prefix holding SDL2, SDL2_image, SDL2_ttf, SDL2_mixer and freetype built for the web")
if(NOT EXISTS "${SPIRE_WEB_LIBS}/lib/libSDL2.a")
  message(FATAL_ERROR "SPIRE_WEB_LIBS (${SPIRE_WEB_LIBS}) holds no web build of SDL2: build through scripts/build-web")
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)
# emscripten's link steps run scripts on node that need Debian's node packages (acorn).
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
find_program(PYFTSUBSET pyftsubset REQUIRED)

# The game reads its error paths through exceptions (JSON and number parsing), so they must be caught.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# A routine hands over to the next one it awaits by a tail call; the browsers of today's phones all run
# WebAssembly tail calls.
add_compile_options(-mtail-call)
add_link_options(-mtail-call)
# This compiler has coroutines only under their pre-standard names; a small header maps them (and the
# compiler's note that it will drop those names is no fault of ours).
include_directories(SYSTEM ${CMAKE_SOURCE_DIR}/web/include)
add_compile_options(-Wno-deprecated-experimental-coroutine)

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${SPIRE_WEB_LIBS}/include)

add_library(spire_media INTERFACE)
target_include_directories(spire_media SYSTEM INTERFACE ${SPIRE_WEB_LIBS}/include/SDL2 ${SPIRE_WEB_LIBS}/include)
target_link_libraries(spire_media INTERFACE
  ${SPIRE_WEB_LIBS}/lib/libSDL2_ttf.a ${SPIRE_WEB_LIBS}/lib/libSDL2_image.a
  ${SPIRE_WEB_LIBS}/lib/libSDL2_mixer.a ${SPIRE_WEB_LIBS}/lib/libfreetype.a ${SPIRE_WEB_LIBS}/lib/libSDL2.a)

# Everything the page reads from its virtual file system: the assets without their SVG sources, and in
# their place the rasterized art and the interface font.
set(SPIRE_ASSET_ROOT "/assets")
set(SPIRE_WEB_FONT "/fonts/spire-ui.ttf")
add_compile_definitions(SPIRE_WEB_FONT="${SPIRE_WEB_FONT}")

# Builds the page of `target` into the build folder: index.html, <target>.js and .wasm, and the data package
# <target>.data with its loader <target>-data.js.
function(spire_web_page target)
  set(out ${CMAKE_BINARY_DIR})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${out})
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sFORCE_FILESYSTEM=1 -lidbfs.js
    "-sEXPORTED_RUNTIME_METHODS=['FS','ccall','cwrap','UTF8ToString']"
    "-sEXPORTED_FUNCTIONS=['_main','_free']"
    --pre-js ${CMAKE_SOURCE_DIR}/web/storage.js)
  # SDL's sound and main loop call these library helpers, which this emscripten does not pull in by itself.
  # (Set as a plain flag string: link options would escape the dollar signs twice.)
  set_property(TARGET ${target} APPEND_STRING PROPERTY LINK_FLAGS
    " -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=\\$autoResumeAudioContext,\\$dynCall")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/storage.js)

  # The font, cut down to the characters the game's texts use (sources, level records and content tables).
  file(GLOB_RECURSE text_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h
       ${CMAKE_SOURCE_DIR}/assets/*.json)
  set(font_source /usr/share/fonts/truetype/wqy/wqy-microhei.ttc)
  set(chars ${CMAKE_BINARY_DIR}/font-chars.txt)
  set(font ${CMAKE_BINARY_DIR}/web-font/spire-ui.ttf)
  add_custom_command(OUTPUT ${chars}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/web/font-chars.py ${chars} ${text_sources}
    DEPENDS ${CMAKE_SOURCE_DIR}/web/font-chars.py ${text_sources} VERBATIM)
  add_custom_command(OUTPUT ${font}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/web-font
    COMMAND ${PYFTSUBSET} ${font_source} --font-number=0 --text-file=${chars} --output-file=${font}
            --layout-features=* --no-hinting --desubroutinize
    DEPENDS ${chars} ${font_source} VERBATIM)

  file(GLOB_RECURSE data_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
  list(FILTER data_files EXCLUDE REGEX "\\.svg$")
  find_file(FILE_PACKAGER NAMES file_packager.py file_packager
            PATHS ${EMSCRIPTEN_ROOT_PATH}/tools /usr/share/emscripten/tools NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH
            REQUIRED)
  add_custom_command(OUTPUT ${out}/${target}.data ${out}/${target}-data.js
    COMMAND ${Python3_EXECUTABLE} ${FILE_PACKAGER} ${out}/${target}.data --js-output=${out}/${target}-data.js
            --preload ${CMAKE_SOURCE_DIR}/assets@/assets --exclude *.svg
            --preload ${CMAKE_BINARY_DIR}/assets/art@/assets/art
            --preload ${font}@${SPIRE_WEB_FONT}
    DEPENDS ${data_files} ${ART_PNGS} ${font} VERBATIM)
  add_custom_command(OUTPUT ${out}/index.html
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/index.html ${out}/index.html
    DEPENDS ${CMAKE_SOURCE_DIR}/web/index.html VERBATIM)
  add_custom_target(${target}_page ALL DEPENDS ${out}/${target}.data ${out}/${target}-data.js ${out}/index.html)
endfunction()
