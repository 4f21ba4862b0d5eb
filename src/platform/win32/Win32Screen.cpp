#include "platform/win32/Win32Screen.h"

#include "text/Failure.h"

#include <windows.h>

#include <vector>

namespace platform {

namespace {

constexpr char16_t kNoScreen[] = u"Não foi possível capturar a tela: o sistema não deu acesso à tela.";
constexpr char16_t kNoSize[] = u"Não foi possível capturar a tela: o sistema não informou o tamanho da tela.";
constexpr char16_t kNoMemory[] = u"Não foi possível capturar a tela: falta memória para a imagem da tela.";
constexpr char16_t kNotCopied[] = u"Não foi possível capturar a tela: o sistema recusou a cópia da imagem da tela.";

// Each GDI object goes back to the system when the capture ends, also on
// failure.
struct ScreenDc {
    HDC dc = ::GetDC(nullptr);
    ~ScreenDc() {
        if (dc) ::ReleaseDC(nullptr, dc);
    }
};
struct MemoryDc {
    HDC dc;
    explicit MemoryDc(HDC compatibleWith) : dc(::CreateCompatibleDC(compatibleWith)) {}
    ~MemoryDc() {
        if (dc) ::DeleteDC(dc);
    }
};
struct Bitmap {
    HBITMAP bitmap;
    Bitmap(HDC compatibleWith, int width, int height)
        : bitmap(::CreateCompatibleBitmap(compatibleWith, width, height)) {}
    ~Bitmap() {
        if (bitmap) ::DeleteObject(bitmap);
    }
};
struct Selection {
    HDC dc;
    HGDIOBJ previous;
    Selection(HDC into, HGDIOBJ object) : dc(into), previous(::SelectObject(into, object)) {}
    ~Selection() {
        if (previous && previous != HGDI_ERROR) ::SelectObject(dc, previous);
    }
};

}  // namespace

RgbPicture Win32Screen::CaptureScreen() {
    // Device pixels, as the program is aware of each monitor's DPI.
    const int width = ::GetSystemMetrics(SM_CXSCREEN);
    const int height = ::GetSystemMetrics(SM_CYSCREEN);
    if (width <= 0 || height <= 0) throw Failure(kNoSize);

    ScreenDc screen;
    if (!screen.dc) throw Failure(kNoScreen);
    MemoryDc memory(screen.dc);
    Bitmap bitmap(screen.dc, width, height);
    if (!memory.dc || !bitmap.bitmap) throw Failure(kNoMemory);
    {
        Selection selected(memory.dc, bitmap.bitmap);
        if (!selected.previous || selected.previous == HGDI_ERROR ||
            !::BitBlt(memory.dc, 0, 0, width, height, screen.dc, 0, 0, SRCCOPY))
            throw Failure(kNotCopied);
    }

    // A bitmap may not be selected into a device context while GetDIBits
    // reads it, hence the selection's end above.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;  // positive: rows bottom to top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
    std::vector<std::uint8_t> rows(stride * static_cast<size_t>(height));
    if (::GetDIBits(memory.dc, bitmap.bitmap, 0, static_cast<UINT>(height), rows.data(), &info, DIB_RGB_COLORS) !=
        height)
        throw Failure(kNotCopied);

    RgbPicture picture{width, height, {}};
    picture.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    std::uint8_t* out = picture.pixels.data();
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* in = rows.data() + stride * static_cast<size_t>(height - 1 - y);
        for (int x = 0; x < width; ++x, in += 3) {
            *out++ = in[2];  // the DIB's pixels are blue, green, red
            *out++ = in[1];
            *out++ = in[0];
        }
    }
    return picture;
}

}  // namespace platform
