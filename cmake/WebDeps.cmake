# The web build's libraries: built to WebAssembly by scripts/web-deps.sh into HAUL_WEB_DEPS
# (SDL2, Bullet, zlib, SQLite), header-only ones seen through its include folder. They are
# offered under the same target names the desktop build finds, so the layers link alike.
set(HAUL_WEB_DEPS "${CMAKE_SOURCE_DIR}/build-web/deps/prefix" CACHE PATH "Libraries built for the web build")
if(NOT EXISTS "${HAUL_WEB_DEPS}/.complete")
  message(FATAL_ERROR "No web libraries in ${HAUL_WEB_DEPS}: run scripts/web-deps.sh first")
endif()
set(_inc "${HAUL_WEB_DEPS}/include")
set(_lib "${HAUL_WEB_DEPS}/lib")

function(haul_web_target name)
  cmake_parse_arguments(T "" "" "INCLUDES;LIBS;DEFINES" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  if(T_INCLUDES)
    set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${T_INCLUDES}")
  endif()
  if(T_LIBS)
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${T_LIBS}")
  endif()
  if(T_DEFINES)
    set_target_properties(${name} PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${T_DEFINES}")
  endif()
endfunction()

haul_web_target(PkgConfig::SDL2 INCLUDES "${_inc}/SDL2" LIBS "${_lib}/libSDL2.a")
haul_web_target(PkgConfig::BULLET INCLUDES "${_inc}/bullet"
  LIBS "${_lib}/libBulletDynamics.a;${_lib}/libBulletCollision.a;${_lib}/libLinearMath.a")
haul_web_target(PkgConfig::EPOXY)  # WebGL 2 comes with the browser; its headers with emscripten
haul_web_target(ZLIB::ZLIB INCLUDES "${_inc}" LIBS "${_lib}/libz.a")
haul_web_target(SQLite::SQLite3 INCLUDES "${_inc}" LIBS "${_lib}/libsqlite3.a")
haul_web_target(glm::glm INCLUDES "${_inc}")
haul_web_target(nlohmann_json::nlohmann_json INCLUDES "${_inc}")
haul_web_target(fmt::fmt INCLUDES "${_inc}" DEFINES FMT_HEADER_ONLY)
haul_web_target(CLI11::CLI11 INCLUDES "${_inc}")
haul_web_target(Threads::Threads)  # one thread in the page

# What the toolchain's C++ library lacks: the standard <coroutine> over its experimental one,
# and the C++20 pieces in haul_web_compat.h.
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/cmake/web-include)
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fcoroutines-ts> $<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>
  "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${CMAKE_SOURCE_DIR}/cmake/web-include/haul_web_compat.h>")

# C++ exceptions are caught (bad content is reported, not fatal), so both sides use them.
# Coroutines hand control from one to the next as tail calls (every current browser has them).
add_compile_options(-fexceptions -mtail-call)
add_link_options(-fexceptions -mtail-call)

# The sound synthesiser runs on the build machine.
find_program(HAUL_HOST_CXX NAMES c++ g++ clang++ REQUIRED)
set(HAUL_GEN_SOUNDS ${CMAKE_BINARY_DIR}/host/gen_sounds)
add_custom_command(OUTPUT ${HAUL_GEN_SOUNDS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/host
  COMMAND ${HAUL_HOST_CXX} -O2 -std=c++20 -o ${HAUL_GEN_SOUNDS} ${CMAKE_SOURCE_DIR}/tools/gen_sounds.cpp
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/gen_sounds.cpp
  COMMENT "Building the sound synthesiser for the build machine")

# The page's program: .js + .wasm with the content packed beside them; the page is ours
# (web/index.html), copied next to them into site/. Two packages: haul.data holds what the first
# screen needs; haul-late.data (the driving music, the whole fonts) is fetched after the first
# frame (cmake/web-pre.js) and the game waits for what it needs of it (engine/assets/LateFiles).
# Every file is also written compressed (.br, .gz) for a server to send as it stands
# (packaging/nginx-haul.conf).
find_program(HAUL_WASM_OPT wasm-opt REQUIRED)  # binaryen
find_program(HAUL_BROTLI brotli REQUIRED)
find_program(HAUL_GZIP gzip REQUIRED)
function(haul_web_executable target)
  set(site ${CMAKE_BINARY_DIR}/site)
  set(fonts ${HAUL_FONT_DIR})
  # Late: these paths in the page's file system, from these files.
  # The driving loops: the start screen plays MusicMenu, so none of these is needed at once.
  set(late_music MusicMain MusicDust MusicFrost MusicNight)
  set(late_sources)
  set(late_paths)
  set(excludes)
  foreach(m ${late_music})
    list(APPEND late_sources ${CMAKE_SOURCE_DIR}/assets/sounds/${m}.ogg)
    list(APPEND late_paths /assets/sounds/${m}.ogg)
    list(APPEND excludes "SHELL:--exclude-file */assets/sounds/${m}.ogg")
  endforeach()
  list(APPEND late_sources ${fonts}/DejaVuSans.ttf ${fonts}/DejaVuSans-Bold.ttf)
  list(APPEND late_paths ${fonts}/DejaVuSans.ttf ${fonts}/DejaVuSans-Bold.ttf)
  set(late_list ${CMAKE_BINARY_DIR}/late-files.txt)
  list(JOIN late_paths "\n" late_text)
  file(WRITE ${late_list} "${late_text}\n")
  # Not in the first package: the late files, and the WAVs the Ogg sounds were encoded from.
  foreach(n ${HAUL_SOUND_OGG_NAMES})
    list(APPEND excludes "SHELL:--exclude-file */assets/sounds/${n}.wav")
  endforeach()
  list(APPEND excludes "SHELL:--exclude-file */assets/sounds/*.ogg.*")
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=web -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=134217728 -sTOTAL_STACK=8388608 -sFORCE_FILESYSTEM=1 -lidbfs.js
    "-sEXPORTED_RUNTIME_METHODS=['FS','addRunDependency','removeRunDependency']"
    # JavaScript helpers that SDL's audio calls (listed in a file: CMake would double the '$').
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/cmake/web-library-funcs.json
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/cmake/web-pre.js"
    ${excludes}
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    "SHELL:--preload-file ${late_list}@/haul/late-files.txt"
    "SHELL:--preload-file ${HAUL_SUBSET_FONT_DIR}/DejaVuSans.ttf@/fonts/DejaVuSans.ttf"
    "SHELL:--preload-file ${HAUL_SUBSET_FONT_DIR}/DejaVuSans-Bold.ttf@/fonts/DejaVuSans-Bold.ttf")
  set_target_properties(${target} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${site})
  add_dependencies(${target} haul_fonts)
  # The content is packed at link time: a changed asset links again.
  file(GLOB_RECURSE assets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*.json)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${assets} ${HAUL_SOUND_FILES} ${HAUL_SOUND_OGG_FILES}
    ${HAUL_SUBSET_FONTS} ${CMAKE_SOURCE_DIR}/cmake/web-pre.js)
  set(packager_args)
  foreach(src dst IN ZIP_LISTS late_sources late_paths)
    list(APPEND packager_args ${src}@${dst})
  endforeach()
  add_custom_command(TARGET ${target} POST_BUILD
    # emcc has run wasm-opt at -O3 while linking; a last size pass on the result.
    COMMAND ${HAUL_WASM_OPT} -Oz --enable-tail-call --enable-bulk-memory --enable-sign-ext --enable-mutable-globals
      ${site}/haul.wasm -o ${site}/haul.wasm
    COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs python3 /usr/share/emscripten/tools/file_packager.py
      ${site}/haul-late.data --preload ${packager_args} --js-output=${site}/haul-late.js)

  # The installable app: its manifest, the icons (drawn by our own tool on the build machine),
  # the favicon, and the service worker that keeps the build for offline play.
  set(gen_icon ${CMAKE_BINARY_DIR}/host/gen_icon)
  add_custom_command(OUTPUT ${gen_icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/host
    COMMAND ${HAUL_HOST_CXX} -O2 -std=c++20 -isystem ${HAUL_STB_INCLUDE_DIR} -o ${gen_icon} ${CMAKE_SOURCE_DIR}/tools/gen_icon.cpp
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/gen_icon.cpp
    COMMENT "Building the icon drawer for the build machine")
  set(icons ${CMAKE_BINARY_DIR}/site/icons)
  set(icon_files ${icons}/192.png ${icons}/512.png ${icons}/maskable-192.png ${icons}/maskable-512.png
    ${CMAKE_BINARY_DIR}/site/favicon.ico)
  add_custom_command(OUTPUT ${icon_files}
    COMMAND ${gen_icon} ${icons} 192 512 maskable-192 maskable-512
    COMMAND ${gen_icon} ${CMAKE_BINARY_DIR}/site favicon.ico
    DEPENDS ${gen_icon}
    COMMENT "Drawing the web app's icons")
  add_custom_target(${target}_web_icons DEPENDS ${icon_files})
  add_dependencies(${target} ${target}_web_icons)
  set(app_files ${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_SOURCE_DIR}/web/manifest.webmanifest
    ${CMAKE_SOURCE_DIR}/web/sw.js ${CMAKE_SOURCE_DIR}/cmake/web-offline.py)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${app_files})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/manifest.webmanifest
      ${CMAKE_BINARY_DIR}/site/manifest.webmanifest)
  find_program(HAUL_PYTHON3 python3 NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  # The page's files compressed as they are served; a target of its own, run on every build
  # after every file is in place (scripts/web.sh builds it), so an edited page is copied too. The
  # service worker's list of the build is written after every other file and before the
  # compressed copies, which it leaves out.
  add_custom_target(haul_site ALL
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/web/index.html ${site}/index.html
    COMMAND ${HAUL_PYTHON3} ${CMAKE_SOURCE_DIR}/cmake/web-offline.py ${site} ${CMAKE_SOURCE_DIR}/web/sw.js
    COMMAND ${CMAKE_COMMAND} -DSITE=${site} -DBROTLI=${HAUL_BROTLI} -DGZIP=${HAUL_GZIP}
      -P ${CMAKE_SOURCE_DIR}/cmake/Precompress.cmake
    DEPENDS ${target}
    COMMENT "Listing the build for the service worker and compressing the page's files (brotli, gzip)")
endfunction()
