; Orvinta's installer for 64-bit Windows, made with makensis:
;   makensis -NOCD -DVERSION=1.0.0 -DSTAGE=<folder with orvinta.exe> -DOUTFILE=<setup.exe>
;            -DSTRINGS=<installer-strings.nsh> orvinta.nsi
; Installs into Program Files\Orvinta for all users, adds a Start-menu
; shortcut and an entry in Add/Remove Programs; /S installs silently, and the
; uninstaller removes all three. It speaks the user's language where it has
; it (NSIS's own texts and the shortcut's description), else English.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
; The files keep no build-time dates, so a rebuild gives the same installer.
SetDateSave off

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Orvinta"

Name "Orvinta ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Orvinta"
RequestExecutionLevel admin
ShowInstDetails show

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "Orvinta"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "Orvinta installer"
VIAddVersionKey /LANG=1033 "CompanyName" "Orvinta"

; English first: the language where the user's is not among these.
!define LANGUAGE_FILES "${NSISDIR}\Contrib\Language files"
LoadLanguageFile "${LANGUAGE_FILES}\English.nlf"
LoadLanguageFile "${LANGUAGE_FILES}\German.nlf"
LoadLanguageFile "${LANGUAGE_FILES}\Spanish.nlf"
LoadLanguageFile "${LANGUAGE_FILES}\French.nlf"
LoadLanguageFile "${LANGUAGE_FILES}\Italian.nlf"
LoadLanguageFile "${LANGUAGE_FILES}\Japanese.nlf"
LoadLanguageFile "${LANGUAGE_FILES}\Dutch.nlf"
LoadLanguageFile "${LANGUAGE_FILES}\Polish.nlf"
LoadLanguageFile "${LANGUAGE_FILES}\PortugueseBR.nlf"
LoadLanguageFile "${LANGUAGE_FILES}\Russian.nlf"
LoadLanguageFile "${LANGUAGE_FILES}\Ukrainian.nlf"
LoadLanguageFile "${LANGUAGE_FILES}\SimpChinese.nlf"
!include /CHARSET=UTF8 "${STRINGS}"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Orvinta"
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File "${STAGE}\orvinta.exe"
  File "${STAGE}\README.txt"
  SetOutPath "$INSTDIR\licences"
  File "${STAGE}\licences\*.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Orvinta.lnk" "$INSTDIR\orvinta.exe" "" "" 0 SW_SHOWNORMAL "" \
    "$(ShortcutDescription)"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Orvinta"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Orvinta"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\orvinta.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\Orvinta.lnk"
  Delete "$INSTDIR\orvinta.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\licences\*.txt"
  RMDir "$INSTDIR\licences"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
