; The Windows installer of Tarvik, 64-bit, for all users or only for the user who
; runs it, with two Start-menu entries and an uninstaller that removes exactly the
; installed files.
; makensis -DDEFINES=... -DINSTALL_FILES=... -DUNINSTALL_FILES=... -DOUT_FILE=... -DICON=...
; (packaging/windows/package.cmake writes the three files: the names, the version, the
; publisher and the size from CMake, and the two file lists from the installed folder).
;
; For all users: into Program Files (or a folder that gets Program Files' rights),
; the uninstall entry in HKLM, the entries in the common Start menu; needs an
; administrator. Only for me: into the user's own programs folder
; ($LOCALAPPDATA\Programs), the entry in HKCU, the user's own Start menu; needs none.
; An administrator is asked for the elevation at the start (MultiUser.nsh's
; "Highest") and chooses on a page of its own; any other user installs for
; himself, without the page. Silently: /S, with /AllUsers or /CurrentUser.
Unicode true
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma

!include "${DEFINES}"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT_NAME}"
!define MENU_FOLDER "$SMPROGRAMS\${PRODUCT_NAME}"
!define LAUNCHER_LINK "${LAUNCHER_NAME}.lnk"
; A file name cannot hold "/": the cipher window's entry is stored under a name
; without it and shown under its own name through the folder's desktop.ini.
!searchreplace CIPHER_LINK "${CIPHER_NAME}.lnk" "/" "-"
; The rights of Program Files: Administrators and SYSTEM full control, Users read
; and run, inherited by everything inside; the folder inherits nothing from its
; parent and belongs to Administrators.
!define PROGRAM_FILES_RIGHTS "O:BAG:SYD:PAI(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;0x1200a9;;;BU)"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "${PRODUCT_NAME}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallLocation"
; The uninstaller finds its install by its own folder (un.onInit).
!define MULTIUSER_NOUNINSTALL
; MultiUser.nsh sets each mode's own folder, also over a folder given with /D=.
!define MULTIUSER_INSTALLMODE_FUNCTION keep_given_folder
!define MULTIUSER_INIT_TEXT_ALLUSERSNOTPOSSIBLE \
    "Twoje konto nie ma uprawnień administratora, potrzebnych do zainstalowania programu ${PRODUCT_NAME} dla wszystkich użytkowników tego komputera."
!include "MultiUser.nsh"
!include "LogicLib.nsh"

Name "${PRODUCT_NAME} ${VERSION}"
BrandingText "${PRODUCT_NAME} ${VERSION}"
OutFile "${OUT_FILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE folder_page_leave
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

Var refusal
Var given_folder

; The launcher is started as the signed-in user, not with the installer's
; administrator rights: Explorer, which runs as that user, starts it.
Function start_launcher
    Exec '"$WINDIR\explorer.exe" "$INSTDIR\tarvik_launcher.exe"'
FunctionEnd

Function keep_given_folder
    ${If} $given_folder != ""
        StrCpy $INSTDIR $given_folder
    ${EndIf}
FunctionEnd

Function .onInit
    SetRegView 64
    ; The folder given with /D=, if any: there is no InstallDir.
    StrCpy $given_folder $INSTDIR
    !insertmacro MULTIUSER_INIT
FunctionEnd

; Sets $refusal to the reason why $INSTDIR cannot take the install, or to "" when it
; can: the folder is not there, is empty, or is where an earlier Tarvik install
; lies, as its uninstall entry (for all users or for this user) says. The
; installer overwrites no file that it did not bring.
Function check_folder
    StrCpy $refusal ""
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ReadRegStr $1 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 == $INSTDIR
    ${OrIf} $1 == $INSTDIR
        Return
    ${EndIf}
    FindFirst $0 $1 "$INSTDIR\*"
    ${DoWhile} $1 != ""
        ${If} $1 != "."
        ${AndIf} $1 != ".."
            StrCpy $refusal "Folder „$INSTDIR” zawiera już inne pliki i nie jest wcześniejszą instalacją programu ${PRODUCT_NAME}. Instalator nie zastępuje cudzych plików: wybierz pusty folder albo taki, którego jeszcze nie ma."
            ${Break}
        ${EndIf}
        FindNext $0 $1
    ${Loop}
    FindClose $0
FunctionEnd

Function folder_page_leave
    Call check_folder
    ${If} $refusal != ""
        MessageBox MB_OK|MB_ICONEXCLAMATION $refusal
        Abort
    ${EndIf}
FunctionEnd

; A folder for all users gets the rights of Program Files (PROGRAM_FILES_RIGHTS)
; before any file goes in, so that no user can replace a program or put a DLL
; beside it, which the next administrator would run. A folder that is no earlier
; install is made anew first: an empty one that a user made would stay his. Sets
; $refusal on failure.
Function protect_folder
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 != $INSTDIR
        RMDir "$INSTDIR"
    ${EndIf}
    CreateDirectory "$INSTDIR"
    System::Call 'advapi32::ConvertStringSecurityDescriptorToSecurityDescriptorW(w "${PROGRAM_FILES_RIGHTS}", i 1, *p .r1, p 0) i .r0'
    ${If} $0 == 0
        StrCpy $refusal "Nie udało się przygotować uprawnień folderu „$INSTDIR”."
        Return
    ${EndIf}
    System::Call 'advapi32::GetSecurityDescriptorOwner(p r1, *p .r2, *i .r3) i .r0'
    System::Call 'advapi32::GetSecurityDescriptorDacl(p r1, *i .r3, *p .r4, *i .r5) i .r0'
    ; OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION
    System::Call 'advapi32::SetNamedSecurityInfoW(w "$INSTDIR", i 1, i 0x80000005, p r2, p 0, p r4, p 0) i .r0'
    System::Call 'kernel32::LocalFree(p r1)'
    ${If} $0 != 0
        StrCpy $refusal "Nie udało się nadać folderowi „$INSTDIR” uprawnień folderu Program Files (błąd $0)."
        Return
    ${EndIf}
    DetailPrint "Uprawnienia folderu „$INSTDIR”: jak w Program Files"
FunctionEnd

; The install that this uninstaller removes is the one whose uninstall entry names
; its folder; for all users it needs an administrator.
Function un.onInit
    SetRegView 64
    ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 == $INSTDIR
        SetShellVarContext current
        Return
    ${EndIf}
    SetShellVarContext all
    UserInfo::GetAccountType
    Pop $0
    ${If} $0 != "Admin"
        MessageBox MB_OK|MB_ICONSTOP "Odinstalowanie programu ${PRODUCT_NAME}, zainstalowanego dla wszystkich użytkowników tego komputera, wymaga uprawnień administratora." /SD IDOK
        SetErrorLevel 740
        Quit
    ${EndIf}
FunctionEnd

Section "${PRODUCT_NAME}"
    ; Checked again here: a silent install has no folder page.
    Call check_folder
    ${If} $refusal == ""
    ${AndIf} $MultiUser.InstallMode == "AllUsers"
        Call protect_folder
    ${EndIf}
    ${If} $refusal != ""
        DetailPrint $refusal
        MessageBox MB_OK|MB_ICONSTOP $refusal /SD IDOK
        SetErrorLevel 2
        Abort
    ${EndIf}
    !include "${INSTALL_FILES}"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    ; A shortcut's working folder is the output path at its creation: each program's
    ; own folder.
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

    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT_NAME}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tarvik_launcher.exe"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" ${ESTIMATED_SIZE_KIB}
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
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
    DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
