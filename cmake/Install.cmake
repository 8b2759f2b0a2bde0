# Installing like a desktop game (programs, assets, menu entry, icons, metainfo, manuals)
# and the Debian package made from the same rules.
# The game finds its assets at <bin>/../share/spades/assets, so the two folders stay siblings.
install(TARGETS spades spades-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/spades/assets)

set(dist_out ${PROJECT_BINARY_DIR}/dist)
configure_file(${PROJECT_SOURCE_DIR}/dist/${SPADES_APP_ID}.metainfo.xml.in ${dist_out}/${SPADES_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_SOURCE_DIR}/dist/${SPADES_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${dist_out}/${SPADES_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${SPADES_ICON_ROOT}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# Manuals in section 6 (games), compressed as Debian keeps them; -n leaves the date out of the gzip header.
set(man_pages)
foreach(page spades spades-sim)
  configure_file(${PROJECT_SOURCE_DIR}/dist/${page}.6.in ${dist_out}/${page}.6 @ONLY)
  add_custom_command(OUTPUT ${dist_out}/${page}.6.gz
    COMMAND gzip -9 -n -c ${dist_out}/${page}.6 > ${dist_out}/${page}.6.gz
    DEPENDS ${dist_out}/${page}.6)
  list(APPEND man_pages ${dist_out}/${page}.6.gz)
endforeach()
add_custom_target(spades_man_pages ALL DEPENDS ${man_pages})
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME spades)
set(CPACK_PACKAGE_VENDOR "Card Haven")
set(CPACK_PACKAGE_CONTACT "Card Haven <support@cardhaven.example>")
set(CPACK_PACKAGE_HOMEPAGE_URL https://cardhaven.example/spades)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Spades card game against three robots")
set(CPACK_PACKAGE_DESCRIPTION "The trick-taking card game at a four-seat table: you and three robots, \
six variants (Classic, Solo, Suicide, Whiz, Mirror, Quick) played for chips, with a lobby, \
levels, quests and a daily wheel. Also spades-sim, the rules without screens.")
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries (SDL2 and its parts, SQLite, libcurl, the C++ runtime) come from
# dpkg-shlibdeps; the fonts are opened by path, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-core)
# xdg-open opens every link out of the game; without it a toast says the link cannot open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)
# The profile's picture chooser; without one a picture is dropped onto the window.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "zenity | kdialog")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# No maintainer scripts: the player's data folder in their home is never touched by the package.
include(CPack)
