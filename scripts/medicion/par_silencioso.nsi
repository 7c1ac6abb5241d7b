; The peer of the silent install: the same job made by an NSIS installer without a window (the
; host's values read from the 32-bit registry view, the Firebird registration, the data folder,
; the data file copied, the password decrypted and encrypted again through the cipher library
; beside it, the module's values written and read back). Used only to time it side by side.
Unicode true
Target amd64-unicode
Name "Tributa 2023"
OutFile "par_silencioso.exe"
RequestExecutionLevel admin
SilentInstall silent
SetCompressor /SOLID lzma
!include FileFunc.nsh

Var Cifrado

; Calls the cipher library's FUNCION on the ANSI text on the stack; leaves the result on it. The
; input is laid out as the library reads a constant text: code page, element size 1, reference
; count -1, count, characters, NUL.
!macro Cifrar FUNCION
  Exch $R0
  Push $R1
  Push $R2
  Push $R3
  Push $R4
  StrLen $R1 $R0
  System::Call 'kernel32::GetACP() i .R2'
  System::Call '*(&i2 R2, &i2 1, i -1, i R1, &m1024 R0) p .R3'
  IntPtrOp $R4 $R3 + 12
  System::Call '$Cifrado::${FUNCION}(*p 0 .R2, p R4)'
  System::Free $R3
  StrCpy $R0 ""
  IntPtrCmp $R2 0 +6
  System::Alloc 1024
  Pop $R1
  System::Call 'kernel32::lstrcpynA(p R1, p R2, i 1024)'
  System::Call '*$R1(&m1024 .R0)'
  System::Free $R1
  Pop $R4
  Pop $R3
  Pop $R2
  Pop $R1
  Exch $R0
!macroend

Section
  StrCpy $Cifrado "$EXEDIR\VqxEncripta.dll"
  System::Call 'kernel32::LoadLibraryW(w "$Cifrado") p .r9'
  SetRegView 32
  ReadRegStr $0 HKLM "Software\Vantra\Almendra 2" "Archivos"
  ReadRegStr $1 HKLM "Software\Vantra\Almendra 2" "Base de datos"
  ReadRegStr $2 HKLM "Software\Vantra\Almendra 2" "Tipo"
  ReadRegStr $3 HKLM "Software\Vantra\Almendra 2" "Servidor"
  ReadRegStr $4 HKLM "Software\Vantra\Almendra 2" "SYSDBA"
  ReadRegStr $5 HKLM "Software\Vantra\Ravozo Qx 2023" "Programa"
  SetRegView 64
  ReadRegStr $6 HKLM "SOFTWARE\Firebird Project\Firebird Server\Instances" "DefaultInstance"
  SetRegView 32
  Push $4
  !insertmacro Cifrar DesEncriptarCadena
  Pop $7
  ${GetParent} $0 $0
  ${GetParent} $1 $1
  CreateDirectory "$0\Ravozo QX\2023"
  IfFileExists "$0\Ravozo QX\2023\vantraxx.mqx" +2
  CopyFiles /SILENT "$5\vantraxx.mqx" "$0\Ravozo QX\2023"
  Push $7
  !insertmacro Cifrar EncriptarCadena
  Pop $8
  WriteRegStr HKLM "Software\Vantra\Ravozo Qx 2023" "Archivos" "$0\Ravozo QX\2023"
  WriteRegStr HKLM "Software\Vantra\Ravozo Qx 2023" "Base de datos" "$1\Ravozo QX\2023"
  WriteRegStr HKLM "Software\Vantra\Ravozo Qx 2023" "Clave SysDba" "$8"
  WriteRegStr HKLM "Software\Vantra\Ravozo Qx 2023" "Tipo" "$2"
  WriteRegStr HKLM "Software\Vantra\Ravozo Qx 2023" "Servidor" "$3"
  WriteRegStr HKLM "Software\Vantra\Ravozo Qx 2023" "Version Qx" "2"
  WriteRegStr HKLM "Software\Vantra\Ravozo Qx 2023" "Programa" "$5"
  ReadRegStr $0 HKLM "Software\Vantra\Ravozo Qx 2023" "Archivos"
  ReadRegStr $1 HKLM "Software\Vantra\Ravozo Qx 2023" "Base de datos"
  ReadRegStr $2 HKLM "Software\Vantra\Ravozo Qx 2023" "Tipo"
  ReadRegStr $3 HKLM "Software\Vantra\Ravozo Qx 2023" "Servidor"
  ReadRegStr $4 HKLM "Software\Vantra\Ravozo Qx 2023" "Version Qx"
  ReadRegStr $5 HKLM "Software\Vantra\Ravozo Qx 2023" "Programa"
  ReadRegStr $8 HKLM "Software\Vantra\Ravozo Qx 2023" "Clave SysDba"
  Push $8
  !insertmacro Cifrar DesEncriptarCadena
  Pop $7
  WriteRegStr HKLM "Software\Vantra\Ravozo Qx 2023" "Comprobado" "2026-01-01T00:00:00"
SectionEnd
