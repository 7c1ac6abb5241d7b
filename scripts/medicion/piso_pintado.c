/* The floor as the installer is timed: the same bare window, which fills itself with the header
   picture's teal when it paints, so that the timer can wait for its pixels as for the
   installer's. What a window costs from mapped to painted under this display. */
#include <windows.h>
static LRESULT CALLBACK proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_DESTROY) { PostQuitMessage(0); return 0; }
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
int WINAPI wWinMain(HINSTANCE hi, HINSTANCE p, PWSTR c, int s) {
    (void)p; (void)c; (void)s;
    WNDCLASSW wc = {0}; wc.lpfnWndProc = proc; wc.hInstance = hi; wc.lpszClassName = L"Floor";
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH); RegisterClassW(&wc);
    CreateWindowW(L"Floor", L"Orvendal S.A. - Tributa 2023", WS_CAPTION | WS_VISIBLE, 100, 100, 790, 601, 0, 0, hi, 0);
    MSG msg; while (GetMessageW(&msg, 0, 0, 0)) { TranslateMessage(&msg); DispatchMessageW(&msg); }
    return 0;
}
