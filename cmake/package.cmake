# `cpack` in the build folder makes a .deb of what `cmake --install` puts under the prefix, with the
# library packages it needs found by dpkg-shlibdeps (dpkg-dev: tools/deps.sh package). Both fonts are
# in the package (cmake/install.cmake), so it depends on no font package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VENDOR "The Velmora developers")
set(CPACK_PACKAGE_CONTACT "The Velmora developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casual puzzle levels, each a small scene with one trick")
set(CPACK_PACKAGE_DESCRIPTION "Velmora is a casual single-player puzzle game: numbered levels, each a small scene with one
trick (drag a picture to the right place, tap the right one, slide a finger across something,
tip a bottle to pour water).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL linked in loads its window and sound libraries as it starts them, which dpkg-shlibdeps does not
# see: Debian's SDL package depends on just those.
if(VELMORA_SDL_LINKED_STATIC)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-2.0-0 (>= 2.26.5)")
endif()
include(CPack)
