// kestrovan-icons: draws the program's icon at build time into a hicolor icon tree:
//   kestrovan-icons OUTPUT_DIR ICON_NAME
// writes OUTPUT_DIR/scalable/apps/ICON_NAME.svg and OUTPUT_DIR/NxN/apps/ICON_NAME.png.
#include "packaging/wing_svg.h"
#include "ui/logo_wing.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <cstdio>

namespace {

constexpr int pngSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

bool writeSvg(const QString& dir, const QString& name) {
    QFile file(dir + "/" + name + ".svg");
    if (!QDir().mkpath(dir) || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const std::string svg = kv::packaging::wingSvg(256);
    return file.write(svg.data(), static_cast<qint64>(svg.size())) ==
           static_cast<qint64>(svg.size());
}

bool writePng(const QString& dir, const QString& name, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        kv::ui::drawWingIcon(painter, size);
    }
    return QDir().mkpath(dir) && image.save(dir + "/" + name + ".png", "PNG");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kestrovan-icons OUTPUT_DIR ICON_NAME\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    bool written = writeSvg(root + "/scalable/apps", name);
    for (const int size : pngSizes)
        written = writePng(root + QString("/%1x%1/apps").arg(size), name, size) && written;
    if (!written) {
        std::fprintf(stderr, "kestrovan-icons: cannot write the icons into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
