; The installer of Tesrin Wyrel for Windows: a per-user install (no administrator), a Start
; menu entry, .twm profiles and .ws scripts opening in the desktop program, and an uninstaller
; that leaves nothing behind. scripts/build-windows makes it with makensis, defining
; VERSION, PORTABLE (the portable folder), FILES (the File lines), REMOVE (the Delete lines)
; and OUTFILE.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!define PRODUCT "Tesrin Wyrel"
!define REGKEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\TesrinWyrel"
Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "Software\${PRODUCT}" "InstallDir"
Icon "${PORTABLE}\tesrin-wyrel.ico"
UninstallIcon "${PORTABLE}\tesrin-wyrel.ico"
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "FileDescription" "${PRODUCT} installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "CompanyName" "${PRODUCT}"
VIAddVersionKey "LegalCopyright" "Tesrin Wyrel developers"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; A file type opens in the desktop program; what another program had for it is kept, so that
; the uninstaller can give it back.
!macro Associate EXT CLASS DESCRIPTION
  ReadRegStr $0 HKCU "Software\Classes\${EXT}" ""
  StrCmp $0 "${CLASS}" +2
  WriteRegStr HKCU "Software\Classes\${EXT}" "TesrinWyrel.Previous" "$0"
  WriteRegStr HKCU "Software\Classes\${EXT}" "" "${CLASS}"
  WriteRegStr HKCU "Software\Classes\${CLASS}" "" "${DESCRIPTION}"
  WriteRegStr HKCU "Software\Classes\${CLASS}\DefaultIcon" "" "$INSTDIR\tesrin-wyrel.exe,0"
  WriteRegStr HKCU "Software\Classes\${CLASS}\shell\open\command" "" '"$INSTDIR\tesrin-wyrel.exe" "%1"'
!macroend

; $R0 the extension, $R1 our class: the type goes back to what it was before the install.
Function un.Dissociate
  DeleteRegKey HKCU "Software\Classes\$R1"
  ReadRegStr $0 HKCU "Software\Classes\$R0" ""
  StrCmp $0 $R1 0 done
  ReadRegStr $1 HKCU "Software\Classes\$R0" "TesrinWyrel.Previous"
  DeleteRegValue HKCU "Software\Classes\$R0" "TesrinWyrel.Previous"
  StrCmp $1 "" 0 restore
  DeleteRegValue HKCU "Software\Classes\$R0" ""
  DeleteRegKey /ifempty HKCU "Software\Classes\$R0"
  Goto done
restore:
  WriteRegStr HKCU "Software\Classes\$R0" "" $1
done:
FunctionEnd

!macro Dissociate EXT CLASS
  StrCpy $R0 "${EXT}"
  StrCpy $R1 "${CLASS}"
  Call un.Dissociate
!macroend

; The uninstaller may remove the whole folder: only an empty folder, or one holding an earlier
; install, is taken.
Function .onVerifyInstDir
  IfFileExists "$INSTDIR\tesrin-wyrel.exe" accept
  FindFirst $0 $1 "$INSTDIR\*.*"
next:
  StrCmp $1 "" empty
  StrCmp $1 "." skip
  StrCmp $1 ".." skip
  FindClose $0
  Abort
skip:
  FindNext $0 $1
  Goto next
empty:
  FindClose $0
accept:
FunctionEnd

Section "Install"
  SetShellVarContext current
  !include "${FILES}"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  WriteRegStr HKCU "Software\${PRODUCT}" "InstallDir" "$INSTDIR"

  CreateDirectory "$SMPROGRAMS\${PRODUCT}"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk" "$INSTDIR\tesrin-wyrel.exe" "" "$INSTDIR\tesrin-wyrel.exe" 0
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\Uninstall ${PRODUCT}.lnk" "$INSTDIR\Uninstall.exe"

  !insertmacro Associate ".twm" "TesrinWyrel.Profile" "Tesrin Wyrel bot profile"
  !insertmacro Associate ".ws" "TesrinWyrel.Script" "WyrelSpeak script"

  WriteRegStr HKCU "${REGKEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${REGKEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${REGKEY}" "Publisher" "Tesrin Wyrel developers"
  WriteRegStr HKCU "${REGKEY}" "DisplayIcon" "$INSTDIR\tesrin-wyrel.exe,0"
  WriteRegStr HKCU "${REGKEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${REGKEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${REGKEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${REGKEY}" "NoModify" 1
  WriteRegDWORD HKCU "${REGKEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\Uninstall ${PRODUCT}.lnk"
  RMDir "$SMPROGRAMS\${PRODUCT}"
  !insertmacro Dissociate ".twm" "TesrinWyrel.Profile"
  !insertmacro Dissociate ".ws" "TesrinWyrel.Script"
  DeleteRegKey HKCU "${REGKEY}"
  DeleteRegKey HKCU "Software\${PRODUCT}"

  ; The program folder is also where the bots keep what they write (the settings file, data
  ; files); the per-user folder holds the desktop's choices and session logs. Asked first,
  ; removed whole when told yes (and in a silent uninstall); otherwise only what was installed.
  MessageBox MB_YESNO|MB_ICONQUESTION "Also remove the settings and the files your bots wrote in $INSTDIR and in $APPDATA\${PRODUCT}?" /SD IDYES IDNO keep
  RMDir /r "$APPDATA\${PRODUCT}"
  RMDir /r "$LOCALAPPDATA\${PRODUCT}"
  RMDir /r "$INSTDIR"
  Goto done
keep:
  !include "${REMOVE}"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
done:
SectionEnd
