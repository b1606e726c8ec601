// The smallest Win32 program with a window like the station's: one top-level
// window holding a button and an edit, shown at once, then a message loop.
// The start-up benchmark starts it exactly as it starts progtool.exe, so the
// difference between the two is what the station itself adds.
//
// Built with STATION_CONTROLS, it makes the station's window by hand instead:
// its icons, its six controls with their texts and the message font, the close
// glyph and the focus in the message list, and nothing else (no toolkit, no
// form description, no driver library): what of a start is the window itself.
#include <windows.h>

namespace {

HWND focus_on_activation = nullptr;

LRESULT CALLBACK window_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_ACTIVATE && focus_on_activation && LOWORD(wParam) != WA_INACTIVE) {
        SetFocus(focus_on_activation);
        return 0;
    }
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

#ifdef STATION_CONTROLS
HWND child(const wchar_t* cls, const wchar_t* text, DWORD style, DWORD ex_style, int x, int y, int w, int h,
           HWND parent, HFONT font) {
    HWND hwnd = CreateWindowExW(ex_style, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return hwnd;
}

void create_station_controls(HWND window, HINSTANCE instance) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
    HWND memo = child(L"EDIT", L"", WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | ES_READONLY,
                      WS_EX_CLIENTEDGE, 8, 120, 512, 352, window, font);
    SendMessageW(memo, EM_SETLIMITTEXT, 0, 0);
    SetWindowTextW(memo, L"Insert ONLY ONE FT-X device to programming port and click INIT.\r\n"
                         L"The port of first found device wille be used for programming. \r\n"
                         L"Only devices connected to this port will be programmed.\r\n\r\n"
                         L"Programming next device by pressing <ENTER> or clicking Program.\r\n");
    child(L"BUTTON", L"INIT", WS_TABSTOP | BS_PUSHBUTTON, 0, 24, 24, 75, 30, window, font);
    child(L"STATIC", L"LocationID", SS_LEFT | SS_NOPREFIX, 0, 187, 70, 80, 15, window, font);
    child(L"EDIT", L"0", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 187, 88, 80, 23, window, font);
    child(L"BUTTON", L"Program", WS_TABSTOP | WS_DISABLED | BS_DEFPUSHBUTTON, 0, 192, 24, 75, 30, window, font);
    HWND close = child(L"BUTTON", L"&Close", WS_TABSTOP | BS_PUSHBUTTON, 0, 424, 24, 75, 30, window, font);
    HANDLE glyph = LoadImageW(instance, L"TOOLBAR_CLOSE", IMAGE_ICON, 16, 16, 0);
    SendMessageW(close, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(glyph));
    focus_on_activation = memo;
}
#endif

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int show) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = window_proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = L"MinimalWindow";
#ifdef STATION_CONTROLS
    wc.hIcon = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                             GetSystemMetrics(SM_CYICON), 0));
    WNDCLASSEXW wcx{sizeof(wcx), wc.style, wc.lpfnWndProc, 0, 0, instance, wc.hIcon, wc.hCursor, wc.hbrBackground,
                    nullptr, wc.lpszClassName,
                    static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                  GetSystemMetrics(SM_CYSMICON), 0))};
    if (!RegisterClassExW(&wcx)) return 1;
#else
    if (!RegisterClassW(&wc)) return 1;
#endif

    HWND window = CreateWindowExW(0, wc.lpszClassName, L"Minimal Window", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                  CW_USEDEFAULT, 560, 520, nullptr, nullptr, instance, nullptr);
    if (!window) return 1;
#ifdef STATION_CONTROLS
    create_station_controls(window, instance);
#else
    CreateWindowExW(0, L"BUTTON", L"INIT", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 24, 24, 75, 30, window,
                    reinterpret_cast<HMENU>(1), instance, nullptr);
    CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 187, 88, 80,
                    23, window, reinterpret_cast<HMENU>(2), instance, nullptr);
#endif
    ShowWindow(window, show);
    UpdateWindow(window);

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}
