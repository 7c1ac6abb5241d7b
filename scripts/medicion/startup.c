/* Start-to-window timer, run inside Wine: starts COMMAND, polls until a visible top-level window
   titled TITLE belongs to it, prints the milliseconds, closes it. Repeats N times; prints the median.
   startup N TITLE [--painted X Y] COMMAND...
   --painted: also wait until the screen pixel at client point (X, Y) has a colour (neither white
   nor black), i.e. the window's picture is painted, not just mapped.
   Marks each launch and each shown window on stderr, to cut a loader trace (WINEDEBUG=+loaddll)
   down to what a program loads before its window shows. */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>
struct f { const wchar_t *t; DWORD pid; HWND h; };
static BOOL CALLBACK cb(HWND h, LPARAM lp) {
    struct f *x = (struct f *)lp; wchar_t s[512]; DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    if (!IsWindowVisible(h)) return TRUE;
    GetWindowTextW(h, s, 512);
    if (wcscmp(s, x->t) == 0) { x->h = h; x->pid = pid; return FALSE; }
    return TRUE;
}
static int cmp(const void *a, const void *b) { double d = *(double *)a - *(double *)b; return d < 0 ? -1 : d > 0; }
int wmain(int argc, wchar_t **argv) {
    if (argc < 4) return 2;
    int n = _wtoi(argv[1]); double ms[100];
    int first = 3, px = -1, py = -1;
    if (wcscmp(argv[3], L"--painted") == 0 && argc >= 7) { px = _wtoi(argv[4]); py = _wtoi(argv[5]); first = 6; }
    wchar_t cmd[4096] = L"";
    for (int i = first; i < argc; i++) { wcscat(cmd, L"\""); wcscat(cmd, argv[i]); wcscat(cmd, L"\" "); }
    LARGE_INTEGER fq; QueryPerformanceFrequency(&fq);
    for (int r = 0; r < n && r < 100; r++) {
        STARTUPINFOW si = { sizeof si }; PROCESS_INFORMATION pi; LARGE_INTEGER a, b;
        wchar_t c[4096]; wcscpy(c, cmd);
        fprintf(stderr, "startup: launch\n"); fflush(stderr);
        QueryPerformanceCounter(&a);
        if (!CreateProcessW(NULL, c, NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi)) { printf("cannot start\n"); return 1; }
        struct f x = { argv[2], 0, NULL };
        for (int t = 0; t < 20000 && !x.h; t++) { EnumWindows(cb, (LPARAM)&x); if (!x.h) Sleep(1); }
        if (x.h && px >= 0) {
            HDC screen = GetDC(NULL);
            for (int t = 0; t < 20000; t++) {
                POINT p = { px, py }; ClientToScreen(x.h, &p);
                COLORREF c = GetPixel(screen, p.x, p.y);
                if (c != CLR_INVALID && c != RGB(255, 255, 255) && c != RGB(0, 0, 0)) break;
                Sleep(1);
            }
            ReleaseDC(NULL, screen);
        }
        QueryPerformanceCounter(&b);
        fprintf(stderr, "startup: shown\n"); fflush(stderr);
        ms[r] = (b.QuadPart - a.QuadPart) * 1000.0 / fq.QuadPart;
        if (x.h) PostMessageW(x.h, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(pi.hProcess, 3000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 0);
        CloseHandle(pi.hProcess); CloseHandle(pi.hThread);
        Sleep(100);
    }
    qsort(ms, n, sizeof ms[0], cmp);
    printf("median %.1f ms  min %.1f  max %.1f  (n=%d)\n", ms[n / 2], ms[0], ms[n - 1], n);
    return 0;
}
