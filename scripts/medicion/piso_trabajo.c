/* The floor of the jobs without a window: the registry reads and writes, the folder, the file copy
   and the cipher calls of a silent install, of its check and of its uninstall, made with plain
   Win32 calls and no checks, by a program of the same toolchain. A log file is written as the
   installer writes one.
     piso_trabajo /INSTALAR LOG | /COMPROBAR LOG | /DESINSTALAR LOG | /REINICIAR
   /REINICIAR (not timed) puts the machine back as before an install: the module's values but
   "Programa" gone, the data file gone. */
#include <windows.h>
#include <stdio.h>
#include <string.h>
#include <wchar.h>

/* Selects the 32-bit view of the registry whatever the program's own bitness. HOST and MODULO are
   opened with it everywhere; an open without it could reach a different key of the same name.
   FIREBIRD is read in the 64-bit view instead. */
#define VISTA32 (KEY_WOW64_32KEY)
static const wchar_t *HOST = L"Software\\Vantra\\Almendra 2";
static const wchar_t *MODULO = L"Software\\Vantra\\Ravozo Qx 2023";
static const wchar_t *FIREBIRD = L"SOFTWARE\\Firebird Project\\Firebird Server\\Instances";
/* The order matters: the read-back in /INSTALAR stops before the last entry, so "Comprobado" must
   stay last. "Programa" is absent because the deletion loop runs over this list and the next
   install needs that value to find the file it copies. */
static const wchar_t *VALORES[] = {L"Archivos", L"Base de datos", L"Clave SysDba", L"Tipo",
                                   L"Servidor", L"Version Qx", L"Comprobado"};

typedef void (*Cadena)(char **resultado, const char *texto);
/* Filled by Cargar, which has to run before Llamar is given either of them. */
static Cadena encriptar, desencriptar;

static void Cargar(void) {
    wchar_t ruta[MAX_PATH];
    /* The loop steps back to just after the last backslash, where the library's name is then
       written: "C:\a\piso.exe" has length 13, n ends at 5, and the path becomes
       "C:\a\VqxEncripta.dll". */
    DWORD n = GetModuleFileNameW(NULL, ruta, MAX_PATH);
    while (n && ruta[n - 1] != L'\\') n--;
    wcscpy(ruta + n, L"VqxEncripta.dll");
    /* These flags need a full path. They limit the search for the library's own dependencies to
       its folder and the system folder, leaving out the current directory and PATH. */
    HMODULE m = LoadLibraryExW(ruta, NULL, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    encriptar = (Cadena)(void *)GetProcAddress(m, "EncriptarCadena");
    desencriptar = (Cadena)(void *)GetProcAddress(m, "DesEncriptarCadena");
}

/* One call into the library, the input laid out as its constant texts are. */
static void Llamar(Cadena f, const char *texto, char *salida) {
    /* A 12-byte header followed by the text: code page at 0, element size at 2, -1 at 4, byte
       count at 8. The text and its terminating zero must fit in 1024 bytes. Being static, the
       block is shared by all calls. */
    static char bloque[12 + 1024];
    int cuenta = (int)strlen(texto), menos = -1;
    unsigned short pagina = (unsigned short)GetACP(), elemento = 1;
    /* Clears what a longer earlier text left behind, which also puts the terminating zero after
       the new one. */
    memset(bloque, 0, sizeof bloque);
    memcpy(bloque, &pagina, 2); memcpy(bloque + 2, &elemento, 2);
    memcpy(bloque + 4, &menos, 4); memcpy(bloque + 8, &cuenta, 4);
    memcpy(bloque + 12, texto, (size_t)cuenta);
    char *r = NULL;
    /* The library is given a pointer to the text, past the header; an empty text is passed as a
       null pointer. */
    f(&r, cuenta ? bloque + 12 : NULL);
    int largo = 0;
    /* The result has the same layout, so its byte count sits in the 4 bytes before the text. A
       null result keeps the count at 0 and gives an empty `salida`. */
    if (r) memcpy(&largo, r - 4, 4);
    memcpy(salida, r ? r : "", (size_t)largo); salida[largo] = 0;
}

static HKEY Abrir(HKEY raiz, const wchar_t *ruta, REGSAM acceso) {
    HKEY k = NULL;
    RegOpenKeyExW(raiz, ruta, 0, acceso, &k);
    return k;
}
static void Leer(HKEY k, const wchar_t *nombre, wchar_t *valor) {
    DWORD tipo = 0, bytes = 1024 * sizeof(wchar_t);
    /* Emptied first, so that an absent value reads as "" and not as what the buffer held before.
       `valor` must have room for 1024 characters, the size told to the system. */
    valor[0] = 0;
    RegQueryValueExW(k, nombre, NULL, &tipo, (BYTE *)valor, &bytes);
}
static void Escribir(HKEY k, const wchar_t *nombre, const wchar_t *valor) {
    /* The size is in bytes and includes the terminator: "2" is stored as (1 + 1) * 2 = 4 bytes. */
    RegSetValueExW(k, nombre, 0, REG_SZ, (const BYTE *)valor, (DWORD)(wcslen(valor) + 1) * sizeof(wchar_t));
}
static void Anotar(HANDLE log, const char *texto) {
    DWORD escritos;
    WriteFile(log, texto, (DWORD)strlen(texto), &escritos, NULL);
    WriteFile(log, "\r\n", 2, &escritos, NULL);
}
/* Cuts the path in place at its last backslash: "D:\Datos\Host" becomes "D:\Datos". A path without
   one is left alone. */
static void Padre(wchar_t *ruta) { wchar_t *p = wcsrchr(ruta, L'\\'); if (p) *p = 0; }

int wmain(int argc, wchar_t **argv) {
    if (argc < 2) return 2;
    /* The log is optional. No argument and a failed creation both leave INVALID_HANDLE_VALUE,
       which is tested before each use. */
    HANDLE log = argc > 2 ? CreateFileW(argv[2], GENERIC_WRITE, FILE_SHARE_READ, NULL, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, NULL) : INVALID_HANDLE_VALUE;
    /* The three bytes are the UTF-8 byte order mark, so they have to be the first thing written. */
    if (log != INVALID_HANDLE_VALUE) Anotar(log, "\xEF\xBB\xBFpiso");
    wchar_t archivos[1024], base[1024], tipo[1024], servidor[1024], sysdba[1024], programa[1024];
    wchar_t instancia[1024], carpeta[1024], origen[1024], destino[1024];
    char ansi[1024], claro[1024], cifrada[1024];
    HKEY modulo;
    if (wcscmp(argv[1], L"/REINICIAR") == 0 || wcscmp(argv[1], L"/DESINSTALAR") == 0) {
        modulo = Abrir(HKEY_LOCAL_MACHINE, MODULO, KEY_READ | KEY_SET_VALUE | VISTA32);
        /* Deleting a value that is not there only returns an error code, which is ignored, so this
           can run on a machine already reset. */
        for (size_t i = 0; i < sizeof VALORES / sizeof VALORES[0]; i++) RegDeleteValueW(modulo, VALORES[i]);
        if (wcscmp(argv[1], L"/REINICIAR") == 0) {
            HKEY host = Abrir(HKEY_LOCAL_MACHINE, HOST, KEY_READ | VISTA32);
            Leer(host, L"Archivos", archivos);
            Padre(archivos);
            /* Must name the same file that /INSTALAR builds as `destino`; otherwise the old copy
               would stay and the next install would not copy. */
            swprintf(destino, 1024, L"%ls\\Ravozo QX\\2023\\vantraxx.mqx", archivos);
            DeleteFileW(destino);
            RegCloseKey(host);
        } else if (log != INVALID_HANDLE_VALUE) {
            Anotar(log, "desinstalado");
        }
        RegCloseKey(modulo);
    } else if (wcscmp(argv[1], L"/INSTALAR") == 0) {
        Cargar();
        HKEY host = Abrir(HKEY_LOCAL_MACHINE, HOST, KEY_READ | VISTA32);
        Leer(host, L"Archivos", archivos); Leer(host, L"Base de datos", base);
        Leer(host, L"Tipo", tipo); Leer(host, L"Servidor", servidor); Leer(host, L"SYSDBA", sysdba);
        RegCloseKey(host);
        HKEY fb = Abrir(HKEY_LOCAL_MACHINE, FIREBIRD, KEY_READ | KEY_WOW64_64KEY);
        Leer(fb, L"DefaultInstance", instancia);
        RegCloseKey(fb);
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, MODULO, 0, NULL, 0, KEY_READ | KEY_WRITE | VISTA32, NULL, &modulo, NULL);
        Leer(modulo, L"Programa", programa);
        /* Length -1 converts the terminator too, which Llamar needs for its strlen. */
        WideCharToMultiByte(CP_ACP, 0, sysdba, -1, ansi, sizeof ansi, NULL, NULL);
        Llamar(desencriptar, ansi, claro);
        /* The module's folders go beside the host's, not inside: with `archivos` at
           "D:\Datos\Host", `carpeta` ends as "D:\Datos\Ravozo QX\2023". */
        Padre(archivos); Padre(base);
        swprintf(carpeta, 1024, L"%ls\\Ravozo QX", archivos);
        /* CreateDirectoryW makes one level at a time, so the parent comes first. If a folder
           exists the call just fails and the work goes on. */
        CreateDirectoryW(carpeta, NULL);
        wcscat(carpeta, L"\\2023");
        CreateDirectoryW(carpeta, NULL);
        swprintf(origen, 1024, L"%ls\\vantraxx.mqx", programa);
        swprintf(destino, 1024, L"%ls\\vantraxx.mqx", carpeta);
        /* TRUE refuses to overwrite, so an existing data file is kept. An install run again
           without /REINICIAR in between therefore skips the cost of the copy. */
        CopyFileW(origen, destino, TRUE);
        Llamar(encriptar, claro, cifrada);
        wchar_t amplia[1024], bd[1024];
        MultiByteToWideChar(CP_ACP, 0, cifrada, -1, amplia, 1024);
        /* Only written to the registry; no folder is created for it. */
        swprintf(bd, 1024, L"%ls\\Ravozo QX\\2023", base);
        Escribir(modulo, L"Archivos", carpeta); Escribir(modulo, L"Base de datos", bd);
        Escribir(modulo, L"Clave SysDba", amplia); Escribir(modulo, L"Tipo", tipo);
        Escribir(modulo, L"Servidor", servidor); Escribir(modulo, L"Version Qx", L"2");
        Escribir(modulo, L"Programa", programa);
        /* Read back, the password decrypted, then the date of the check. */
        wchar_t valor[1024];
        /* The i + 1 leaves out the last name, "Comprobado", which is written only after this
           read-back. */
        for (size_t i = 0; i + 1 < sizeof VALORES / sizeof VALORES[0]; i++) Leer(modulo, VALORES[i], valor);
        Llamar(desencriptar, cifrada, claro);
        Escribir(modulo, L"Comprobado", L"2026-01-01T00:00:00");
        RegCloseKey(modulo);
        if (log != INVALID_HANDLE_VALUE) Anotar(log, "instalado");
    } else if (wcscmp(argv[1], L"/COMPROBAR") == 0) {
        Cargar();
        HKEY host = Abrir(HKEY_LOCAL_MACHINE, HOST, KEY_READ | VISTA32);
        Leer(host, L"Archivos", archivos); Leer(host, L"SYSDBA", sysdba);
        RegCloseKey(host);
        HKEY fb = Abrir(HKEY_LOCAL_MACHINE, FIREBIRD, KEY_READ | KEY_WOW64_64KEY);
        Leer(fb, L"DefaultInstance", instancia);
        RegCloseKey(fb);
        modulo = Abrir(HKEY_LOCAL_MACHINE, MODULO, KEY_READ | VISTA32);
        wchar_t valor[1024];
        for (size_t i = 0; i < sizeof VALORES / sizeof VALORES[0]; i++) Leer(modulo, VALORES[i], valor);
        Leer(modulo, L"Archivos", carpeta);
        /* Replaces the host's password read above with the module's own, so the decryption below
           works on what the install stored. */
        Leer(modulo, L"Clave SysDba", sysdba);
        RegCloseKey(modulo);
        WideCharToMultiByte(CP_ACP, 0, sysdba, -1, ansi, sizeof ansi, NULL, NULL);
        Llamar(desencriptar, ansi, claro);
        swprintf(destino, 1024, L"%ls\\vantraxx.mqx", carpeta);
        GetFileAttributesW(carpeta); GetFileAttributesW(destino);
        if (log != INVALID_HANDLE_VALUE) Anotar(log, "comprobado");
    }
    if (log != INVALID_HANDLE_VALUE) CloseHandle(log);
    return 0;
}
