#pragma once
// The port-choice dialog "Setup" as Qt renders it: the form TForm3 with its handlers.
// The members are the rendered controls, named as the form names them.
#include "forms/port_dialog_form.h"
#include "ui/qt/form_label.h"
#include "ui/qt/form_window.h"

#include <QComboBox>
#include <QPushButton>

class TForm3 : public kv::ui::DialogFormWindow, public kv::forms::PortDialogForm {
  public:
    explicit TForm3(QWidget* parent = nullptr);

    kv::ui::FormLabel* Label1;
    // The visible list: friendly names; editable, typed text is never inserted.
    QComboBox* ComboBox1;
    // The hidden list: port names, paired entry by entry with ComboBox1.
    QComboBox* ComboBox2;
    QPushButton* Button1;
    QPushButton* Button2;
};
