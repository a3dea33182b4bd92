#include "ui/logo_wing.h"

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

} // namespace
} // namespace kv::ui
