# The Debian package of the installed tree (`cpack -G DEB` in the build folder):
# one package with the libraries, headers, CMake and pkg-config files, the tool
# and the demo. It depends on the run-time libraries it links and recommends the
# development packages that building against it needs.
set(CPACK_PACKAGE_NAME quenlix)
set(CPACK_PACKAGE_VENDOR "The Quenlix developers")
set(CPACK_PACKAGE_CONTACT "The Quenlix developers <quenlix@example.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "TQuenlix image control: a C++ library, its command-line tool and a demo")
set(CPACK_PACKAGE_DESCRIPTION
    "An image-display control with exact pixel operations (brightness, saturation, contrast, gray, invert, flips, histograms) and JPEG support through libjpeg, with its small component framework and a Qt 6 backend.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${QUENLIX_DEBIAN_DEPENDS}")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "${QUENLIX_DEBIAN_RECOMMENDS}")
include(CPack)
