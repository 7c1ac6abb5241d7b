/* Whole-process timer, run inside Wine: repeats a plan of launches ROUNDS times and prints, for
   each timed launch, "name milliseconds exit-code" (from the process start to its exit).
     cronometro ROUNDS PLAN
   PLAN (UTF-8), one launch a line, in the order of a round:
     T name command line     timed
     P command line          not timed (puts the machine back between jobs)
   Each launch starts in the program's own folder; the next starts when it has ended. */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#define MAXIMO 64
struct paso { int timed; char nombre[64]; wchar_t linea[2048]; };

static DWORD Lanzar(wchar_t *linea, double *ms) {
    STARTUPINFOW si = { sizeof si }; PROCESS_INFORMATION pi; LARGE_INTEGER fq, a, b;
    wchar_t copia[2048], carpeta[2048];
    wcscpy(copia, linea);
    /* The folder of the program: the first (quoted) word up to its last backslash. */
    const wchar_t *inicio = linea[0] == L'"' ? linea + 1 : linea;
    const wchar_t *fin = wcschr(inicio, linea[0] == L'"' ? L'"' : L' ');
    size_t n = fin ? (size_t)(fin - inicio) : wcslen(inicio);
    wcsncpy(carpeta, inicio, n); carpeta[n] = 0;
    wchar_t *barra = wcsrchr(carpeta, L'\\');
    if (barra) *barra = 0;
    QueryPerformanceFrequency(&fq);
    QueryPerformanceCounter(&a);
    if (!CreateProcessW(NULL, copia, NULL, NULL, FALSE, 0, NULL, barra ? carpeta : NULL, &si, &pi)) {
        fwprintf(stderr, L"cronometro: cannot start %ls\n", linea);
        exit(1);
    }
    WaitForSingleObject(pi.hProcess, INFINITE);
    QueryPerformanceCounter(&b);
    DWORD codigo = 0;
    GetExitCodeProcess(pi.hProcess, &codigo);
    CloseHandle(pi.hProcess); CloseHandle(pi.hThread);
    *ms = (b.QuadPart - a.QuadPart) * 1000.0 / fq.QuadPart;
    return codigo;
}

int wmain(int argc, wchar_t **argv) {
    if (argc < 3) return 2;
    int rondas = _wtoi(argv[1]);
    FILE *f = _wfopen(argv[2], L"rb");
    if (!f) return 2;
    static struct paso plan[MAXIMO];
    int pasos = 0;
    char linea[4096];
    while (pasos < MAXIMO && fgets(linea, sizeof linea, f)) {
        linea[strcspn(linea, "\r\n")] = 0;
        if (linea[0] != 'T' && linea[0] != 'P') continue;
        struct paso *p = &plan[pasos++];
        char *resto = linea + 2;
        p->timed = linea[0] == 'T';
        if (p->timed) {
            char *espacio = strchr(resto, ' ');
            if (!espacio) return 2;
            *espacio = 0;
            strncpy(p->nombre, resto, sizeof p->nombre - 1);
            resto = espacio + 1;
        }
        MultiByteToWideChar(CP_UTF8, 0, resto, -1, p->linea, 2048);
    }
    fclose(f);
    for (int r = 0; r < rondas; r++)
        for (int i = 0; i < pasos; i++) {
            double ms;
            DWORD codigo = Lanzar(plan[i].linea, &ms);
            if (plan[i].timed) { printf("%s %.2f %lu\n", plan[i].nombre, ms, (unsigned long)codigo); fflush(stdout); }
        }
    return 0;
}
