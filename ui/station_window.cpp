#include "ui/station_window.h"

#include "app/edition.h"
#include "ui/qt/form_fonts.h"
#include "ui/qt/form_label.h"
#include "ui/qt/form_window.h"
#include "ui/qt/state_progress_bar.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cstdio>

namespace kv::ui {
namespace {

const QString formFontFamily = QStringLiteral("MS Sans Serif");
enum Column {
    columnPort,
    columnAdapter,
    columnDevice,
    columnProgress,
    columnStatus,
    columnVerdict,
    columnCount
};

// The workers' texts reach the station as UTF-8 (their events are JSON).
QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
constexpr int rowHeight = 24;

QString stateText(const PortRow& row) {
    QString text = fromLatin1(portStateText(row.state));
    if (!row.status.empty())
        text += QStringLiteral(": ") + fromUtf8(row.status);
    if (row.awaitingServer)
        text += QStringLiteral(" (kept locally until the server is back)");
    return text;
}

} // namespace

StationWindow::StationWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("StationWindow"));
    setWindowTitle(fromLatin1(buildTitleText()) + QStringLiteral(" - Station"));
    setFont(formFont(formFontFamily, -11));
    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    Table1 = new QTableWidget(0, columnCount, client);
    Table1->setObjectName(QStringLiteral("Table1"));
    Table1->setHorizontalHeaderLabels({QStringLiteral("Port"), QStringLiteral("Adapter"),
                                       QStringLiteral("Device"), QStringLiteral("Progress"),
                                       QStringLiteral("Status"), QStringLiteral("Verdict")});
    Table1->verticalHeader()->hide();
    Table1->verticalHeader()->setDefaultSectionSize(rowHeight);
    Table1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table1->setSelectionMode(QAbstractItemView::NoSelection);
    Table1->setColumnWidth(columnPort, 70);
    Table1->setColumnWidth(columnAdapter, 90);
    Table1->setColumnWidth(columnDevice, 90);
    Table1->setColumnWidth(columnProgress, 200);
    Table1->setColumnWidth(columnStatus, 170);
    Table1->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(Table1);
    Label1 = new QLabel(client);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(formFont(formFontFamily, -13, FontStyle::bold));
    layout->addWidget(Label1);
    Label2 = new QLabel(client);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(Label2);
    Label3 = new QLabel(client);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setWordWrap(true);
    Label3->hide();
    layout->addWidget(Label3);
    Button1 = new QPushButton(QStringLiteral("&Stop all"), client);
    Button1->setObjectName(QStringLiteral("Button1"));
    layout->addWidget(Button1, 0, Qt::AlignRight);
    setCentralWidget(client);
    resize(820, 300);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

int StationWindow::rowOf(int comNumber) {
    if (const auto found = rowIndex_.find(comNumber); found != rowIndex_.end())
        return found->second;
    const int row = Table1->rowCount();
    Table1->insertRow(row);
    for (const int column : {columnPort, columnAdapter, columnDevice, columnStatus})
        Table1->setItem(row, column, new QTableWidgetItem());
    Table1->item(row, columnPort)->setText(QStringLiteral("COM%1").arg(comNumber));
    auto* bar = new StateProgressBar(Table1);
    bar->setSmooth(true);
    Table1->setCellWidget(row, columnProgress, bar);
    auto* verdict = new FormLabel(QString(), Qt::AlignHCenter, Table1);
    verdict->setAlignment(Qt::AlignCenter);
    verdict->setFont(formFont(formFontFamily, -13, FontStyle::bold));
    verdict->setTransparent(true);
    // Inside an item view a widget would take the view's text and base roles; the
    // label's colours are its window roles.
    verdict->setBackgroundRole(QPalette::Window);
    verdict->setForegroundRole(QPalette::WindowText);
    Table1->setCellWidget(row, columnVerdict, verdict);
    rowIndex_[comNumber] = row;
    return row;
}

void StationWindow::showRow(const PortRow& row) {
    const int index = rowOf(row.comNumber);
    Table1->item(index, columnAdapter)->setText(fromUtf8(row.usbSerial));
    Table1->item(index, columnDevice)->setText(fromUtf8(row.device));
    Table1->item(index, columnStatus)->setText(stateText(row));
    auto* bar = static_cast<StateProgressBar*>(Table1->cellWidget(index, columnProgress));
    bar->setMaximum(row.state == PortState::programming && row.total > 0 ? row.total : 100);
    bar->setPosition(row.state == PortState::programming ? row.done : 0);
    auto* verdict = static_cast<FormLabel*>(Table1->cellWidget(index, columnVerdict));
    if (!row.hasVerdict) {
        verdict->setText(QString());
        verdict->setTransparent(true);
        return;
    }
    // As edition A's verdict label: white text on green for success, on red for failure.
    verdict->setText(fromUtf8(row.verdict));
    verdict->setTransparent(false);
    verdict->setBackgroundColour(row.success ? colourGreen : colourRed);
    verdict->setFontColour(colourWhite);
}

void StationWindow::removeRow(int comNumber) {
    const auto found = rowIndex_.find(comNumber);
    if (found == rowIndex_.end())
        return;
    Table1->removeRow(found->second);
    const int removed = found->second;
    rowIndex_.erase(found);
    for (auto& [com, index] : rowIndex_) {
        if (index > removed)
            --index;
    }
}

void StationWindow::showTotals(const StationTotals& totals) {
    Label1->setText(QStringLiteral("Programmed %1   Failed %2   %3 devices per hour")
                        .arg(totals.programmed)
                        .arg(totals.failed)
                        .arg(totals.devicesPerHour, 0, 'f', 1) +
                    QString::fromStdString(serverBacklogText(totals)));
}

void StationWindow::showLogPath(const std::string& path) {
    Label2->setText(QStringLiteral("Log: ") + QString::fromStdString(path));
}

void StationWindow::showMessage(const std::string& text) {
    // Also on standard error: a message that stops the station outlives the window.
    std::fprintf(stderr, "kestrovan: %s\n", text.c_str());
    Label3->setText(QString::fromStdString(text));
    Label3->setStyleSheet(QStringLiteral("color: red"));
    Label3->show();
}

void StationWindow::Button1Click() {
    Button1->setEnabled(false);
    if (stopHandler_)
        stopHandler_();
}

void StationWindow::closeEvent(QCloseEvent* event) {
    if (closeAllowed_) {
        event->accept();
        return;
    }
    // The workers are stopped first; the window goes when the last one has ended.
    event->ignore();
    Button1Click();
}

} // namespace kv::ui
