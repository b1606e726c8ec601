// Screenshots of a window as PNG files.
#include "ui_driver.h"

#include <algorithm>
#include <cstdio>

namespace ui {

namespace {

// CRC-32 as PNG chunks carry it (ISO 3309, reflected, initial and final ~0).
std::uint32_t crc32(const unsigned char* data, size_t size, std::uint32_t crc = 0) {
    static const std::vector<std::uint32_t> table = [] {
        std::vector<std::uint32_t> t(256);
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void put32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += char((v >> shift) & 0xFF);
}

void chunk(std::string& out, const char* type, const std::string& data) {
    put32(out, std::uint32_t(data.size()));
    const std::string body = type + data;
    out += body;
    put32(out, crc32(reinterpret_cast<const unsigned char*>(body.data()), body.size()));
}

// A PNG file of 8-bit RGB rows, each led by its filter byte, top row first.
// The image data is a zlib stream of stored (uncompressed) deflate blocks:
// a valid PNG that every viewer opens, made without a compressor.
std::string png_of(const std::string& rows, int w, int h) {
    std::string ihdr;
    put32(ihdr, std::uint32_t(w));
    put32(ihdr, std::uint32_t(h));
    ihdr += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter set, no interlace

    std::string z = "\x78\x01";  // deflate, 32 KiB window, no preset dictionary
    const size_t kMaxBlock = 65535;
    size_t pos = 0;
    do {
        const size_t n = std::min(kMaxBlock, rows.size() - pos);
        const bool last = pos + n == rows.size();
        z += char(last ? 1 : 0);  // BFINAL, BTYPE 00: stored
        z += char(n & 0xFF);
        z += char(n >> 8);
        z += char(~n & 0xFF);
        z += char((~n >> 8) & 0xFF);
        z.append(rows, pos, n);
        pos += n;
    } while (pos < rows.size());
    std::uint32_t a = 1, b = 0;  // Adler-32 of the uncompressed bytes
    for (unsigned char c : rows) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    put32(z, (b << 16) | a);

    std::string png = "\x89PNG\r\n\x1a\n";
    chunk(png, "IHDR", ihdr);
    chunk(png, "IDAT", z);
    chunk(png, "IEND", "");
    return png;
}

// The bitmap's pixels as 0x00RRGGBB, top row first; empty if it cannot be read.
std::vector<DWORD> pixels_of(HDC dc, HBITMAP bmp, int w, int h) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;  // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    std::vector<DWORD> px(size_t(w) * size_t(h));
    if (!GetDIBits(dc, bmp, 0, UINT(h), px.data(), &bi, DIB_RGB_COLORS)) px.clear();
    return px;
}

bool all_black(const std::vector<DWORD>& px) {
    return std::none_of(px.begin(), px.end(), [](DWORD p) { return (p & 0xFFFFFF) != 0; });
}

bool write_png(const std::vector<DWORD>& px, int w, int h, const std::wstring& path) {
    if (px.size() != size_t(w) * size_t(h)) return false;
    std::string rows;
    rows.reserve(size_t(h) * (1 + size_t(w) * 3));
    for (int y = 0; y < h; ++y) {
        rows += '\0';  // filter type None
        for (int x = 0; x < w; ++x) {
            const DWORD p = px[size_t(y) * size_t(w) + size_t(x)];
            rows += char((p >> 16) & 0xFF);
            rows += char((p >> 8) & 0xFF);
            rows += char(p & 0xFF);
        }
    }
    const std::string png = png_of(rows, w, h);
    FILE* f = _wfopen(path.c_str(), L"wb");
    if (!f) return false;
    bool ok = fwrite(png.data(), 1, png.size(), f) == png.size();
    ok = fclose(f) == 0 && ok;
    return ok;
}

}  // namespace

Picture capture(HWND w) {
    Picture picture;
    RECT r{};
    if (!GetWindowRect(w, &r)) return picture;
    const int width = r.right - r.left, height = r.bottom - r.top;
    if (width <= 0 || height <= 0) return picture;

    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(mem, bmp);
    // Under Wine the window's own DC reads back what the window drew; the
    // screen and PrintWindow (which the program may not answer) come next.
    // (GetDIBits wants the bitmap out of the DC while it reads.)
    auto drew_something = [&] {
        SelectObject(mem, old);
        bool any = !all_black(pixels_of(mem, bmp, width, height));
        SelectObject(mem, bmp);
        return any;
    };
    HDC wdc = GetWindowDC(w);
    bool ok = BitBlt(mem, 0, 0, width, height, wdc, 0, 0, SRCCOPY) && drew_something();
    ReleaseDC(w, wdc);
    if (!ok) ok = BitBlt(mem, 0, 0, width, height, screen, r.left, r.top, SRCCOPY) && drew_something();
    if (!ok) PrintWindow(w, mem, 0);
    SelectObject(mem, old);
    picture.pixels = pixels_of(mem, bmp, width, height);
    picture.width = width;
    picture.height = height;
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return picture;
}

bool screenshot(HWND w, const std::wstring& path) {
    const Picture picture = capture(w);
    return !picture.pixels.empty() && write_png(picture.pixels, picture.width, picture.height, path);
}

}  // namespace ui
