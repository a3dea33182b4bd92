/*
 * The Setup dialog for choosing the serial port. choice_ starts from the engine's port index and
 * holds the chosen port and the callbacks. Each program-made show refills the visible box with
 * friendly names and the hidden box with port names at the same positions. Ok turns the visible
 * position back into a port and hands it to choice_. Cancel reselects the port choice_ holds.
 */
#include "ui/port_dialog.h"

#include "engine/engine_state.h"
#include "ui/form_fonts.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

namespace {

// Geometry of the form's controls in pixels: x, y, width, height (0 keeps the control's
// own height).
struct ControlPlace {
    // A height of 0 takes the control's own size-hint height.
    int x, y, width, height;
};
constexpr ControlPlace label1Place{9, 19, 25, 13};
constexpr ControlPlace comboBox1Place{41, 16, 408, 0};
constexpr ControlPlace comboBox2Place{0, 56, 41, 0};
constexpr ControlPlace button1Place{293, 56, 75, 25};
constexpr ControlPlace button2Place{373, 56, 75, 25};
constexpr int clientWidth = 456;
constexpr int clientHeight = 94;
// The box lists "COM1" to "COM12" until the first showing replaces them.
constexpr int designPortCount = 12;

void place(QWidget* control, const ControlPlace& where) {
    control->setGeometry(where.x, where.y, where.width,
                         where.height ? where.height : control->sizeHint().height());
}

QPushButton* makeButton(QWidget* parent, const char* name, const char* caption,
                        const ControlPlace& where) {
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(name);
    // The form's buttons are not default buttons: Enter in the box confirms nothing.
    button->setAutoDefault(false);
    place(button, where);
    return button;
}

} // namespace

// The choice starts from the engine's current port index.
TForm3::TForm3(QWidget* parent) : QDialog(parent), choice_(kv::engine.portIndex) {
    setObjectName("TForm3");
    setWindowTitle("Setup");
    setFont(kv::ui::formFont(QStringLiteral("MS Sans Serif"), -11));
    setFixedSize(clientWidth, clientHeight);

    Label1 = new QLabel("Port :", this);
    Label1->setObjectName("Label1");
    place(Label1, label1Place);

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName("ComboBox1");
    // Typed text never becomes a new item; visibleSelection matches it against the existing items.
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    // Placeholder items; FormShow clears and refills the box before any choice is read.
    for (int n = 1; n <= designPortCount; ++n)
        ComboBox1->addItem(QString("COM%1").arg(n));
    ComboBox1->setCurrentIndex(0);
    place(ComboBox1, comboBox1Place);

    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName("ComboBox2");
    ComboBox2->setEditable(true);
    ComboBox2->setInsertPolicy(QComboBox::NoInsert);
    // The hidden box pairs port names with the visible box's positions.
    ComboBox2->setEditText("ComboBox2");
    place(ComboBox2, comboBox2Place);
    ComboBox2->hide();

    Button1 = makeButton(this, "Button1", "&Ok", button1Place);
    Button2 = makeButton(this, "Button2", "&Cancel", button2Place);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

void TForm3::setPortChangedAction(std::function<void()> action) {
    choice_.setPortChangedAction(std::move(action));
}

void TForm3::setRunInProgressCheck(std::function<bool()> check) {
    choice_.setRunInProgressCheck(std::move(check));
}

void TForm3::applyPendingPortChoice() {
    choice_.applyPendingChoice();
}

void TForm3::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as a restore; only shows the program
    // asks for refill the lists.
    if (!event->spontaneous())
        FormShow();
}

void TForm3::FormShow() {
    kv::fillPortLists(lists_);
    ComboBox1->clear();
    ComboBox2->clear();
    // Indexes friendlyNames by the length of portNames, so both lists must have the same number of
    // entries.
    for (std::size_t i = 0; i < lists_.portNames.size(); ++i) {
        ComboBox1->addItem(QString::fromUtf8(lists_.friendlyNames[i]));
        ComboBox2->addItem(QString::fromUtf8(lists_.portNames[i]));
    }
    // During a run the port confirmed for after it is the one to show.
    selectVisible(kv::portToListIndex(lists_.portNames, choice_.chosenPortIndex()));
}

void TForm3::Button1Click() {
    // The visible position may be -1 when the typed text matches no item.
    choice_.choose(kv::listIndexToPort(lists_.portNames, visibleSelection()));
    close();
}

void TForm3::Button2Click() {
    // Cancel drops edits by reselecting the port that choice_ still holds.
    selectVisible(kv::portToListIndex(lists_.portNames, choice_.chosenPortIndex()));
    close();
}

// Returns the current item when its text equals the edit text; otherwise it searches for an exact,
// case-sensitive match, giving -1 when none exists. Typing "COM3" over a selected "COM1" takes the
// search.
int TForm3::visibleSelection() const {
    const QString text = ComboBox1->currentText();
    const int current = ComboBox1->currentIndex();
    if (current >= 0 && ComboBox1->itemText(current) == text)
        return current;
    return ComboBox1->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

// Both boxes take the same position so the hidden port name stays aligned; -1 clears both
// selections.
void TForm3::selectVisible(int position) {
    ComboBox1->setCurrentIndex(position);
    ComboBox2->setCurrentIndex(position);
}
