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
include(CPack)
