# `cmake --build <dir> --target package` makes quillvane_<version>_<arch>.deb in <dir>.
set(QUILLVANE_PACKAGE_MAINTAINER "Quillvane maintainers <maintainers@quillvane.example>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quillvane")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "reader for texts in a private 8-bit character assignment")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Release binaries carry debug information (RelWithDebInfo); the package does not need it.
set(CPACK_STRIP_FILES ON)
# Folders the install step creates get the usual modes whatever the builder's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${QUILLVANE_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# CPack puts the summary above this as the first line and indents the rest as Debian wants;
# it does not wrap lines, hence the line breaks.
set(CPACK_PACKAGE_DESCRIPTION "Quillvane shows a text whose bytes stand for characters of the
writer's own choosing beside its decoding through a 256-entry substitution
table, which the user builds cell by cell and saves as a .charset or .tbl file.

The package holds the window program, quillvane, and the batch decoder,
quillvane-decode.")
# dpkg-shlibdeps turns the libraries the programs link (Qt 6, QScintilla) into Depends.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window loads Qt's Russian translations for the buttons of its standard dialogs.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
