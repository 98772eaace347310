# The menu icon, the install rules and the Debian package of the Linux build.

set(icon_png "${CMAKE_CURRENT_BINARY_DIR}/orvinta-48.png")
set(icon_svg "${CMAKE_CURRENT_BINARY_DIR}/orvinta.svg")
add_custom_command(
  OUTPUT "${icon_png}"
  COMMAND orvinta_make_icon 48 "${icon_png}"
  DEPENDS orvinta_make_icon
  COMMENT "Drawing the 48x48 icon")
add_custom_command(
  OUTPUT "${icon_svg}"
  COMMAND orvinta_make_icon "${icon_svg}"
  DEPENDS orvinta_make_icon
  COMMENT "Writing the scalable icon")
add_custom_target(orvinta_icon ALL DEPENDS "${icon_png}" "${icon_svg}")

# The desktop entry and the AppStream metadata carry every language's
# translation, merged in by gettext's msgfmt from po/*.po.
set(desktop_entry "${CMAKE_CURRENT_BINARY_DIR}/orvinta.desktop")
set(metainfo "${CMAKE_CURRENT_BINARY_DIR}/org.orvinta.Orvinta.metainfo.xml")
set(po_files "")
foreach(language IN LISTS orvinta_languages)
  list(APPEND po_files "${CMAKE_CURRENT_SOURCE_DIR}/po/${language}.po")
endforeach()
add_custom_command(
  OUTPUT "${desktop_entry}"
  COMMAND "${MSGFMT}" --desktop --template=${CMAKE_CURRENT_SOURCE_DIR}/packaging/orvinta.desktop
          -d "${CMAKE_CURRENT_SOURCE_DIR}/po" -o "${desktop_entry}"
  DEPENDS packaging/orvinta.desktop po/LINGUAS ${po_files}
  COMMENT "Translating the desktop entry")
# The metadata's translation rules are the project's own (po/its).
add_custom_command(
  OUTPUT "${metainfo}"
  COMMAND "${CMAKE_COMMAND}" -E env "GETTEXTDATADIRS=${CMAKE_CURRENT_SOURCE_DIR}/po"
          "${MSGFMT}" --xml
          --template=${CMAKE_CURRENT_SOURCE_DIR}/packaging/org.orvinta.Orvinta.metainfo.xml
          -d "${CMAKE_CURRENT_SOURCE_DIR}/po" -o "${metainfo}"
  DEPENDS packaging/org.orvinta.Orvinta.metainfo.xml po/LINGUAS po/its/metainfo.its
          po/its/metainfo.loc ${po_files}
  COMMENT "Translating the AppStream metadata")
add_custom_target(orvinta_translated_metadata ALL DEPENDS "${desktop_entry}" "${metainfo}")

set(ORVINTA_MAINTAINER "Orvinta developers <orvinta@localhost>"
    CACHE STRING "Maintainer named in the Debian package and its changelog")

# The manual page and the Debian changelog are installed compressed, as
# Debian ships them: gzip -9n leaves no name or time stamp in the file.
find_program(GZIP gzip REQUIRED)
configure_file(packaging/changelog.in changelog @ONLY)
set(changelog_gz "${CMAKE_CURRENT_BINARY_DIR}/changelog.gz")
set(manpage_gz "${CMAKE_CURRENT_BINARY_DIR}/orvinta.1.gz")
add_custom_command(
  OUTPUT "${changelog_gz}"
  COMMAND "${GZIP}" -9n -c "${CMAKE_CURRENT_BINARY_DIR}/changelog" > "${changelog_gz}"
  DEPENDS "${CMAKE_CURRENT_BINARY_DIR}/changelog"
  COMMENT "Compressing the changelog")
add_custom_command(
  OUTPUT "${manpage_gz}"
  COMMAND "${GZIP}" -9n -c "${CMAKE_CURRENT_SOURCE_DIR}/packaging/orvinta.1" > "${manpage_gz}"
  DEPENDS packaging/orvinta.1
  COMMENT "Compressing the manual page")
add_custom_target(orvinta_docs ALL DEPENDS "${changelog_gz}" "${manpage_gz}")

include(GNUInstallDirs)
# Folders made by installing (and so in the package) get the standard mode
# whatever the umask of the build.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(TARGETS orvinta RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES "${desktop_entry}" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${icon_svg}"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
install(FILES "${icon_png}" RENAME orvinta.png
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps")
install(FILES "${metainfo}" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES "${manpage_gz}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
# The copyright notice carries the embedded font's licence, which must travel
# with every copy of the program.
install(FILES packaging/copyright "${changelog_gz}"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/orvinta")
# lintian from Debian 13 on reports the metadata's one accepted warning
# (url-homepage-missing) as a failed validation; Debian 12's knows no such tag
# and would reject an override of it.
if(NOT orvinta_codename STREQUAL "bookworm")
  install(FILES packaging/orvinta.lintian-overrides RENAME orvinta
          DESTINATION "${CMAKE_INSTALL_DATADIR}/lintian/overrides")
endif()

set(CPACK_PACKAGE_NAME orvinta)
set(CPACK_PACKAGE_VENDOR Orvinta)
set(CPACK_PACKAGE_CONTACT "${ORVINTA_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small desktop calculator")
# Debian's control file wants description lines of at most 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
    "Orvinta adds, subtracts, multiplies and divides two numbers and shows the\n\
result to six significant digits, driven by the mouse or the keyboard.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The screen-reader bridge and GIO are loaded while the program runs, not
# linked, so dpkg-shlibdeps cannot see them: the packages that hold them here
# are named.
find_program(DPKG_QUERY dpkg-query REQUIRED)
set(orvinta_loaded_packages "")
foreach(module_and_library IN ITEMS "atk-bridge-2.0:libatk-bridge-2.0.so.0" "gio-2.0:libgio-2.0.so.0")
  string(REPLACE ":" ";" module_and_library "${module_and_library}")
  list(GET module_and_library 0 module)
  list(GET module_and_library 1 library)
  pkg_get_variable(libdir ${module} libdir)
  execute_process(
    COMMAND "${DPKG_QUERY}" --search "${libdir}/${library}"
    OUTPUT_VARIABLE owner OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX REPLACE "[:,].*" "" owner "${owner}")
  list(APPEND orvinta_loaded_packages "${owner}")
endforeach()
list(REMOVE_DUPLICATES orvinta_loaded_packages)
list(JOIN orvinta_loaded_packages ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Cross-built packages are for the target's Debian architecture, not this
# machine's.
if(CMAKE_CROSSCOMPILING AND CMAKE_LIBRARY_ARCHITECTURE)
  find_program(DPKG_ARCHITECTURE dpkg-architecture REQUIRED)
  execute_process(
    COMMAND "${DPKG_ARCHITECTURE}" "--host-type=${CMAKE_LIBRARY_ARCHITECTURE}"
            --query DEB_HOST_ARCH
    OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
endif()
# The package's program is stripped; the build folder's keeps its symbols.
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)
