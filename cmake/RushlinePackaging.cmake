# Debian packages of the game and of the relay from one build: `scripts/package`, or
# `cpack -G DEB` in the build folder. Library dependencies come from dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME rushline)
set(CPACK_PACKAGE_VENDOR "The Rushline developers")
set(CPACK_PACKAGE_CONTACT "The Rushline developers <developers@rushline.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_HOMEPAGE_URL "https://rushline.org")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# The relay's settings go to /etc, outside the prefix, so the package is staged through DESTDIR
# and installed for the prefix /usr whatever the build folder's own prefix is.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL game relay)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

set(CPACK_DEBIAN_GAME_PACKAGE_NAME rushline)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
# Loaded at run time rather than linked: the UI font and the GL driver for windowed play.
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1")
set(CPACK_DEBIAN_GAME_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
set(CPACK_COMPONENT_GAME_DESCRIPTION "traffic-racing game on an endless highway
Rushline is a traffic-racing game: drive an endless highway among traffic in
four modes, play 25 career missions, tune thirteen cars in a garage, spin a
lucky wheel and race a random opponent online through a Rushline relay.")

set(CPACK_DEBIAN_RELAY_PACKAGE_NAME rushline-relay)
set(CPACK_DEBIAN_RELAY_PACKAGE_SECTION net)
set(CPACK_DEBIAN_RELAY_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/dist/relay/conffiles
  ${PROJECT_SOURCE_DIR}/dist/relay/postinst ${PROJECT_SOURCE_DIR}/dist/relay/prerm
  ${PROJECT_SOURCE_DIR}/dist/relay/postrm)
set(CPACK_COMPONENT_RELAY_DESCRIPTION "relay server for Rushline's online duels
rushline-relay hosts the two-seat rooms of Rushline's one-against-one online
duel. It runs as a hardened systemd service with its settings in
/etc/rushline/relay.conf and logs to the journal.")

include(CPack)
