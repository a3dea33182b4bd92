#include "ui/qt/window_set.h"

#include "forms/edition_wiring.h"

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
    forms::wireEditionForms(
        {windows.form5.get(), windows.form6.get(), *windows.form1, *windows.form3, *windows.form4});
    if (windows.form5)
        return windows.form5.get();
    if (windows.form6)
        return windows.form6.get();
    return windows.form1.get();
}

} // namespace kv
