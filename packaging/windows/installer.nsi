; The Windows installer of Tarvik: a 64-bit installer into Program Files, with two
; Start-menu entries and an uninstaller that removes exactly the installed files.
; makensis -DDEFINES=... -DINSTALL_FILES=... -DUNINSTALL_FILES=... -DOUT_FILE=... -DICON=...
; (packaging/windows/package.cmake writes the three files: the names, the version, the
; publisher and the size from CMake, and the two file lists from the installed folder).
Unicode true
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!include "${DEFINES}"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT_NAME}"
!define MENU_FOLDER "$SMPROGRAMS\${PRODUCT_NAME}"
!define LAUNCHER_LINK "${LAUNCHER_NAME}.lnk"
; A file name cannot hold "/": the cipher window's entry is stored under a name
; without it and shown under its own name through the folder's desktop.ini.
!searchreplace CIPHER_LINK "${CIPHER_NAME}.lnk" "/" "-"

Name "${PRODUCT_NAME} ${VERSION}"
BrandingText "${PRODUCT_NAME} ${VERSION}"
OutFile "${OUT_FILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$PROGRAMFILES64\${PRODUCT_NAME}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"

!include "MUI2.nsh"
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
; The progress page stays until "Dalej", so that its log can be read.
!define MUI_FINISHPAGE_NOAUTOCLOSE
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Uruchom ${LAUNCHER_NAME}"
!define MUI_FINISHPAGE_RUN_FUNCTION start_launcher
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Polish"

VIProductVersion "${VERSION_NUMBERS}"
VIFileVersion "${VERSION_NUMBERS}"
VIAddVersionKey /LANG=${LANG_POLISH} "ProductName" "${PRODUCT_NAME}"
VIAddVersionKey /LANG=${LANG_POLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_POLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_POLISH} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_POLISH} "FileDescription" "Instalator programu ${PRODUCT_NAME}"
VIAddVersionKey /LANG=${LANG_POLISH} "LegalCopyright" "${COPYRIGHT}"
VIAddVersionKey /LANG=${LANG_POLISH} "OriginalFilename" "${SETUP_NAME}.exe"
VIAddVersionKey /LANG=${LANG_POLISH} "InternalName" "${SETUP_NAME}"

; The launcher finds data\ under its working folder, which Exec takes from the output path.
Function start_launcher
    SetOutPath "$INSTDIR"
    Exec '"$INSTDIR\tarvik_launcher.exe"'
FunctionEnd

Function .onInit
    SetShellVarContext all
    SetRegView 64
FunctionEnd

Function un.onInit
    SetShellVarContext all
    SetRegView 64
FunctionEnd

Section "${PRODUCT_NAME}"
    !include "${INSTALL_FILES}"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    ; A shortcut's working folder is the output path at its creation: the launcher
    ; finds data\ under its own folder.
    CreateDirectory "${MENU_FOLDER}"
    SetOutPath "$INSTDIR"
    CreateShortCut "${MENU_FOLDER}\${LAUNCHER_LINK}" "$INSTDIR\tarvik_launcher.exe" "" "$INSTDIR\tarvik_launcher.exe" 0
    SetOutPath "$INSTDIR\data"
    CreateShortCut "${MENU_FOLDER}\${CIPHER_LINK}" "$INSTDIR\data\tarvik.exe" "" "$INSTDIR\data\tarvik.exe" 0
    FileOpen $0 "${MENU_FOLDER}\desktop.ini" w
    FileWriteUTF16LE /BOM $0 "[LocalizedFileNames]$\r$\n"
    FileWriteUTF16LE $0 "${CIPHER_LINK}=${CIPHER_NAME}$\r$\n"
    FileClose $0
    SetFileAttributes "${MENU_FOLDER}\desktop.ini" HIDDEN|SYSTEM
    ; Explorer reads a folder's desktop.ini only when the folder is read-only or a system folder.
    SetFileAttributes "${MENU_FOLDER}" READONLY

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT_NAME}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tarvik_launcher.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${ESTIMATED_SIZE_KIB}
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    Delete "${MENU_FOLDER}\${LAUNCHER_LINK}"
    Delete "${MENU_FOLDER}\${CIPHER_LINK}"
    SetFileAttributes "${MENU_FOLDER}\desktop.ini" NORMAL
    Delete "${MENU_FOLDER}\desktop.ini"
    SetFileAttributes "${MENU_FOLDER}" NORMAL
    RMDir "${MENU_FOLDER}"
    !include "${UNINSTALL_FILES}"
    Delete "$INSTDIR\uninstall.exe"
    SetOutPath "$TEMP"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
