#include "ui/qt/window_set.h"

#include "forms/port_dialog_wiring.h"

namespace kv {

QMainWindow* createWindows(WindowSet& windows, Edition edition, std::string_view editionText) {
    if (edition == Edition::B)
        windows.form5 = std::make_unique<TForm5>(editionText);
    else if (edition == Edition::C)
        windows.form6 = std::make_unique<TForm6>(editionText);
    windows.form1 = std::make_unique<TForm1>(editionText, edition == Edition::A);
    windows.form2 = std::make_unique<TForm2>();
    windows.form3 = std::make_unique<TForm3>();
    windows.form4 = std::make_unique<TForm4>();
    TForm3* portDialog = windows.form3.get();
    if (windows.form5) {
        forms::wirePortDialog(*windows.form5, *portDialog);
        windows.form5->setPortDialog(portDialog);
        return windows.form5.get();
    }
    if (windows.form6) {
        forms::wirePortDialog(*windows.form6, *portDialog);
        windows.form6->setPortDialog(portDialog);
        return windows.form6.get();
    }
    forms::wirePortDialog(*windows.form1, *portDialog);
    windows.form1->setCompanions(portDialog, windows.form4.get());
    return windows.form1.get();
}

} // namespace kv
