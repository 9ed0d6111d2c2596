; The per-user installer of Zelo Vay: no administrator rights, the program in the user's own
; programs folder, a Start-menu shortcut and an entry in the user's installed-programs list, with
; an uninstaller. /S runs either silently; /D=FOLDER picks another folder.
;
; Built by CMake (cmake/windows_program.cmake), which passes in with -D:
;   VERSION     the program's version, e.g. 1.0.0
;   PROGRAM     zelo-vay.exe as built
;   LOADER      WebView2Loader.dll, which the program loads from its own folder
;   ICON        the application picture as an ICO file
;   OUTFILE     the installer to write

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

!define PRODUCT "Zelo Vay"
; The program's identifier: it names the program's folders and its single-copy mutex.
!define IDENTIFIER "Zelo-Vay"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${IDENTIFIER}"
; Where the program writes start at login (src/app_autostart_windows.h).
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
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

Function .onInit
  Call WaitUntilNotRunning
FunctionEnd

Function un.onInit
  Call un.WaitUntilNotRunning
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

; Removes what the installer made and the start-at-login value when it starts this copy. The
; settings file in the roaming folder stays for a later install; the web engine's folder in the
; local folder is a cache the engine makes again, so it goes.
Section "Uninstall"
  SetShellVarContext current
  ReadRegStr $0 HKCU "${RUN_KEY}" "${PRODUCT}"
  ${If} $0 == '"$INSTDIR\zelo-vay.exe"'
    DeleteRegValue HKCU "${RUN_KEY}" "${PRODUCT}"
  ${EndIf}
  Delete "${SHORTCUT}"
  Delete "$INSTDIR\zelo-vay.exe"
  Delete "$INSTDIR\WebView2Loader.dll"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  RMDir /r "$LOCALAPPDATA\${IDENTIFIER}\WebView2"
  RMDir "$LOCALAPPDATA\${IDENTIFIER}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
