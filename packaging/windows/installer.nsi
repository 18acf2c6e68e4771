; The Windows installer of Tarvik: a 64-bit installer into Program Files, with two
; Start-menu entries and an uninstaller that removes exactly the installed files.
; makensis -DVERSION=... -DINSTALL_FILES=... -DUNINSTALL_FILES=... -DOUT_FILE=... -DICON=...
; (packaging/windows/package.cmake writes the two file lists from the installed folder).
Unicode true
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tarvik"
!define MENU_FOLDER "$SMPROGRAMS\Tarvik"
; A file name cannot hold "/": the cipher window's entry is stored under a name
; without it and shown under its own name through the folder's desktop.ini.
!define CIPHER_LINK "Tarvik – koder-dekoder.lnk"
!define CIPHER_NAME "Tarvik – koder/dekoder"

Name "Tarvik ${VERSION}"
OutFile "${OUT_FILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$PROGRAMFILES64\Tarvik"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"

!include "MUI2.nsh"
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Polish"

Function .onInit
    SetShellVarContext all
    SetRegView 64
FunctionEnd

Function un.onInit
    SetShellVarContext all
    SetRegView 64
FunctionEnd

Section "Tarvik"
    !include "${INSTALL_FILES}"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    ; A shortcut's working folder is the output path at its creation: the launcher
    ; finds data\ under its own folder.
    CreateDirectory "${MENU_FOLDER}"
    SetOutPath "$INSTDIR"
    CreateShortCut "${MENU_FOLDER}\Tarvik Launcher.lnk" "$INSTDIR\tarvik_launcher.exe" "" "$INSTDIR\tarvik_launcher.exe" 0
    SetOutPath "$INSTDIR\data"
    CreateShortCut "${MENU_FOLDER}\${CIPHER_LINK}" "$INSTDIR\data\tarvik.exe" "" "$INSTDIR\data\tarvik.exe" 0
    FileOpen $0 "${MENU_FOLDER}\desktop.ini" w
    FileWriteUTF16LE /BOM $0 "[LocalizedFileNames]$\r$\n"
    FileWriteUTF16LE $0 "${CIPHER_LINK}=${CIPHER_NAME}$\r$\n"
    FileClose $0
    SetFileAttributes "${MENU_FOLDER}\desktop.ini" HIDDEN|SYSTEM
    ; Explorer reads a folder's desktop.ini only when the folder is read-only or a system folder.
    SetFileAttributes "${MENU_FOLDER}" READONLY

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Tarvik"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Tarvik"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tarvik_launcher.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    Delete "${MENU_FOLDER}\Tarvik Launcher.lnk"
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
