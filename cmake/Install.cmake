# Install rules and the Debian package. The layout follows the FHS for games: executables in
# <prefix>/games, everything they read in <prefix>/share/games/spire/assets, the desktop entry, icons and
# AppStream metadata where desktops look for them. The game finds its assets relative to its own
# executable (SPIRE_INSTALLED_ASSETS), so an unpacked or relocated install plays as well.
include(GNUInstallDirs)

# Executables, art rasterized at build time, and the assets read as they are (art sources stay behind).
install(TARGETS ${SPIRE_APPS} RUNTIME DESTINATION ${SPIRE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${SPIRE_INSTALL_DATADIR}/assets
        PATTERN "art" EXCLUDE)
install(DIRECTORY ${CMAKE_BINARY_DIR}/assets/art DESTINATION ${SPIRE_INSTALL_DATADIR}/assets)

# Desktop entry, icon in every size a menu or launcher asks for, and the software centre's description.
set(SPIRE_APP_ID com.spire.towerpuzzle)
set(SPIRE_LINUX_DIR ${CMAKE_SOURCE_DIR}/packaging/linux)
set(SPIRE_SCREENSHOT_URL "https://spire.example/screenshots" CACHE STRING
    "Where the release's screenshots (scripts/package writes them beside the package) are published")
configure_file(${SPIRE_LINUX_DIR}/${SPIRE_APP_ID}.metainfo.xml.in ${CMAKE_BINARY_DIR}/${SPIRE_APP_ID}.metainfo.xml
               @ONLY)
install(FILES ${SPIRE_LINUX_DIR}/${SPIRE_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/${SPIRE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
install(FILES ${SPIRE_LINUX_DIR}/${SPIRE_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps)
set(SPIRE_ICON_PNGS)
foreach(size 16 24 32 48 64 128 256 512)
  set(png ${CMAKE_BINARY_DIR}/icons/${size}x${size}/${SPIRE_APP_ID}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
    COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${SPIRE_LINUX_DIR}/${SPIRE_APP_ID}.svg
    DEPENDS ${SPIRE_LINUX_DIR}/${SPIRE_APP_ID}.svg VERBATIM)
  list(APPEND SPIRE_ICON_PNGS ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(spire_icons ALL DEPENDS ${SPIRE_ICON_PNGS})

# Man pages: the hand-written page of each executable with its own --help as the options, so they agree.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(SPIRE_MAN_PAGES)
foreach(app ${SPIRE_APPS})
  set(template ${CMAKE_SOURCE_DIR}/packaging/man/${app}.6.in)
  if(NOT EXISTS ${template})
    message(FATAL_ERROR "packaging/man/${app}.6.in is missing: every executable gets a man page")
  endif()
  set(page ${CMAKE_BINARY_DIR}/man/${app}.6)
  add_custom_command(OUTPUT ${page} ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/manpage.py ${template} $<TARGET_FILE:${app}> ${page}
            ${PROJECT_VERSION}
    COMMAND gzip -9nkf ${page}
    DEPENDS ${app} ${template} ${CMAKE_SOURCE_DIR}/cmake/manpage.py VERBATIM)
  list(APPEND SPIRE_MAN_PAGES ${page})
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endforeach()
add_custom_target(spire_man ALL DEPENDS ${SPIRE_MAN_PAGES})

# Debian's documentation files: the copyright and the changelog (compressed, as policy asks).
set(SPIRE_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/spire)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
  COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/packaging/debian/changelog > ${CMAKE_BINARY_DIR}/changelog.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/debian/changelog)
add_custom_target(spire_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/debian/copyright ${CMAKE_BINARY_DIR}/changelog.gz
        DESTINATION ${SPIRE_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME spire)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Spire developers <developers@spire.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "portrait puzzle-fighting game: drag blocks, rescue the princess")
# The extended description, one paragraph per line group; CPack indents it and marks the empty line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Each level of Spire is a tower of blocks on a castle base. The hero stands in
one block; monsters, weapons, fruit, shields, spike traps, healers, breakable
walls and a princess stand in others, each showing its power.

The only move is to drag a block up or down: it carries the blocks resting on
it and joins the blocks it meets. After each move the hero goes for everything
that touches his blocks, takes items and fights monsters, absorbing the power
of those weaker than him. Around the levels: coins, a home room, outfits and a
daily bonus. The interface is in Chinese.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Library dependencies are computed from the executables; the Chinese font is read through fontconfig.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
