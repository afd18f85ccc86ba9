# The Debian package: cpack -G DEB in the build folder makes it from the install rules.
install(TARGETS dazirever-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET DazIrever)
    install(TARGETS DazIrever RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

set(CPACK_PACKAGE_NAME dazirever)
set(CPACK_PACKAGE_VENDOR "The Daz Irever developers")
set(CPACK_PACKAGE_CONTACT "The Daz Irever developers <dazirever@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "INI file editor by sections, with a command-line tool")
set(CPACK_PACKAGE_DESCRIPTION "Daz Irever lists an INI file's sections and shows the chosen \
section's entries as a key/value grid. dazirever-cli reads and changes INI files from scripts \
with the same engine.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://dazirever.example.org")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
# The libraries the programs link come from dpkg-shlibdeps; the Qt plug-ins are loaded at run
# time, so their packages are named here: the SVG icon engine (the pictures) and the platform
# plug-ins (the window system).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(DAZ_BUILD_GUI)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6, qt6-qpa-plugins")
endif()
include(CPack)
