# Installation on Linux and the Debian package built from it with CPack (`cpack -G DEB` in the build folder).
#
#   /usr/bin/kinlark                       finds App through its RUNPATH ($ORIGIN/../lib/kinlark)
#   /usr/lib/kinlark/libApp.so             private to Kinlark, so outside the system library path
#   /usr/share/applications, metainfo, icons/hicolor, man/man1, doc/kinlark
include(GNUInstallDirs)

set(KINLARK_PRIVATE_LIBDIR lib/kinlark)
set(KINLARK_LINUX_DIR ${PROJECT_SOURCE_DIR}/src/host/linux)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set_target_properties(kinlark PROPERTIES INSTALL_RPATH "$ORIGIN/../${KINLARK_PRIVATE_LIBDIR}")
install(TARGETS kinlark RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS App LIBRARY DESTINATION ${KINLARK_PRIVATE_LIBDIR})

install(FILES ${KINLARK_LINUX_DIR}/kinlark.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${KINLARK_LINUX_DIR}/org.kinlark.Kinlark.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${KINLARK_LINUX_DIR}/kinlark.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
file(GLOB KINLARK_PNG_ICONS ${KINLARK_LINUX_DIR}/icons/kinlark-*.png)
foreach(icon ${KINLARK_PNG_ICONS})
    string(REGEX REPLACE ".*kinlark-([0-9]+)\\.png$" "\\1" size "${icon}")
    install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME kinlark.png)
endforeach()

# Debian wants the manual page and the changelog compressed, without a time stamp in the gzip header.
set(KINLARK_COMPRESSED_DOCS)
foreach(doc kinlark.1 changelog)
    set(compressed ${CMAKE_CURRENT_BINARY_DIR}/${doc}.gz)
    add_custom_command(OUTPUT ${compressed}
        COMMAND gzip -9 -n -c ${KINLARK_LINUX_DIR}/${doc} > ${compressed}
        DEPENDS ${KINLARK_LINUX_DIR}/${doc}
        VERBATIM)
    list(APPEND KINLARK_COMPRESSED_DOCS ${compressed})
endforeach()
add_custom_target(kinlark-docs ALL DEPENDS ${KINLARK_COMPRESSED_DOCS})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/kinlark.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz ${KINLARK_LINUX_DIR}/copyright
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kinlark)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kinlark)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Kinlark maintainers <maintainers@kinlark.invalid>")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [=[register of animals and four-generation pedigree charts
Kinlark is a desktop application for animal breeders. It keeps a register of
animals (name, sex, date of birth, sire, dam, breed and photo), breeds with
custom fields of their own, and the breeder's contact details.
For any animal it writes a one-page, four-generation pedigree chart as a PDF
and opens it in the desktop's PDF viewer. All data lives in one SQLite file
in the user's documents folder.]=])
# The libraries come from the binaries; these are loaded at run time: the toolkit's translations of its
# standard controls, the photo formats beyond JPEG and PNG, and the desktop's opener of PDFs and folders.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, qt6-image-formats-plugins, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
