; The Windows installer of QuArN Simulator. Built by `make windows-package`:
;   makensis -DVERSION=0.2.0 -DEXE=quarn.exe [-DNET_EXE=quarn-net.exe] -DLICENSE=LICENSE -DICON=quarn.ico
;            -DOUTFILE=quarn-setup.exe -DPUBLISHER=... -DCOPYRIGHT=... -DURL=... quarn-setup.nsi
; Installs for all users under Program Files with one Start-menu shortcut and
; an entry in Apps & features; the uninstaller removes each of these again.
; /S installs or uninstalls silently.
;
; Both are all or nothing. Before changing anything they check every file and
; folder they will replace or remove; when one cannot be changed (the program
; runs, another program holds it open, it is read-only, access is denied)
; they name it and why and ask for Retry / Cancel, and silently they stop
; with exit status 2. Should a removal still fail, they stop there with exit
; status 3, and the Apps & features entry stays for the uninstaller to finish.
; One installation per machine: installing into another folder moves it there.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
; No file dates in the installer: two builds of one commit are the same bytes.
SetDateSave off
; A file that cannot be written stops the installation instead of being
; skipped, which would leave the old and the new version mixed.
AllowSkipFiles off

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"

!define NAME "QuArN Simulator"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\QuArN Simulator"
!define SHORTCUT "$SMPROGRAMS\${NAME}.lnk"
; CreateFileW's access: a file is written or deleted, a folder deleted.
; (Whether files can be made in a folder is no matter of sharing: the
; files themselves tell it.)
!define FILE_ACCESS 0x40010000   ; GENERIC_WRITE | DELETE
!define FOLDER_DELETE 0x00010000 ; DELETE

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

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; The first file or folder that cannot be changed, why, and what the user can do.
Var Problem
Var Advice
; The folder of the installation that an installation elsewhere moves, or empty.
Var Moving

!macro SHARED un
; CheckPath, for $R7 (a path), $R8 (the access wanted) and $R9 (the verb):
; sets Problem and Advice unless the path is not there or opens for that
; access. The open shares everything, so only another program's refusal to
; share stops it; a running program's file is held by Windows itself. A
; read-only file is refused too, and named so: a plain write probe could not
; tell it from a running program.
Function ${un}CheckPath
  System::Call 'kernel32::GetFileAttributesW(w R7) i .R3'
  ${If} $R3 <> -1
    System::Call 'kernel32::CreateFileW(w R7, i R8, i 7, p 0, i 3, i 0x02000000, p 0) p .R4 ?e'
    Pop $R5
    ${If} $R4 = -1
      ${If} $R5 = 32        ; ERROR_SHARING_VIOLATION
      ${OrIf} $R5 = 33      ; ERROR_LOCK_VIOLATION
        ${If} $R7 == "$INSTDIR\quarn.exe"
          StrCpy $Problem "Cannot $R9 $R7: ${NAME} is running, or another program holds it open"
          StrCpy $Advice "Close ${NAME} and any program that uses the file"
        ${Else}
          StrCpy $Problem "Cannot $R9 $R7: another program holds it open"
          StrCpy $Advice "Close the program that uses it"
        ${EndIf}
      ${ElseIf} $R5 = 5     ; ERROR_ACCESS_DENIED
        IntOp $R3 $R3 & 0x11 ; FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY
        ${If} $R3 = 1
          StrCpy $Problem "Cannot $R9 $R7: it is read-only"
          StrCpy $Advice "Clear its read-only attribute (Properties)"
        ${Else}
          StrCpy $Problem "Cannot $R9 $R7: access is denied"
          StrCpy $Advice "Give the administrators full control of it (Properties > Security)"
        ${EndIf}
      ${Else}
        StrCpy $Problem "Cannot $R9 $R7: Windows error $R5"
        StrCpy $Advice "Put that right"
      ${EndIf}
    ${Else}
      System::Call 'kernel32::CloseHandle(p R4)'
    ${EndIf}
  ${EndIf}
FunctionEnd

; WaitUntilChangeable: returns once FindBlocked finds nothing; or, on Cancel
; and in silent mode, stops with exit status 2, nothing changed.
Function ${un}WaitUntilChangeable
  StrCpy $R6 0
  retry:
    StrCpy $Problem ""
    Call ${un}FindBlocked
    StrCmp $Problem "" done
    ; A second's grace first, for holders that let go at once: a virus
    ; scanner, or the uninstaller's launcher that started this copy.
    ${If} $R6 < 5
      IntOp $R6 $R6 + 1
      Sleep 200
      Goto retry
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
      "$Problem.$\n$\n$Advice and press Retry, or press Cancel to stop without changing anything." \
      /SD IDCANCEL IDRETRY retry
    SetErrorLevel 2
    Abort "$Problem; nothing was changed."
  done:
FunctionEnd

; RemoveFolder, for $R7 (a folder) and $R8 (the topmost folder the installer
; made for it, or empty): removes the folder if it is empty, then each parent
; up to $R8 while they are empty; folders that hold anything of the user's
; stay. $R9 is 1 when the folder is empty and still there, else 0.
Function ${un}RemoveFolder
  RMDir "$R7"
  StrCpy $R9 0
  ${If} ${FileExists} "$R7\*.*"
    ${DirState} "$R7" $R3
    ${IfThen} $R3 = 0 ${|} StrCpy $R9 1 ${|}
  ${EndIf}
  ; Only a folder that holds this one: another value is left unused.
  StrLen $R3 $R8
  StrCpy $R4 "$R7" $R3
  StrCpy $R5 "$R7" "" $R3
  StrCpy $R5 $R5 1
  ${If} $R8 != ""
  ${AndIf} $R4 == $R8
  ${AndIf} $R5 == "\"
    ${DoUntil} $R7 == $R8
      ${GetParent} "$R7" $R7
      ${IfThen} $R7 == "" ${|} ${ExitDo} ${|}
      RMDir "$R7"
    ${Loop}
  ${EndIf}
FunctionEnd
!macroend

!macro CHECK PATH ACCESS VERB
  ${If} $Problem == ""
    StrCpy $R7 "${PATH}"
    StrCpy $R8 ${ACCESS}
    StrCpy $R9 "${VERB}"
    Call ${CHECK_PREFIX}CheckPath
  ${EndIf}
!macroend

; The files of an installation in DIR that the installer and uninstaller
; replace or remove.
!macro CHECK_INSTALLATION DIR VERB
  !insertmacro CHECK "${DIR}\quarn.exe" ${FILE_ACCESS} "${VERB}"
  !insertmacro CHECK "${DIR}\LICENSE.txt" ${FILE_ACCESS} "${VERB}"
  !insertmacro CHECK "${DIR}\quarn-net.exe" ${FILE_ACCESS} "${VERB}"
  !insertmacro CHECK "${DIR}\uninstall.exe" ${FILE_ACCESS} "${VERB}"
!macroend

!define CHECK_PREFIX ""
!insertmacro SHARED ""

Function FindBlocked
  !insertmacro CHECK_INSTALLATION "$INSTDIR" "replace"
  !insertmacro CHECK "${SHORTCUT}" ${FILE_ACCESS} "replace"
  ${If} $Moving != ""
    !insertmacro CHECK_INSTALLATION "$Moving" "remove"
    !insertmacro CHECK "$Moving" ${FOLDER_DELETE} "remove"
  ${EndIf}
FunctionEnd

; TopmostMissing DIR: the topmost folder of DIR's path that is not there yet
; (DIR itself, or one of its parents), or empty when DIR is there.
Function TopmostMissing
  Exch $R0
  Push $R1
  StrCpy $R1 ""
  ${DoUntil} ${FileExists} "$R0\*.*"
    StrCpy $R1 $R0
    ${GetParent} "$R0" $R0
    ${IfThen} $R0 == "" ${|} ${ExitDo} ${|}
  ${Loop}
  StrCpy $R0 $R1
  Pop $R1
  Exch $R0
FunctionEnd

Section "Install" SecInstall
  SetShellVarContext all
  ; $0: the recorded installation's folder; $1: the folders it made; $2: the ones this one makes.
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "CreatedFolder"
  StrCpy $Moving ""
  ${If} $0 != ""
  ${AndIf} $0 != $INSTDIR
    ${If} ${FileExists} "$0\quarn.exe"
    ${OrIf} ${FileExists} "$0\uninstall.exe"
    ${OrIf} ${FileExists} "$0\LICENSE.txt"
    ${OrIf} ${FileExists} "$0\quarn-net.exe"
      StrCpy $Moving $0
      MessageBox MB_OKCANCEL|MB_ICONINFORMATION \
        "${NAME} is installed in $Moving.$\n$\nIt moves to $INSTDIR; its files in $Moving are removed." \
        /SD IDOK IDOK moves
      SetErrorLevel 2
      Abort "${NAME} stays in $Moving; nothing was changed."
      moves:
    ${EndIf}
  ${EndIf}
  Call WaitUntilChangeable

  Push "$INSTDIR"
  Call TopmostMissing
  Pop $2
  ${If} $2 == ""
  ${AndIf} $Moving == ""
  ${AndIf} $0 == $INSTDIR
    StrCpy $2 $1
  ${EndIf}
  SetOutPath "$INSTDIR"
  ; The program first: should it fail after all, nothing else has changed.
  File "/oname=quarn.exe" "${EXE}"
  File "/oname=LICENSE.txt" "${LICENSE}"
!ifdef NET_EXE
  File "/oname=quarn-net.exe" "${NET_EXE}"
!endif
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "${SHORTCUT}" "$INSTDIR\quarn.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quarn.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "URLInfoAbout" "${URL}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "CreatedFolder" "$2"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  ; In KiB, as Apps & features reads it: the files of this section.
  SectionGetSize ${SecInstall} $3
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $3
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1

  ; The installation moved: the old folder's files go, and the old folder
  ; with the parents that were made for it, where they are empty.
  ${If} $Moving != ""
    ClearErrors
    Delete "$Moving\quarn.exe"
    Delete "$Moving\LICENSE.txt"
    Delete "$Moving\quarn-net.exe"
    Delete "$Moving\uninstall.exe"
    ${If} ${Errors}
    ${OrIf} ${FileExists} "$Moving\quarn.exe"
    ${OrIf} ${FileExists} "$Moving\LICENSE.txt"
    ${OrIf} ${FileExists} "$Moving\quarn-net.exe"
    ${OrIf} ${FileExists} "$Moving\uninstall.exe"
      SetErrorLevel 3
      DetailPrint "Could not remove every file of $Moving; remove them yourself."
    ${EndIf}
    StrCpy $R7 "$Moving"
    StrCpy $R8 "$1"
    Call RemoveFolder
    ${If} $R9 = 1
      SetErrorLevel 3
      DetailPrint "Could not remove the folder $Moving; remove it yourself."
    ${EndIf}
  ${EndIf}
SectionEnd

!undef CHECK_PREFIX
!define CHECK_PREFIX "un."
!insertmacro SHARED "un."

; The uninstaller runs in place (_?=) when a caller waits for it; its own
; file cannot go then, nor the folder: the caller removes them.
Var InPlace
; The Apps & features entry and the shortcut are this folder's (1), or
; another installation's (0), which stay.
Var Owned

Function un.FindBlocked
  !insertmacro CHECK "$INSTDIR\quarn.exe" ${FILE_ACCESS} "remove"
  !insertmacro CHECK "$INSTDIR\LICENSE.txt" ${FILE_ACCESS} "remove"
  !insertmacro CHECK "$INSTDIR\quarn-net.exe" ${FILE_ACCESS} "remove"
  ${If} $InPlace = 0
    !insertmacro CHECK "$INSTDIR\uninstall.exe" ${FILE_ACCESS} "remove"
    !insertmacro CHECK "$INSTDIR" ${FOLDER_DELETE} "remove"
  ${EndIf}
  ${If} $Owned = 1
    !insertmacro CHECK "${SHORTCUT}" ${FILE_ACCESS} "remove"
  ${EndIf}
FunctionEnd

; UN_DELETE FILE: removes FILE, or stops with exit status 3 and the entry kept.
; A file still there counts as a failure too: a deletion can be granted and
; yet not happen (wine grants it in a folder the user may not write).
!macro UN_DELETE FILE
  ClearErrors
  Delete "${FILE}"
  ${If} ${Errors}
  ${OrIf} ${FileExists} "${FILE}"
    SetErrorLevel 3
    Abort "Could not remove ${FILE}; the rest stays. Uninstall again from Apps & features."
  ${EndIf}
!macroend

; Only what the installer put there: a folder the user chose is not emptied
; of files of their own, and is left when they are there.
Section "Uninstall"
  SetShellVarContext all
  ; Not in the folder that is to go.
  SetOutPath "$TEMP"
  StrCpy $InPlace 0
  ${If} $EXEPATH == "$INSTDIR\uninstall.exe"
    StrCpy $InPlace 1
  ${EndIf}
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "CreatedFolder"
  StrCpy $Owned 0
  ${If} $0 == ""
  ${OrIf} $0 == $INSTDIR
    StrCpy $Owned 1
  ${Else}
    StrCpy $1 ""
    DetailPrint "The shortcut and the Apps & features entry are those of $0; they stay."
  ${EndIf}
  Call un.WaitUntilChangeable

  ; The program first: should it still be held, nothing else goes.
  !insertmacro UN_DELETE "$INSTDIR\quarn.exe"
  !insertmacro UN_DELETE "$INSTDIR\LICENSE.txt"
  !insertmacro UN_DELETE "$INSTDIR\quarn-net.exe"
  ${If} $InPlace = 0
    !insertmacro UN_DELETE "$INSTDIR\uninstall.exe"
    StrCpy $R7 "$INSTDIR"
    StrCpy $R8 "$1"
    Call un.RemoveFolder
    ${If} $R9 = 1
      SetErrorLevel 3
      DetailPrint "Could not remove the folder $INSTDIR; remove it yourself."
    ${EndIf}
  ${EndIf}
  ${If} $Owned = 1
    Delete "${SHORTCUT}"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ${EndIf}
SectionEnd
