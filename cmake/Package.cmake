# What the package holds besides the programs, libraries, headers and manual
# pages that the subfolders install: the bundled show, the files with which
# host programs find the library (a CMake package config with the imported
# target Vestara::vestara, and a pkg-config file), and the Debian package.
include(CMakePackageConfigHelpers)

install(DIRECTORY ${PROJECT_SOURCE_DIR}/shows/sample DESTINATION ${CMAKE_INSTALL_DATADIR}/vestara/shows)

set(VESTARA_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Vestara)
install(EXPORT VestaraTargets NAMESPACE Vestara:: DESTINATION ${VESTARA_CMAKE_DIR})
configure_package_config_file(cmake/VestaraConfig.cmake.in VestaraConfig.cmake INSTALL_DESTINATION ${VESTARA_CMAKE_DIR})
# Before 1.0 a minor version may change the interface.
write_basic_package_version_file(VestaraConfigVersion.cmake COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/VestaraConfig.cmake ${PROJECT_BINARY_DIR}/VestaraConfigVersion.cmake
        DESTINATION ${VESTARA_CMAKE_DIR})

configure_file(cmake/vestara.pc.in vestara.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/vestara.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The Debian package: tools/package configures with the prefix /usr and runs
# cpack in its build folder.
set(CPACK_GENERATOR DEB)
# The package installs where the build was configured to (/usr for tools/package).
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_PACKAGE_NAME vestara)
set(CPACK_PACKAGE_VENDOR "Vestara")
set(CPACK_PACKAGE_CONTACT "Vestara developers <devel@vestara.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time demo player")
# The summary is the first line; this is the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Plays demo shows: an XML script of 3D objects, textures, screen planes,
cameras, lights, paths, particles and music, placed on layers of timed
intervals and played in a window or full screen in time with the music.
The package holds the authors' command vestara (play a show with live
reload, check it for problems, capture it to video or pictures), the player
vestara-demo, the launcher vestara-launcher, a sample show, and the library
with its headers for programs that embed the player.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Our own libraries are in the package: dpkg-shlibdeps finds them there.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/${CMAKE_INSTALL_LIBDIR})
# Hosts built against the headers of the registries and factories use Loki's
# templates, and the pkg-config file links Loki.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libloki-dev, pkg-config")
set(CPACK_STRIP_FILES ON)
include(CPack)
