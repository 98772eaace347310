# orvinta.exe's icon, version information and manifest, and the two ways it
# is handed out: a zip and an NSIS installer, each with the licences of
# everything linked into the program or embedded in it.

set(icon_ico "${CMAKE_CURRENT_BINARY_DIR}/orvinta.ico")
add_custom_command(
  OUTPUT "${icon_ico}"
  COMMAND orvinta_make_icon 16,24,32,48,64,128,256 "${icon_ico}"
  DEPENDS orvinta_make_icon
  COMMENT "Drawing the Windows icon")
set(manifest "${CMAKE_CURRENT_BINARY_DIR}/orvinta.manifest")
configure_file(packaging/windows/orvinta.manifest "${manifest}" @ONLY)
configure_file(packaging/windows/orvinta.rc.in orvinta.rc @ONLY)
target_sources(orvinta PRIVATE "${CMAKE_CURRENT_BINARY_DIR}/orvinta.rc")
set_source_files_properties("${CMAKE_CURRENT_BINARY_DIR}/orvinta.rc"
  PROPERTIES OBJECT_DEPENDS "${icon_ico};${manifest}")

set(ORVINTA_WINDOWS_LICENCES "" CACHE PATH
    "Folder with the licence texts of the Windows build's static SFML and FreeType")
if(NOT EXISTS "${ORVINTA_WINDOWS_LICENCES}/SFML-license.md"
   OR NOT EXISTS "${ORVINTA_WINDOWS_LICENCES}/FreeType-FTL.txt"
   OR NOT EXISTS "${ORVINTA_WINDOWS_LICENCES}/linked-libraries.txt")
  message(FATAL_ERROR "ORVINTA_WINDOWS_LICENCES must name the folder holding SFML-license.md, "
                      "FreeType-FTL.txt and linked-libraries.txt; scripts/build-windows.sh "
                      "makes it.")
endif()
set(mingw_copyright /usr/share/doc/mingw-w64-common/copyright)
set(gcc_runtime_copyright /usr/share/doc/gcc-mingw-w64-base/copyright)

set(stage "${CMAKE_CURRENT_BINARY_DIR}/windows-stage")
set(base_name "orvinta-${PROJECT_VERSION}-win64")
set(windows_zip "${CMAKE_CURRENT_BINARY_DIR}/${base_name}.zip")
set(windows_installer "${CMAKE_CURRENT_BINARY_DIR}/${base_name}-setup.exe")
configure_file(packaging/windows/README.txt "${CMAKE_CURRENT_BINARY_DIR}/README.txt" @ONLY)
find_program(MAKENSIS makensis REQUIRED)
# The installer's own texts, from the program's translations.
set(installer_strings "${CMAKE_CURRENT_BINARY_DIR}/installer-strings.nsh")
set(po_files "")
foreach(language IN LISTS orvinta_languages)
  list(APPEND po_files "${PROJECT_SOURCE_DIR}/po/${language}.po")
endforeach()
add_custom_command(
  OUTPUT "${installer_strings}"
  COMMAND "${PROJECT_SOURCE_DIR}/packaging/windows/installer-strings.sh"
          "${PROJECT_SOURCE_DIR}/packaging/orvinta.desktop" "${PROJECT_SOURCE_DIR}/po"
          "${installer_strings}"
  DEPENDS packaging/windows/installer-strings.sh packaging/orvinta.desktop po/LINGUAS ${po_files}
  COMMENT "Translating the installer's texts")

add_custom_command(
  OUTPUT "${windows_zip}" "${windows_installer}"
  COMMAND "${CMAKE_COMMAND}" -E rm -rf "${stage}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${stage}/${base_name}/licences"
  COMMAND "${CMAKE_COMMAND}" -E copy "$<TARGET_FILE:orvinta>" "${CMAKE_CURRENT_BINARY_DIR}/README.txt"
          "${stage}/${base_name}/"
  COMMAND "${CMAKE_COMMAND}" -E copy "${PROJECT_SOURCE_DIR}/packaging/copyright"
          "${stage}/${base_name}/licences/Orvinta-and-Liberation-Sans-OFL.txt"
  COMMAND "${CMAKE_COMMAND}" -E copy "${ORVINTA_WINDOWS_LICENCES}/SFML-license.md"
          "${stage}/${base_name}/licences/SFML-license.txt"
  COMMAND "${CMAKE_COMMAND}" -E copy "${ORVINTA_WINDOWS_LICENCES}/FreeType-FTL.txt"
          "${stage}/${base_name}/licences/FreeType-FTL.txt"
  COMMAND "${CMAKE_COMMAND}" -E copy "${ORVINTA_WINDOWS_LICENCES}/linked-libraries.txt"
          "${stage}/${base_name}/licences/linked-libraries.txt"
  COMMAND "${CMAKE_COMMAND}" -E copy "${mingw_copyright}"
          "${stage}/${base_name}/licences/MinGW-w64-runtime-copyright.txt"
  COMMAND "${CMAKE_COMMAND}" -E copy "${gcc_runtime_copyright}"
          "${stage}/${base_name}/licences/GCC-runtime-copyright.txt"
  COMMAND "${PROJECT_SOURCE_DIR}/packaging/windows/make-zip.sh" "${stage}" "${base_name}"
          "${windows_zip}"
  COMMAND "${MAKENSIS}" -V2 -NOCD "-DVERSION=${PROJECT_VERSION}" "-DSTAGE=${stage}/${base_name}"
          "-DOUTFILE=${windows_installer}" "-DSTRINGS=${installer_strings}"
          "${PROJECT_SOURCE_DIR}/packaging/windows/orvinta.nsi"
  DEPENDS orvinta "${CMAKE_CURRENT_BINARY_DIR}/README.txt" "${installer_strings}" packaging/copyright
          packaging/windows/orvinta.nsi packaging/windows/make-zip.sh
  COMMENT "Making the Windows zip and installer")
add_custom_target(windows_packages ALL DEPENDS "${windows_zip}" "${windows_installer}")
