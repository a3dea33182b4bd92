// kestrovan-icons: draws the program's icon at build time, into a hicolor icon tree or
// into the Windows program's icon file:
//   kestrovan-icons OUTPUT_DIR ICON_NAME [CONTEXT]
// writes OUTPUT_DIR/scalable/CONTEXT/ICON_NAME.svg and OUTPUT_DIR/NxN/CONTEXT/ICON_NAME.png,
// CONTEXT "apps" unless given: the same wing also stands for the program's firmware
// packages, under "mimetypes";
//   kestrovan-icons --ico FILE
// writes FILE, an .ico with the sizes Windows shows (title bar, taskbar, Explorer);
//   kestrovan-icons --logo DIR
// writes DIR/logo.dib and DIR/logo-icon.dib, the logo's picture and icon as the Windows
// windows draw them from the program's resources (packed_dib.h).
#include "packaging/ico_file.h"
#include "packaging/packed_dib.h"
#include "packaging/wing_svg.h"
#include "ui/logo_picture.h"
#include "ui/logo_wing.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

namespace {

constexpr int pngSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
constexpr int icoSizes[] = {16, 20, 24, 32, 40, 48, 64, 256};

QImage wingImage(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    kv::ui::drawWingIcon(painter, size);
    return image;
}

bool writeSvg(const QString& dir, const QString& name) {
    QFile file(dir + "/" + name + ".svg");
    if (!QDir().mkpath(dir) || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const std::string svg = kv::packaging::wingSvg(256);
    return file.write(svg.data(), static_cast<qint64>(svg.size())) ==
           static_cast<qint64>(svg.size());
}

bool writePng(const QString& dir, const QString& name, int size) {
    return QDir().mkpath(dir) && wingImage(size).save(dir + "/" + name + ".png", "PNG");
}

bool writeIco(const QString& path) {
    std::vector<kv::packaging::IconImage> images;
    for (const int size : icoSizes) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!wingImage(size).save(&buffer, "PNG"))
            return false;
        images.push_back({size, png.toStdString()});
    }
    const std::string ico = kv::packaging::icoFile(images);
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(ico.data(), static_cast<qint64>(ico.size())) ==
               static_cast<qint64>(ico.size());
}

bool writeDib(const QString& path, QSize size) {
    const QImage image = kv::ui::logoImage(size);
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        pixels.insert(pixels.end(), row, row + image.width());
    }
    const std::string dib = kv::packaging::packedDib(image.width(), image.height(), pixels);
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(dib.data(), static_cast<qint64>(dib.size())) ==
               static_cast<qint64>(dib.size());
}

// The word mark's font needs a GUI application; the build machine may have no display.
bool writeLogo(int argc, char** argv, const QString& dir) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    return QDir().mkpath(dir) && writeDib(dir + "/logo.dib", kv::ui::logoPictureSize) &&
           writeDib(dir + "/logo-icon.dib", kv::ui::logoIconSize);
}

} // namespace

int main(int argc, char** argv) {
    const bool treeWithContext = argc == 4 && !std::string_view(argv[1]).starts_with("--");
    if (argc != 3 && !treeWithContext) {
        std::fprintf(stderr, "usage: kestrovan-icons OUTPUT_DIR ICON_NAME [CONTEXT]\n"
                             "       kestrovan-icons --ico FILE\n"
                             "       kestrovan-icons --logo DIR\n");
        return 2;
    }
    if (std::string_view(argv[1]) == "--ico") {
        if (writeIco(QString::fromLocal8Bit(argv[2])))
            return 0;
        std::fprintf(stderr, "kestrovan-icons: cannot write the icon file %s\n", argv[2]);
        return 1;
    }
    if (std::string_view(argv[1]) == "--logo") {
        if (writeLogo(argc, argv, QString::fromLocal8Bit(argv[2])))
            return 0;
        std::fprintf(stderr, "kestrovan-icons: cannot write the logo into %s\n", argv[2]);
        return 1;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    const QString context = argc == 4 ? QString::fromLocal8Bit(argv[3]) : QString("apps");
    bool written = writeSvg(root + "/scalable/" + context, name);
    for (const int size : pngSizes)
        written = writePng(root + QString("/%1x%1/").arg(size) + context, name, size) && written;
    if (!written) {
        std::fprintf(stderr, "kestrovan-icons: cannot write the icons into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
