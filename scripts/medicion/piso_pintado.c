/* The floor as the installer is timed: the same bare window (floor.c, included as it is), which
   fills itself with the header picture's teal when it paints, so that the timer can wait for its
   pixels as for the installer's. What a window costs from mapped to painted on this display. */
#include <windows.h>
static LRESULT WINAPI PintarODefecto(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_ERASEBKGND) return 1;
    if (m == WM_PAINT) {
        PAINTSTRUCT ps; HDC dc = BeginPaint(h, &ps);
        HBRUSH b = CreateSolidBrush(RGB(0, 128, 128));
        FillRect(dc, &ps.rcPaint, b);
        DeleteObject(b);
        EndPaint(h, &ps);
        return 0;
    }
    return DefWindowProcW(h, m, w, l);
}
/* Every message the floor leaves to the system comes here first. */
#define DefWindowProcW PintarODefecto
#include "floor.c"
