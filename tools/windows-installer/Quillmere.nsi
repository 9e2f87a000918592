; The Windows installer: the VST3 plug-in, the standalone program, the command-line renderer and
; the factory presets, each a component, with an uninstaller that Windows lists and that removes
; exactly what was installed. makensis is given the build's files as defines:
;   VERSION, LICENSE, VST3 (the bundle folder), STANDALONE, RENDERER, PRESETS (the folder of
;   .vstpreset files), OUTFILE
; A 64-bit installer, like everything it installs; it also runs where wine has no 32-bit part.
Target amd64-unicode
!include "MUI2.nsh"
!include "FileFunc.nsh"

!define PRODUCT "Quillmere"
!define VENDOR "Tallowbark Industries"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
; Where VST3 hosts look for factory presets on Windows: the shared "VST3 Presets" folder of
; ProgramData. A user's own presets go to the Documents folder, which the installer never touches.
!define PRESET_DIR "$COMMONPROGRAMDATA\VST3 Presets\${VENDOR}\${PRODUCT}"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
; The three programs share most of their bytes (the engine, the framework, the artwork): a
; dictionary larger than any one of them lets the solid archive hold those bytes once.
SetCompressorDictSize 64

!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Function un.onInit
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Section "VST3 plug-in" SecVst3
    SetOutPath "$COMMONFILES64\VST3"
    File /r "${VST3}"
SectionEnd

Section "Standalone program" SecStandalone
    SetOutPath "$INSTDIR"
    File "${STANDALONE}"
    CreateDirectory "$SMPROGRAMS\${PRODUCT}"
    CreateShortcut "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk" "$INSTDIR\${PRODUCT}.exe"
SectionEnd

Section "Command-line renderer" SecRenderer
    SetOutPath "$INSTDIR"
    File "${RENDERER}"
SectionEnd

Section "Factory presets" SecPresets
    SetOutPath "${PRESET_DIR}"
    File "${PRESETS}\*.vstpreset"
SectionEnd

; Always: the uninstaller, its shortcut and its entry in Windows' list of programs.
Section "-Uninstaller"
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\Uninstall.exe"
    CreateDirectory "$SMPROGRAMS\${PRODUCT}"
    CreateShortcut "$SMPROGRAMS\${PRODUCT}\Uninstall ${PRODUCT}.lnk" "$INSTDIR\Uninstall.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${VENDOR}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

LangString DESC_Vst3 ${LANG_ENGLISH} "The plug-in, for VST3 hosts (Common Files\VST3)."
LangString DESC_Standalone ${LANG_ENGLISH} "Quillmere as a program of its own, with a Start-menu shortcut."
LangString DESC_Renderer ${LANG_ENGLISH} "quillmere-render, which runs Quillmere over sound files."
LangString DESC_Presets ${LANG_ENGLISH} "The factory presets, where VST3 hosts find them."
!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
    !insertmacro MUI_DESCRIPTION_TEXT ${SecVst3} $(DESC_Vst3)
    !insertmacro MUI_DESCRIPTION_TEXT ${SecStandalone} $(DESC_Standalone)
    !insertmacro MUI_DESCRIPTION_TEXT ${SecRenderer} $(DESC_Renderer)
    !insertmacro MUI_DESCRIPTION_TEXT ${SecPresets} $(DESC_Presets)
!insertmacro MUI_FUNCTION_DESCRIPTION_END

; Exactly what the sections install: the factory presets by name, so that a user's own presets in
; the same folder stay, and the folders (the shared VST3 ones too) only when they are left empty.
Section "Uninstall"
    RMDir /r "$COMMONFILES64\VST3\${PRODUCT}.vst3"
    RMDir "$COMMONFILES64\VST3"
    Delete "$INSTDIR\${PRODUCT}.exe"
    Delete "$INSTDIR\quillmere-render.exe"
    !include "${PRESET_LIST}"
    RMDir "${PRESET_DIR}"
    RMDir "$COMMONPROGRAMDATA\VST3 Presets\${VENDOR}"
    RMDir "$COMMONPROGRAMDATA\VST3 Presets"
    Delete "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk"
    Delete "$SMPROGRAMS\${PRODUCT}\Uninstall ${PRODUCT}.lnk"
    RMDir "$SMPROGRAMS\${PRODUCT}"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
SectionEnd
