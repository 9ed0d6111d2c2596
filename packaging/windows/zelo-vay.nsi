; The per-user installer of Zelo Vay: no administrator rights, the program in the user's own
; programs folder, a Start-menu shortcut and an entry in the user's installed-programs list, with
; an uninstaller. /S runs either silently; /D=FOLDER picks another folder.
;
; A run that changes nothing ends with a status of its own, which a silent run's caller reads:
;   2  a copy of Zelo Vay is running
;   3  started with the rights of another account than the one signed in (Run as administrator
;      with an administrator's password): it would install into that account
;   4  Windows older than Windows 10 version 1607, which the program needs
; An uninstall that removed everything but the web engine's folder, which the engine's processes
; still held, ends with 5.
;
; Built by CMake (cmake/windows_program.cmake), which passes in with -D:
;   VERSION     the program's version, e.g. 1.0.0
;   PROGRAM     zelo-vay.exe as built
;   LOADER      WebView2Loader.dll, which the program loads from its own folder
;   ICON        the application picture as an ICO file
;   OUTFILE     the installer to write
;   SIGN        packaging/windows/sign, which signs the uninstaller and the installer when the
;               build is given a certificate (and does nothing otherwise)

!macro REQUIRE name
  !ifndef ${name}
    !error "makensis needs -D${name}="
  !endif
!macroend
!insertmacro REQUIRE VERSION
!insertmacro REQUIRE PROGRAM
!insertmacro REQUIRE LOADER
!insertmacro REQUIRE ICON
!insertmacro REQUIRE OUTFILE
!insertmacro REQUIRE SIGN

; The uninstaller is signed before it goes into the installer, and the installer once written.
!uninstfinalize '"${SIGN}" "%1"' = 0
!finalize '"${SIGN}" "%1"' = 0

!define PRODUCT "Zelo Vay"
; The program's identifier: it names the program's folders and its single-copy mutex.
!define IDENTIFIER "Zelo-Vay"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${IDENTIFIER}"
; Where the program writes start at login (src/app_autostart_windows.h), and Windows' own switch
; for that value (host/win32/desktop/startup_approved.h).
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define APPROVED_KEY "Software\Microsoft\Windows\CurrentVersion\Explorer\StartupApproved\Run"
; The web engine's folder (host/win32/webview/webview2_runtime.h), and how long the uninstaller
; waits for the engine's processes to let go of it: 20 tries half a second apart.
!define ENGINE_DATA "$LOCALAPPDATA\${IDENTIFIER}\WebView2"
!define ENGINE_TRIES 20
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"

Unicode true
Target amd64-unicode  ; the program is 64-bit only
SetCompressor /SOLID lzma
ManifestDPIAware true
RequestExecutionLevel user

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"  ; an update goes where the last one went
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey "LegalCopyright" "Zelo Vay developers"

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include WinVer.nsh

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\zelo-vay.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start ${PRODUCT}"
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Files are not replaced or removed under a running copy. Its only way out is Quit in its tray menu
; (every setting is saved when it is made), so the person is asked to quit it; a silent run, which
; cannot ask, ends with status 2 and changes nothing.
!macro WAIT_UNTIL_NOT_RUNNING un
  Function ${un}WaitUntilNotRunning
    check:
      System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "Local\${IDENTIFIER}") p .r0'
      StrCmp $0 0 done
      System::Call 'kernel32::CloseHandle(p r0)'
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
        "${PRODUCT} is running. Quit it from its icon in the notification area (right-click it, then Quit), then click Retry." \
        /SD IDCANCEL IDRETRY check
      SetErrorLevel 2
      Quit
    done:
  FunctionEnd
!macroend
!insertmacro WAIT_UNTIL_NOT_RUNNING ""
!insertmacro WAIT_UNTIL_NOT_RUNNING "un."

; A setup started with "Run as administrator" and another account's password runs as that account
; and would install into its folders and registry, not the person's. The account the process runs
; as (DOMAIN\name) is compared with the one signed in to the session; when the session cannot be
; asked, nothing is refused.
!macro REFUSE_ANOTHER_ACCOUNT un
  Function ${un}RefuseAnotherAccount
    System::Call 'secur32::GetUserNameExW(i 2, w .r0, *i ${NSIS_MAX_STRLEN}) i .r1'
    StrCmp $1 0 done
    System::Call 'wtsapi32::WTSQuerySessionInformationW(p 0, i -1, i 5, *p .r2, *i .r3) i .r1'
    StrCmp $1 0 done
    System::Call 'kernel32::lstrcpynW(w .r4, p r2, i ${NSIS_MAX_STRLEN})'
    System::Call 'wtsapi32::WTSFreeMemory(p r2)'
    System::Call 'wtsapi32::WTSQuerySessionInformationW(p 0, i -1, i 7, *p .r2, *i .r3) i .r1'
    StrCmp $1 0 done
    System::Call 'kernel32::lstrcpynW(w .r5, p r2, i ${NSIS_MAX_STRLEN})'
    System::Call 'wtsapi32::WTSFreeMemory(p r2)'
    StrCmp $4 "" done
    StrCmp $0 "$5\$4" done  ; the same account, whatever the letter case
    MessageBox MB_OK|MB_ICONSTOP \
      "This setup runs as $0, but $5\$4 is signed in: it would set up ${PRODUCT} for $0, not for you.$\r$\n$\r$\n${PRODUCT} needs no administrator rights. Start the setup again by double-clicking it, without $\"Run as administrator$\"." \
      /SD IDOK
    SetErrorLevel 3
    Quit
    done:
  FunctionEnd
!macroend
!insertmacro REFUSE_ANOTHER_ACCOUNT ""
!insertmacro REFUSE_ANOTHER_ACCOUNT "un."

; The program calls what Windows 10 version 1607 (build 14393) brought, for each monitor's scale.
Function RefuseOldWindows
  ${If} ${AtLeastWin10}
  ${AndIf} ${AtLeastBuild} 14393
    Return
  ${EndIf}
  MessageBox MB_OK|MB_ICONSTOP \
    "${PRODUCT} needs Windows 10 version 1607 or later, or Windows 11.$\r$\n$\r$\nUpdate Windows through Windows Update, then run this setup again." \
    /SD IDOK
  SetErrorLevel 4
  Quit
FunctionEnd

Function .onInit
  Call RefuseOldWindows
  Call RefuseAnotherAccount
  Call WaitUntilNotRunning
FunctionEnd

Function un.onInit
  Call un.RefuseAnotherAccount
  Call un.WaitUntilNotRunning
FunctionEnd

; Whether the file or folder $R0 is the file or folder $R1, however either is spelt (short 8.3
; names, letter case, forward slashes, ".."): their volume and file numbers are the same. $R0 is
; "1" if so, "" if not or either cannot be opened.
Function un.SameFile
  System::Call '*(&i52) p .R2'
  System::Call '*(&i52) p .R3'
  StrCpy $R4 ""
  ; No access asked beyond the file's attributes; folders open with backup semantics.
  System::Call 'kernel32::CreateFileW(w R0, i 0, i 7, p 0, i 3, i 0x02000000, p 0) p .R5'
  System::Call 'kernel32::CreateFileW(w R1, i 0, i 7, p 0, i 3, i 0x02000000, p 0) p .R6'
  ${If} $R5 != -1
  ${AndIf} $R6 != -1
    System::Call 'kernel32::GetFileInformationByHandle(p R5, p R2) i .R7'
    System::Call 'kernel32::GetFileInformationByHandle(p R6, p R3) i .R8'
    ${If} $R7 <> 0
    ${AndIf} $R8 <> 0
      ; BY_HANDLE_FILE_INFORMATION: the volume's serial number is its 8th DWORD, the file's
      ; number its 12th and 13th.
      System::Call '*$R2(i, i, i, i, i, i, i, i .R7, i, i, i, i .R8, i .R9)'
      System::Call '*$R3(i, i, i, i, i, i, i, i .r7, i, i, i, i .r8, i .r9)'
      ${If} $R7 == $7
      ${AndIf} $R8 == $8
      ${AndIf} $R9 == $9
        StrCpy $R4 1
      ${EndIf}
    ${EndIf}
  ${EndIf}
  ${If} $R5 != -1
    System::Call 'kernel32::CloseHandle(p R5)'
  ${EndIf}
  ${If} $R6 != -1
    System::Call 'kernel32::CloseHandle(p R6)'
  ${EndIf}
  System::Free $R2
  System::Free $R3
  StrCpy $R0 $R4
FunctionEnd

; Whether the start-at-login command line $R0 starts a program in the install folder: "1" or "".
Function un.StartsFromInstallFolder
  ExpandEnvStrings $R0 $R0
  ; The program is the quoted part, or the line up to its first space when unquoted.
  StrCpy $R1 $R0 1
  ${If} $R1 == '"'
    StrCpy $R0 $R0 "" 1
    StrCpy $R2 0
    ${Do}
      StrCpy $R1 $R0 1 $R2
      ${IfThen} $R1 == '"' ${|} ${ExitDo} ${|}
      ${IfThen} $R1 == "" ${|} ${ExitDo} ${|}
      IntOp $R2 $R2 + 1
    ${Loop}
    StrCpy $R0 $R0 $R2
  ${ElseIfNot} ${FileExists} "$R0"
    StrCpy $R2 0
    ${Do}
      StrCpy $R1 $R0 1 $R2
      ${IfThen} $R1 == ' ' ${|} ${ExitDo} ${|}
      ${IfThen} $R1 == "" ${|} ${ExitDo} ${|}
      IntOp $R2 $R2 + 1
    ${Loop}
    StrCpy $R0 $R0 $R2
  ${EndIf}
  ; Its folder, in full and with backslashes.
  System::Call 'kernel32::GetFullPathNameW(w R0, i ${NSIS_MAX_STRLEN}, w .R1, p 0) i .R2'
  ${If} $R2 == 0
  ${OrIf} $R2 >= ${NSIS_MAX_STRLEN}
    StrCpy $R0 ""
    Return
  ${EndIf}
  ${GetParent} $R1 $R0
  StrCpy $R1 $INSTDIR
  Call un.SameFile
FunctionEnd

Section "${PRODUCT}"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "/oname=zelo-vay.exe" "${PROGRAM}"
  File "/oname=WebView2Loader.dll" "${LOADER}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "${SHORTCUT}" "$INSTDIR\zelo-vay.exe" "" "$INSTDIR\zelo-vay.exe" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\zelo-vay.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Removes what the installer made, and the start-at-login value with Windows' switch for it when
; it starts a program in this folder (the switch also when no value is left for it). The settings
; file in the roaming folder stays for a later install; the web engine's folder in the local
; folder is a cache the engine makes again, so it goes, once the engine's processes, which may
; outlive the program by a moment, have let go of it.
Section "Uninstall"
  SetShellVarContext current
  ClearErrors
  ReadRegStr $R0 HKCU "${RUN_KEY}" "${PRODUCT}"
  ${If} ${Errors}
    DeleteRegValue HKCU "${APPROVED_KEY}" "${PRODUCT}"
  ${Else}
    Call un.StartsFromInstallFolder
    ${If} $R0 == 1
      DeleteRegValue HKCU "${RUN_KEY}" "${PRODUCT}"
      DeleteRegValue HKCU "${APPROVED_KEY}" "${PRODUCT}"
    ${EndIf}
  ${EndIf}
  Delete "${SHORTCUT}"
  Delete "$INSTDIR\zelo-vay.exe"
  Delete "$INSTDIR\WebView2Loader.dll"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"

  StrCpy $0 0
  ${Do}
    RMDir /r "${ENGINE_DATA}"
    ${IfNot} ${FileExists} "${ENGINE_DATA}\*.*"
      ${ExitDo}
    ${EndIf}
    IntOp $0 $0 + 1
    ${If} $0 >= ${ENGINE_TRIES}
      MessageBox MB_OK|MB_ICONEXCLAMATION \
        "${PRODUCT} is removed, but not its web engine's folder:$\r$\n${ENGINE_DATA}$\r$\n$\r$\nA process of the web engine (Microsoft Edge WebView2) still uses it. The folder holds only data the engine makes again; delete it after the next sign-in." \
        /SD IDOK
      SetErrorLevel 5
      ${ExitDo}
    ${EndIf}
    Sleep 500
  ${Loop}
  RMDir "$LOCALAPPDATA\${IDENTIFIER}"
SectionEnd
