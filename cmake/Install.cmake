# What `cmake --install` puts where, and the .deb that CPack makes from it. The game finds its
# content relative to its own binary (bin/ -> share/haul/assets), so the install can be moved
# to any prefix; a build that was never installed reads the source tree's assets instead.
include(GNUInstallDirs)

set(HAUL_APP_ID io.haul.Haul)
file(RELATIVE_PATH HAUL_ASSETS_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/haul/assets)
target_compile_definitions(haul_app PRIVATE
  HAUL_VERSION="${PROJECT_VERSION}"
  HAUL_INSTALLED_ASSETS_FROM_BIN="${HAUL_ASSETS_FROM_BIN}")

# The icon is drawn by our own tool at build time, like the sounds.
add_executable(gen_icon tools/gen_icon.cpp)
target_include_directories(gen_icon SYSTEM PRIVATE ${HAUL_STB_INCLUDE_DIR})
set(HAUL_ICON_SIZES 48 64 128 256 512)
set(HAUL_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
list(TRANSFORM HAUL_ICON_SIZES PREPEND ${HAUL_ICON_DIR}/ OUTPUT_VARIABLE HAUL_ICON_FILES)
list(TRANSFORM HAUL_ICON_FILES APPEND .png)
add_custom_command(OUTPUT ${HAUL_ICON_FILES}
  COMMAND gen_icon ${HAUL_ICON_DIR} ${HAUL_ICON_SIZES}
  DEPENDS gen_icon
  COMMENT "Drawing the application icon")
add_custom_target(haul_icon ALL DEPENDS ${HAUL_ICON_FILES})

configure_file(packaging/${HAUL_APP_ID}.metainfo.xml ${CMAKE_BINARY_DIR}/packaging/${HAUL_APP_ID}.metainfo.xml @ONLY)
configure_file(packaging/haul.6 ${CMAKE_BINARY_DIR}/packaging/haul.6 @ONLY)

install(TARGETS haul RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The content, with the sounds the build synthesised into it.
# The WAV a sound was encoded to Ogg from is the tests' reference, not played: left out.
set(_wav_refs)
foreach(n ${HAUL_SOUND_OGG_NAMES})
  list(APPEND _wav_refs PATTERN ${n}.wav EXCLUDE)
endforeach()
install(DIRECTORY assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/haul/assets ${_wav_refs})
install(FILES packaging/${HAUL_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${HAUL_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_BINARY_DIR}/packaging/haul.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
foreach(size ${HAUL_ICON_SIZES})
  install(FILES ${HAUL_ICON_DIR}/${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${HAUL_APP_ID}.png)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME haul)
set(CPACK_PACKAGE_VENDOR "The Haul developers")
set(CPACK_PACKAGE_CONTACT "The Haul developers <haul@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "portrait truck delivery game")
set(CPACK_PACKAGE_DESCRIPTION "Hold anywhere to drive a truck that tows its loose cargo along a track; deliver it into the bin at the station, and spend the coins on upgrades.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The UI font is the system's DejaVu; software GL comes from Mesa where there is no GPU driver.
# SDL and libepoxy are opened at run time, the first time a window is made, so the library
# dependencies worked out from the binary do not name them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libsdl2-2.0-0, libepoxy0")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
include(CPack)
