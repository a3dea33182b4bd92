/*
 * Builds the version dialog by hand at fixed pixel geometry and refills its list on every show.
 * showEvent calls FormShow, which clears the list. fillVersionList then appends the heading, the
 * separator and one formatted identification line per entry listed for the engine's
 * scrambleEnabled flag.
 */
#include "ui/version_window.h"

#include <QFont>
#include <QListWidget>
#include <QPushButton>

#include "engine/engine_state.h"
#include "payload/version_list.h"
#include "ui/form_window.h"

namespace {

// Each row's size hint takes this height and its own text's width, with uniform item sizes on.
constexpr int listItemHeight = 13;

QFont pixelFont(const char* family, int pixelSize) {
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(pixelSize);
    return font;
}

// The list's columns line up only in a fixed-pitch face: Courier where the machine has
// it, else the first fixed-pitch face it has.
QFont listFont() {
    QFont font = pixelFont("Courier", 11);
    // Tried in order, these families supersede the single family set above; the TypeWriter hint
    // and fixed pitch steer any fallback toward a monospaced face.
    font.setFamilies({QStringLiteral("Courier"), QStringLiteral("Courier New"),
                      QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono"),
                      QStringLiteral("monospace")});
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

} // namespace

TForm4::TForm4(QWidget* parent)
    : QDialog(parent), ListBox1(new QListWidget(this)), Button1(new QPushButton(this)) {
    setObjectName("TForm4");
    setWindowTitle("Version ..");
    setFixedSize(396, 234);
    setFont(pixelFont("MS Sans Serif", 11));

    ListBox1->setObjectName("ListBox1");
    ListBox1->setGeometry(8, 10, 373, 184);
    ListBox1->setFont(listFont());
    ListBox1->setUniformItemSizes(true);

    Button1->setObjectName("Button1");
    Button1->setText("&Ok");
    Button1->setGeometry(303, 204, 75, 26);
    connect(Button1, &QPushButton::clicked, this, &TForm4::Button1Click);
}

void TForm4::showVersions(const QString& caption) {
    setWindowTitle(caption);
    kv::ui::showRaised(*this);
}

void TForm4::addIdentLine(std::int32_t position, const char* deviceName, std::uint8_t boardIndex,
                          std::uint8_t prepCode) {
    appendLine(QString::fromLatin1(
        kv::formatIdentLine(position, deviceName, boardIndex, prepCode).c_str()));
}

void TForm4::fillVersionList() {
    appendLine(QString::fromLatin1(kv::versionListHeading));
    appendLine(QString::fromLatin1(kv::versionListSeparator));
    // Counts from zero after the heading and separator, so the first image is position 0.
    std::int32_t position = 0;
    for (const kv::VersionListEntry& entry : kv::versionListEntries(kv::engine.scrambleEnabled))
        addIdentLine(position++, entry.deviceName, entry.identification.boardIndex,
                     entry.identification.prepCode);
}

void TForm4::showEvent(QShowEvent* event) {
    // The list is rebuilt before the base class handles the show.
    FormShow();
    QDialog::showEvent(event);
}

void TForm4::FormShow() {
    ListBox1->clear();
    fillVersionList();
}

void TForm4::Button1Click() {
    // No delete-on-close is set here, so closing only hides the dialog and it can be shown again.
    close();
}

void TForm4::appendLine(const QString& text) {
    auto* item = new QListWidgetItem(text, ListBox1);
    item->setSizeHint(QSize(ListBox1->fontMetrics().horizontalAdvance(text), listItemHeight));
}
