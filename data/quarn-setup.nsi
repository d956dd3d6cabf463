; The Windows installer of QuArN Simulator. Built by `make windows-package`:
;   makensis -DVERSION=0.2.0 -DEXE=quarn.exe [-DNET_EXE=quarn-net.exe] -DLICENSE=LICENSE -DOUTFILE=quarn-setup.exe
;            -DPUBLISHER=... -DCOPYRIGHT=... -DURL=... quarn-setup.nsi
; Installs for all users under Program Files with one Start-menu shortcut and
; an entry in Apps & features; the uninstaller removes each of these again.
; /S installs or uninstalls silently. Neither changes anything while the
; installed quarn.exe runs: they ask for it to be closed (Retry / Cancel),
; and silently they stop with exit status 2.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
; No file dates in the installer: two builds of one commit are the same bytes.
SetDateSave off
; A file that cannot be written stops the installation instead of being
; skipped, which would leave the old and the new version mixed.
AllowSkipFiles off

!include "MUI2.nsh"

!define NAME "QuArN Simulator"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\QuArN Simulator"

Name "${NAME}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${NAME}"
; A reinstall or an upgrade goes where the last installation went.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
ManifestDPIAware true

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${NAME}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "FileDescription" "${NAME} Setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "${COPYRIGHT}"

!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Waits until the installed quarn.exe is not running, or aborts. Windows
; (and wine) refuse to open a running program's file for writing, which is
; exactly what would leave files behind or mixed; it also finds a copy that
; another user runs or that shows no window yet, which a search for the
; main window by class or title would miss (every wx program has the same
; class, and an Explorer window on the folder has the same title).
; Renaming is no test: Windows lets a running program be renamed.
!macro CLOSE_RUNNING_PROGRAM un
Function ${un}CloseRunningProgram
  retry:
    IfFileExists "$INSTDIR\quarn.exe" 0 done
    ClearErrors
    ; "a" opens without truncating or creating, and writes nothing.
    FileOpen $0 "$INSTDIR\quarn.exe" a
    IfErrors running
    FileClose $0
    Goto done
  running:
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
      "${NAME} is running ($INSTDIR\quarn.exe).$\n$\nClose it and press Retry, or press Cancel to stop without changing anything." \
      /SD IDCANCEL IDRETRY retry
    DetailPrint "${NAME} is running; nothing was changed."
    SetErrorLevel 2
    Abort "${NAME} is running; nothing was changed."
  done:
FunctionEnd
!macroend
!insertmacro CLOSE_RUNNING_PROGRAM ""
!insertmacro CLOSE_RUNNING_PROGRAM "un."

Section "Install" SecInstall
  SetShellVarContext all
  Call CloseRunningProgram
  SetOutPath "$INSTDIR"
  ; The program first: should it fail after all, nothing else has changed.
  File "/oname=quarn.exe" "${EXE}"
  File "/oname=LICENSE.txt" "${LICENSE}"
!ifdef NET_EXE
  File "/oname=quarn-net.exe" "${NET_EXE}"
!endif
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\quarn.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quarn.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "URLInfoAbout" "${URL}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  ; In KiB, as Apps & features reads it: the files of this section.
  SectionGetSize ${SecInstall} $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Only what the installer put there: a folder the user chose is not emptied
; of files of their own, and is left when they are there.
Section "Uninstall"
  SetShellVarContext all
  Call un.CloseRunningProgram
  ; The program first: should it still be held, nothing else goes.
  ClearErrors
  Delete "$INSTDIR\quarn.exe"
  IfErrors 0 +3
    SetErrorLevel 2
    Abort "Could not remove $INSTDIR\quarn.exe; nothing was changed."
  Delete "$SMPROGRAMS\${NAME}.lnk"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\quarn-net.exe"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
