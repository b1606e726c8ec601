// Screenshots of a window as 24-bit BMP files.
#include "ui_driver.h"

#include <cstdio>

namespace ui {

namespace {

bool write_bmp(HDC dc, HBITMAP bmp, int w, int h, const std::wstring& path) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = h;  // bottom-up, as BMP files store it
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    bi.bmiHeader.biCompression = BI_RGB;
    const DWORD stride = DWORD((w * 3 + 3) & ~3);
    std::vector<unsigned char> pixels(size_t(stride) * size_t(h));
    if (!GetDIBits(dc, bmp, 0, UINT(h), pixels.data(), &bi, DIB_RGB_COLORS)) return false;

    BITMAPFILEHEADER fh{};
    fh.bfType = 0x4D42;  // "BM"
    fh.bfOffBits = sizeof fh + sizeof bi.bmiHeader;
    fh.bfSize = fh.bfOffBits + DWORD(pixels.size());
    bi.bmiHeader.biSizeImage = DWORD(pixels.size());

    FILE* f = _wfopen(path.c_str(), L"wb");
    if (!f) return false;
    bool ok = fwrite(&fh, sizeof fh, 1, f) == 1 && fwrite(&bi.bmiHeader, sizeof bi.bmiHeader, 1, f) == 1 &&
              fwrite(pixels.data(), 1, pixels.size(), f) == pixels.size();
    fclose(f);
    return ok;
}

bool all_black(HDC dc, HBITMAP bmp, int w, int h) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    std::vector<DWORD> px(size_t(w) * size_t(h));
    if (!GetDIBits(dc, bmp, 0, UINT(h), px.data(), &bi, DIB_RGB_COLORS)) return true;
    for (DWORD p : px)
        if (p & 0xFFFFFF) return false;
    return true;
}

}  // namespace

bool screenshot(HWND w, const std::wstring& path) {
    RECT r{};
    if (!GetWindowRect(w, &r)) return false;
    const int width = r.right - r.left, height = r.bottom - r.top;
    if (width <= 0 || height <= 0) return false;

    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(mem, bmp);
    // Under Wine the window's own DC reads back what the window drew; the
    // screen and PrintWindow (which the program may not answer) come next.
    // (GetDIBits wants the bitmap out of the DC while it reads.)
    auto drew_something = [&] {
        SelectObject(mem, old);
        bool any = !all_black(mem, bmp, width, height);
        SelectObject(mem, bmp);
        return any;
    };
    HDC wdc = GetWindowDC(w);
    bool ok = BitBlt(mem, 0, 0, width, height, wdc, 0, 0, SRCCOPY) && drew_something();
    ReleaseDC(w, wdc);
    if (!ok) ok = BitBlt(mem, 0, 0, width, height, screen, r.left, r.top, SRCCOPY) && drew_something();
    if (!ok) PrintWindow(w, mem, 0);
    SelectObject(mem, old);
    ok = write_bmp(mem, bmp, width, height, path);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return ok;
}

}  // namespace ui
