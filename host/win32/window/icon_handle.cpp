#include "host/win32/window/icon_handle.h"

#include <cstdint>

namespace zelo::win32 {

IconHandle make_icon(const IconImage& image) {
    BITMAPV5HEADER header{};
    header.bV5Size = sizeof header;
    header.bV5Width = image.width;
    header.bV5Height = -image.height;  // rows from top to bottom, as the image has them
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_BITFIELDS;
    header.bV5RedMask = 0x00FF0000;
    header.bV5GreenMask = 0x0000FF00;
    header.bV5BlueMask = 0x000000FF;
    header.bV5AlphaMask = 0xFF000000;

    HDC screen = GetDC(nullptr);
    void* bits = nullptr;
    HBITMAP colour = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits, nullptr,
                                      0);
    ReleaseDC(nullptr, screen);
    if (!colour) return nullptr;
    // Icons take blue, green, red and alpha in that byte order, alpha not premultiplied.
    auto* out = static_cast<uint8_t*>(bits);
    const size_t pixels = static_cast<size_t>(image.width) * image.height;
    for (size_t i = 0; i < pixels && 4 * i + 3 < image.rgba.size(); ++i) {
        const uint8_t* in = &image.rgba[4 * i];
        out[4 * i] = in[2];
        out[4 * i + 1] = in[1];
        out[4 * i + 2] = in[0];
        out[4 * i + 3] = in[3];
    }
    // With an alpha channel the mask is ignored, but one must be given.
    HBITMAP mask = CreateBitmap(image.width, image.height, 1, 1, nullptr);
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmColor = colour;
    info.hbmMask = mask;
    IconHandle icon(CreateIconIndirect(&info));
    DeleteObject(colour);
    DeleteObject(mask);
    return icon;
}

const IconImage& icon_for_size(std::span<const IconImage> sizes, int wanted) {
    for (const IconImage& image : sizes)
        if (image.width >= wanted) return image;
    return sizes.back();
}

}  // namespace zelo::win32
