#include "packaging/ico_file.h"
#include "packaging/packed_dib.h"
#include "ui/logo_wing.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

namespace kv::ui {
namespace {

// The wing's tip reaches above its square; the icon must hold all of it, inside its
// margin, and fill the icon's side without distortion.
TEST(WingIcon, TheWholeWingFitsInsideTheMargin) {
    constexpr int size = 200;
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        drawWingIcon(painter, size);
    }
    int top = size, bottom = -1, left = size, right = -1;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            if (qAlpha(image.pixel(x, y)) == 0)
                continue;
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    const int margin = static_cast<int>(size * iconMargin);
    EXPECT_GE(top, margin - 1);
    EXPECT_GE(left, margin - 1);
    EXPECT_LE(bottom, size - margin);
    EXPECT_LE(right, size - margin);
    // The longer side of the wing spans the icon but for the margins.
    EXPECT_GE(std::max(bottom - top, right - left), size - 2 * margin - 3);
}

std::uint32_t littleEndian(const std::string& bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int byte = count - 1; byte >= 0; --byte)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + byte]);
    return value;
}

// Each directory entry must name its own image: the size Windows picks by, and the
// offset and length of a PNG of that size.
TEST(WindowsIconFile, EachEntryLeadsToItsOwnImage) {
    std::vector<packaging::IconImage> images;
    for (const int size : {16, 48, 256}) {
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(QColor(size % 256, 0, 0));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(image.save(&buffer, "PNG"));
        images.push_back({size, png.toStdString()});
    }
    const std::string ico = packaging::icoFile(images);
    ASSERT_EQ(littleEndian(ico, 0, 4), 0x00010000u) << "reserved 0, type 1 (icon)";
    ASSERT_EQ(littleEndian(ico, 4, 2), images.size());
    for (std::size_t index = 0; index < images.size(); ++index) {
        const std::size_t entry = 6 + 16 * index;
        const int size = images[index].size;
        EXPECT_EQ(static_cast<unsigned char>(ico[entry]), size % 256);
        EXPECT_EQ(littleEndian(ico, entry + 6, 2), 32u) << "bits per pixel";
        const std::uint32_t length = littleEndian(ico, entry + 8, 4);
        const std::uint32_t offset = littleEndian(ico, entry + 12, 4);
        ASSERT_LE(offset + length, ico.size());
        const QImage image = QImage::fromData(reinterpret_cast<const uchar*>(ico.data() + offset),
                                              static_cast<int>(length), "PNG");
        EXPECT_EQ(image.size(), QSize(size, size));
        EXPECT_EQ(image.pixelColor(0, 0).red(), size % 256);
    }
}

// Windows draws the logo straight from these bytes: a wrong sign of the height turns
// the picture upside down, a wrong byte order swaps its colours.
TEST(PackedDib, HeaderAndPixelsAsWindowsReadsThem) {
    const std::vector<std::uint32_t> pixels = {0xFF102030, 0x80402000, 0x00000000,
                                               0xFFFFFFFF, 0x40404040, 0xFF000080};
    const std::string dib = packaging::packedDib(3, 2, pixels);
    ASSERT_EQ(dib.size(), 40u + 4 * pixels.size());
    EXPECT_EQ(littleEndian(dib, 0, 4), 40u) << "header size";
    EXPECT_EQ(littleEndian(dib, 4, 4), 3u) << "width";
    EXPECT_EQ(static_cast<std::int32_t>(littleEndian(dib, 8, 4)), -2) << "top row first";
    EXPECT_EQ(littleEndian(dib, 12, 2), 1u) << "planes";
    EXPECT_EQ(littleEndian(dib, 14, 2), 32u) << "bits per pixel";
    EXPECT_EQ(littleEndian(dib, 16, 4), 0u) << "not compressed";
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const std::size_t at = 40 + 4 * i;
        EXPECT_EQ(static_cast<unsigned char>(dib[at]), pixels[i] & 0xFF) << "blue of " << i;
        EXPECT_EQ(static_cast<unsigned char>(dib[at + 3]), pixels[i] >> 24) << "alpha of " << i;
    }
}

} // namespace
} // namespace kv::ui
