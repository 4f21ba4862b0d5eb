; The Windows installer of the Tarvenix launcher: for the current user only,
; with no administrator rights, in %LOCALAPPDATA%\Programs\Tarvenix.
; makensis gets PROGRAM, LOADER, NOTICES (a folder), VERSION and OUTFILE.
Unicode true
Target amd64-unicode
ManifestDPIAware true

!include "MUI2.nsh"
!include "LogicLib.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tarvenix"
; Where the Evergreen WebView2 runtime keeps its version ("pv"), for the
; machine or for the user.
!define WEBVIEW2_CLIENT "Microsoft\EdgeUpdate\Clients\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"

Name "Tarvenix"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\Tarvenix"
SetCompressor /SOLID lzma
BrandingText "Tarvenix ${VERSION}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1046 "ProductName" "Tarvenix"
VIAddVersionKey /LANG=1046 "FileDescription" "Instalador do Tarvenix"
VIAddVersionKey /LANG=1046 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1046 "CompanyName" "Tarvenix"
VIAddVersionKey /LANG=1046 "LegalCopyright" "Tarvenix"

!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "PortugueseBR"

Function .onInit
  SetShellVarContext current
FunctionEnd

Function un.onInit
  SetShellVarContext current
FunctionEnd

; The page needs the runtime; without it the program offers the default
; browser, and the user is told now what to install.
Function WarnWithoutWebView2
  ReadRegStr $0 HKLM "SOFTWARE\WOW6432Node\${WEBVIEW2_CLIENT}" "pv"
  ${If} $0 == ""
  ${OrIf} $0 == "0.0.0.0"
    ReadRegStr $0 HKLM "SOFTWARE\${WEBVIEW2_CLIENT}" "pv"
  ${EndIf}
  ${If} $0 == ""
  ${OrIf} $0 == "0.0.0.0"
    ReadRegStr $0 HKCU "Software\${WEBVIEW2_CLIENT}" "pv"
  ${EndIf}
  ${If} $0 == ""
  ${OrIf} $0 == "0.0.0.0"
    DetailPrint "O Microsoft Edge WebView2 Runtime não está instalado."
    MessageBox MB_OK|MB_ICONEXCLAMATION "O Tarvenix foi instalado, mas este computador não tem o Microsoft Edge WebView2 Runtime, necessário para mostrar o atendimento na janela do programa. Até que ele seja instalado (pela Microsoft ou pela equipe de TI), o atendimento é aberto no navegador padrão." /SD IDOK
  ${EndIf}
FunctionEnd

Section "Tarvenix"
  SetOutPath "$INSTDIR"
  File "${PROGRAM}"
  File "${LOADER}"
  SetOutPath "$INSTDIR\licencas"
  File /r "${NOTICES}\*.*"
  WriteUninstaller "$INSTDIR\Desinstalar.exe"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Tarvenix"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Tarvenix"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\PTarveNixApp.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Desinstalar.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Desinstalar.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  Call WarnWithoutWebView2
SectionEnd

; Only what the installer and the program put there goes: a folder the user
; chose may hold files of their own.
Section "Uninstall"
  Delete "$INSTDIR\PTarveNixApp.exe"
  Delete "$INSTDIR\WebView2Loader.dll"
  RMDir /r "$INSTDIR\licencas"
  ; What the program writes beside itself: the engine's data, the
  ; screenshots and logs, the tools' path files and the log switch.
  RMDir /r "$INSTDIR\engine_chrome"
  RMDir /r "$INSTDIR\temp"
  Delete "$INSTDIR\pathtightvnc.txt"
  Delete "$INSTDIR\pathvnc.txt"
  Delete "$INSTDIR\pathanydesk.txt"
  Delete "$INSTDIR\logvnc.txt"
  Delete "$INSTDIR\loganydesk.txt"
  Delete "$INSTDIR\logar_Tarvenix"
  Delete "$INSTDIR\Desinstalar.exe"
  RMDir "$INSTDIR"
  ; The user's own folder of the program, used when its folder was closed.
  RMDir /r "$LOCALAPPDATA\Tarvenix"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
