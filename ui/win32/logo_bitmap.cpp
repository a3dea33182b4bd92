/*
 * Draws the program's logo pictures with plain GDI. pictureHeader finds a picture among the
 * executable's raw-data resources and accepts it only as a top-down 32-bit bitmap whose pixels fit
 * in the resource. overGround blends its premultiplied pixels onto a solid ground colour.
 * drawPicture fills the box with the ground, sizes the picture, and stretches the blended pixels
 * into the box.
 */
#include "ui/win32/logo_bitmap.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace kv::ui::win32 {
namespace {

// The resource ids of kestrovan.rc.in, and the type RT_RCDATA.
constexpr int logoPictureId = 2;
constexpr int logoIconId = 3;
constexpr int rawDataType = 10;

// The picture's header, its pixels right behind it; null when the program has none.
const BITMAPINFOHEADER* pictureHeader(forms::Picture picture) {
    // Any other picture maps to id 0, which looks up nothing, so drawPicture draws only the
    // ground.
    const int id = picture == forms::Picture::logo       ? logoPictureId
                   : picture == forms::Picture::logoIcon ? logoIconId
                                                         : 0;
    HRSRC found =
        id ? FindResourceW(nullptr, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(rawDataType)) : nullptr;
    if (!found)
        return nullptr;
    const auto* header =
        static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(nullptr, found)));
    const DWORD size = SizeofResource(nullptr, found);
    // Only 32 bits per pixel, a positive width and a negative height (rows top-down) are accepted;
    // the size check counts 4 bytes a pixel after the header in 64-bit arithmetic, so a 16x16
    // picture needs biSize + 1024 bytes.
    if (!header || size < sizeof *header || header->biBitCount != 32 || header->biWidth <= 0 ||
        header->biHeight >= 0 ||
        size < header->biSize + 4ULL * header->biWidth * static_cast<DWORD>(-header->biHeight))
        return nullptr;
    return header;
}

// GDI draws no alpha without msimg32: the premultiplied pixels are laid over the ground.
std::vector<std::uint32_t> overGround(const BITMAPINFOHEADER& header, COLORREF ground) {
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(
        reinterpret_cast<const BYTE*>(&header) + header.biSize);
    const std::size_t count =
        static_cast<std::size_t>(header.biWidth) * static_cast<std::size_t>(-header.biHeight);
    const std::uint32_t groundChannels[] = {GetBValue(ground), GetGValue(ground),
                                            GetRValue(ground)};
    std::vector<std::uint32_t> laid(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t pixel = pixels[i];
        // Per channel, out = own + ground * (255 - alpha) / 255: own 100 at alpha 128 over ground
        // 200 gives 100 + 200*127/255 = 199. The top byte stays zero.
        const std::uint32_t clear = 255 - (pixel >> 24);
        std::uint32_t out = 0;
        for (int channel = 0; channel < 3; ++channel) {
            const std::uint32_t own = (pixel >> (8 * channel)) & 0xFF;
            out |= std::min<std::uint32_t>(255, own + groundChannels[channel] * clear / 255)
                   << (8 * channel);
        }
        laid[i] = out;
    }
    return laid;
}

} // namespace

void drawPicture(HDC context, forms::Picture picture, forms::ImageFit fit, const RECT& box,
                 COLORREF ground) {
    HBRUSH groundBrush = CreateSolidBrush(ground);
    FillRect(context, &box, groundBrush);
    DeleteObject(groundBrush);
    const BITMAPINFOHEADER* header = pictureHeader(picture);
    if (!header)
        return;
    const int width = header->biWidth;
    const int height = -header->biHeight;
    int drawnWidth = box.right - box.left;
    int drawnHeight = box.bottom - box.top;
    if (fit == forms::ImageFit::proportional) {
        // The smaller ratio keeps both sides inside the box: a 64x32 picture in a 100x100 box
        // scales by 1.5625 to 100x50, drawn from the top left.
        const double scale = std::min(static_cast<double>(drawnWidth) / width,
                                      static_cast<double>(drawnHeight) / height);
        drawnWidth = static_cast<int>(width * scale + 0.5);
        drawnHeight = static_cast<int>(height * scale + 0.5);
    }
    const std::vector<std::uint32_t> laid = overGround(*header, ground);
    BITMAPINFO info{};
    info.bmiHeader = *header;
    // The resource's header may be longer; the copy states the size of the struct actually passed.
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    // HALFTONE needs the brush origin reset after it is chosen.
    SetStretchBltMode(context, HALFTONE);
    SetBrushOrgEx(context, 0, 0, nullptr);
    StretchDIBits(context, box.left, box.top, drawnWidth, drawnHeight, 0, 0, width, height,
                  laid.data(), &info, DIB_RGB_COLORS, SRCCOPY);
}

} // namespace kv::ui::win32
