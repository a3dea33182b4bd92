#pragma once
// The version window as Qt renders it: the form TForm4 with its handlers.
#include "forms/version_form.h"
#include "ui/qt/form_window.h"

#include <QListWidget>
#include <QPushButton>

class TForm4 : public kv::ui::DialogFormWindow, public kv::forms::VersionForm {
  public:
    explicit TForm4(QWidget* parent = nullptr);

    QListWidget* ListBox1;
    QPushButton* Button1;
};
