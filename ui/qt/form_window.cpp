/*
 * Turns a form description into Qt widgets and serves them to the form's handlers by name.
 * RenderedControls::build makes one widget per described control, in description order, parents it
 * to the client area or to the control named as its parent, and records it in name-keyed maps. The
 * control, list and table lookups end the program on a name they do not hold. FormWindow wraps
 * either a QMainWindow or a QDialog, fixes its size from the description, and forwards clicks,
 * double-clicks, menu picks, shows, closes and dropped packages to the FormEvents that events_
 * names. Each forwarding is skipped while that pointer is null, and a close then simply proceeds.
 */
#include "ui/qt/form_window.h"

#include "firmware_package/package_format.h"
#include "ui/qt/form_fonts.h"
#include "ui/qt/form_frames.h"
#include "ui/qt/form_image.h"
#include "ui/qt/form_label.h"
#include "ui/qt/logo_artwork.h"
#include "ui/qt/panel_status_bar.h"
#include "ui/qt/qt_list_control.h"
#include "ui/qt/qt_table_control.h"
#include "ui/qt/state_progress_bar.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QUrl>
#include <type_traits>

namespace kv::ui {

// Form text is read as Latin-1. The explicit length means the view needs no terminating null, and
// any embedded nulls are kept.
QString fromLatin1(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// raise and activateWindow bring an already open window to the front, which show alone does not.
void showRaised(QWidget& window) {
    window.show();
    window.raise();
    window.activateWindow();
}

namespace {

using forms::ControlDescription;
using forms::ControlKind;
using forms::FormEvents;

QPixmap pictureOf(forms::Picture picture) {
    switch (picture) {
    case forms::Picture::logo:
        return logoPicture();
    case forms::Picture::logoIcon:
        return logoIcon();
    case forms::Picture::none:
        break;
    }
    return {};
}

// Each control kind as its widget, with the settings the description gives it. Events
// go to whatever handlers *events names when they happen.
QWidget* makeWidget(const ControlDescription& control, QWidget* parent, FormEvents** events) {
    // The lambdas below keep their own copy of the name, since they run long after this call
    // returns.
    const QString caption = fromLatin1(control.caption);
    const std::string name(control.name);
    switch (control.kind) {
    case ControlKind::button: {
        auto* button = new QPushButton(caption, parent);
        // Only the form's default button is pressed by Enter.
        button->setAutoDefault(control.defaultButton);
        button->setDefault(control.defaultButton);
        // events points at the window's events_ slot, not at its current value, so a button made
        // before any handlers are set still reaches the handlers assigned later.
        QObject::connect(button, &QPushButton::clicked, button, [events, name] {
            if (*events)
                (*events)->click(name);
        });
        return button;
    }
    case ControlKind::label: {
        auto* label = new FormLabel(caption, qtAlignment(control.align), parent);
        label->setTransparent(control.transparent);
        QObject::connect(label, &FormLabel::doubleClicked, label, [events, name] {
            if (*events)
                (*events)->doubleClick(name);
        });
        return label;
    }
    case ControlKind::panel:
        return new FormPanel(control.loweredEdges, parent);
    case ControlKind::bevel:
        return new Bevel(control.shape, parent);
    case ControlKind::image:
        return new FormImage(pictureOf(control.picture),
                             control.fit == forms::ImageFit::stretch ? FormImage::Fit::stretch
                                                                     : FormImage::Fit::proportional,
                             parent);
    case ControlKind::progressBar: {
        auto* bar = new StateProgressBar(parent);
        bar->setSmooth(control.smooth);
        return bar;
    }
    case ControlKind::statusBar:
        return new PanelStatusBar(control.panelWidths, parent);
    case ControlKind::listBox: {
        auto* list = new QListWidget(parent);
        list->setUniformItemSizes(true);
        return list;
    }
    case ControlKind::comboBox: {
        auto* box = new QComboBox(parent);
        box->setEditable(control.editable);
        // Typed text is never inserted, or the paired lists of a dialog would part.
        box->setInsertPolicy(QComboBox::NoInsert);
        for (std::string_view item : control.items)
            box->addItem(fromLatin1(item));
        // A box without items shows the caption as its edit text; a box with items starts on the
        // first one.
        if (control.items.empty())
            box->setEditText(caption);
        else
            box->setCurrentIndex(0);
        return box;
    }
    case ControlKind::table:
        return makeTable(control, parent);
    }
    // Every listed kind returns above, so this plain widget only keeps build going for a kind the
    // switch does not name.
    return new QWidget(parent);
}

QFont controlFont(const ControlDescription& control) {
    // A list's columns line up only in a fixed-pitch face.
    if (control.kind == ControlKind::listBox)
        return fixedPitchFont(*control.font);
    return formFont(*control.font);
}

[[noreturn]] void unknownControl(std::string_view name) {
    // qFatal stops the program, so a lookup never returns a reference to nothing.
    qFatal("form has no control %.*s", static_cast<int>(name.size()), name.data());
}

} // namespace

void RenderedControls::build(const forms::FormDescription& form, QWidget& client,
                             FormEvents*& events) {
    for (const ControlDescription& control : form.controls) {
        QWidget* parent = control.parent.empty() ? &client : &widget(control.parent);
        QWidget* made = makeWidget(control, parent, &events);
        made->setObjectName(fromLatin1(control.name));
        if (control.font)
            made->setFont(controlFont(control));
        // A described height of 0 takes the widget's own preferred height while keeping the
        // described position and width; for example, a combo box placed at 8,8 with width 120 and
        // height 0 gets its sizeHint height.
        QRect place = qtRect(control.place);
        if (place.height() == 0)
            place.setHeight(made->sizeHint().height());
        made->setGeometry(place);
        if (!control.visible)
            made->hide();
        if (!control.enabled)
            made->setEnabled(false);
        const std::string name(control.name);
        // Every control goes into controls_. Combo boxes and list widgets also go into lists_, and
        // tables into tables_, so list() and table() accept only names of those kinds.
        if (auto* box = qobject_cast<QComboBox*>(made))
            lists_.emplace(name, std::make_unique<QtComboBoxList>(*box));
        else if (auto* list = qobject_cast<QListWidget*>(made))
            lists_.emplace(name, std::make_unique<QtListBoxList>(*list, control.itemHeight));
        else if (auto* table = qobject_cast<QTableWidget*>(made))
            tables_.emplace(name, std::make_unique<QtTableControl>(*table, control));
        controls_.emplace(name, std::make_unique<QtControl>(*made, control.kind));
    }
}

forms::TableControl& RenderedControls::table(std::string_view name) {
    const auto found = tables_.find(name);
    if (found == tables_.end())
        unknownControl(name);
    return *found->second;
}

QtControl& RenderedControls::control(std::string_view name) {
    const auto found = controls_.find(name);
    if (found == controls_.end())
        unknownControl(name);
    return *found->second;
}

forms::ListControl& RenderedControls::list(std::string_view name) {
    const auto found = lists_.find(name);
    if (found == lists_.end())
        unknownControl(name);
    return *found->second;
}

template <typename Frame>
FormWindow<Frame>::FormWindow(const forms::FormDescription& form, QWidget* parent) : Frame(parent) {
    this->setObjectName(fromLatin1(form.name));
    this->setWindowTitle(fromLatin1(form.caption));
    // An empty face leaves the window with the application's default font.
    if (!form.font.face.empty())
        this->setFont(formFont(form.font));
    QWidget* client = this;
    // A main window holds its controls in a fixed-size central widget, so the designed client size
    // is the area below any menu bar.
    if constexpr (std::is_base_of_v<QMainWindow, Frame>) {
        // Each title-bar button is named explicitly, so the maximise button appears only when the
        // form asks for it.
        Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                Qt::WindowCloseButtonHint;
        if (form.maximiseBox)
            flags |= Qt::WindowMaximizeButtonHint;
        this->setWindowFlags(flags);
        client = new QWidget(this);
        client->setObjectName("ClientArea");
        client->setFixedSize(form.client.width, form.client.height);
        this->setCentralWidget(client);
    }
    // events_ is passed by reference, so every handler wired here sees whatever FormEvents is
    // assigned to it later.
    controls_.build(form, *client, events_);
    if constexpr (std::is_base_of_v<QMainWindow, Frame>) {
        // Without a menu the window is exactly the client size; buildMenu adds the menu bar's
        // height otherwise.
        if (form.menu.empty())
            this->setFixedSize(form.client.width, form.client.height);
        else
            buildMenu(form);
    } else if (form.client.width > 0) {
        this->setFixedSize(form.client.width, form.client.height);
    }
    // Without a place in the description, the window system chooses the position.
    if (form.place)
        this->move(form.place->x, form.place->y);
}

// The edition windows, which have a menu bar, take a package dropped on them.
template <typename Frame> void FormWindow<Frame>::buildMenu(const forms::FormDescription& form) {
    // For a QDialog frame this body compiles away and no menu is built.
    if constexpr (std::is_base_of_v<QMainWindow, Frame>) {
        QMenuBar* menu = this->menuBar();
        menu->setObjectName(fromLatin1(form.menuName));
        for (const forms::MenuItem& item : form.menu) {
            QAction* action = menu->addAction(fromLatin1(item.caption));
            action->setObjectName(fromLatin1(item.name));
            // A menu pick goes through the same click handler as a button, keyed by the item's
            // name.
            QObject::connect(action, &QAction::triggered, this,
                             [this, name = std::string(item.name)] {
                                 if (events_)
                                     events_->click(name);
                             });
        }
        this->setAcceptDrops(true);
        // The menu bar adds to the designed client area.
        this->setFixedSize(form.client.width, form.client.height + menu->sizeHint().height());
    }
}

template <typename Frame> forms::Control& FormWindow<Frame>::control(std::string_view name) {
    return controls_.control(name);
}

template <typename Frame> ProgressControl& FormWindow<Frame>::progressBar(std::string_view name) {
    return *widget<StateProgressBar>(name);
}

template <typename Frame> StatusBarControl& FormWindow<Frame>::statusBar(std::string_view name) {
    return *widget<PanelStatusBar>(name);
}

template <typename Frame> forms::ListControl& FormWindow<Frame>::list(std::string_view name) {
    return controls_.list(name);
}

template <typename Frame> forms::TableControl& FormWindow<Frame>::table(std::string_view name) {
    return controls_.table(name);
}

template <typename Frame> void FormWindow<Frame>::setWindowCaption(std::string_view text) {
    this->setWindowTitle(fromLatin1(text));
}

template <typename Frame> std::string FormWindow<Frame>::windowCaption() const {
    // Read back as Latin-1, the same encoding setWindowCaption writes with.
    return this->windowTitle().toLatin1().toStdString();
}

template <typename Frame> void FormWindow<Frame>::setApplicationTitle(std::string_view text) {
    // Changes the name for the whole application, not this window's title.
    QCoreApplication::setApplicationName(fromLatin1(text));
}

template <typename Frame> void FormWindow<Frame>::showWindow() {
    showRaised(*this);
}

template <typename Frame> void FormWindow<Frame>::closeWindow() {
    this->close();
}

template <typename Frame> bool FormWindow<Frame>::windowVisible() const {
    return this->isVisible();
}

template <typename Frame> forms::Point FormWindow<Frame>::windowPlace() const {
    return {this->x(), this->y()};
}

template <typename Frame> void FormWindow<Frame>::moveWindow(forms::Point place) {
    this->move(place.x, place.y);
}

template <typename Frame> void FormWindow<Frame>::setToolWindow(bool tool) {
    this->setWindowFlag(Qt::Tool, tool);
}

template <typename Frame> void FormWindow<Frame>::closeEvent(QCloseEvent* event) {
    // The handlers may refuse the close. The event is then ignored and the window stays open,
    // which QuitWithMainWindow sees as still visible.
    if (events_ && !events_->closing()) {
        event->ignore();
        return;
    }
    Frame::closeEvent(event);
}

template <typename Frame> void FormWindow<Frame>::showEvent(QShowEvent* event) {
    Frame::showEvent(event);
    // A window the user restores is not shown anew.
    if (events_ && !event->spontaneous())
        events_->shown();
}

namespace {

// The one local .kvfw file a drag carries, or nothing.
QString droppedPackage(const QMimeData* data) {
    // Exactly one URL is accepted, so a drag of two packages, or of one package together with
    // another file, is refused.
    if (!data || !data->hasUrls() || data->urls().size() != 1)
        return {};
    const QUrl url = data->urls().front();
    // Non-local URLs are refused before the file name is checked.
    if (!url.isLocalFile() || !package::isPackageFileName(url.toLocalFile().toStdString()))
        return {};
    return url.toLocalFile();
}

} // namespace

template <typename Frame> void FormWindow<Frame>::dragEnterEvent(QDragEnterEvent* event) {
    // A drag not accepted here shows as refused and is not dropped on this window.
    if (!droppedPackage(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

template <typename Frame> void FormWindow<Frame>::dropEvent(QDropEvent* event) {
    const QString path = droppedPackage(event->mimeData());
    // With no handlers set, the drop is left unaccepted and the source sees it as refused.
    if (path.isEmpty() || !events_)
        return;
    event->acceptProposedAction();
    // The path reaches the handlers as UTF-8, unlike the Latin-1 used for form text.
    events_->fileDropped(path.toUtf8().toStdString());
}

// FormWindow's members are defined only in this file, so these two frames are the only ones that
// link.
template class FormWindow<QMainWindow>;
template class FormWindow<QDialog>;

} // namespace kv::ui
