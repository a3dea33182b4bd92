#pragma once
// The port-choice dialog "Setup": lists the present ports by their friendly names each
// time it is shown, preselects the port in use, and on "&Ok" makes the confirmed port
// the engine's port. Shown modelessly; closing only hides it.
//
// The window that owns the engine's run wires two things: the action that opens the
// newly chosen port (setPortChangedAction), and a check for a run in progress
// (setRunInProgressCheck). A port confirmed during a run waits until the window calls
// applyPendingPortChoice when the run has ended.
#include "app/port_choice.h"
#include "serial/port_list.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;

class TForm3 : public QDialog {
  public:
    explicit TForm3(QWidget* parent = nullptr);

    void setPortChangedAction(std::function<void()> action);
    void setRunInProgressCheck(std::function<bool()> check);
    void applyPendingPortChoice();

    void FormShow();
    void Button1Click();
    void Button2Click();

    QLabel* Label1;
    // The visible list: friendly names; editable, typed text is never inserted.
    QComboBox* ComboBox1;
    // The hidden list: port names, paired entry by entry with ComboBox1.
    QComboBox* ComboBox2;
    QPushButton* Button1;
    QPushButton* Button2;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    // The position of the entry whose text is the box's text, -1 for free text.
    int visibleSelection() const;
    void selectVisible(int position);

    kv::PortLists lists_;
    kv::PortChoice choice_;
};
