/*
 * Fills the window set for one edition and returns the main window: TForm5 for edition B, TForm6
 * for C, and TForm1 otherwise. TForm1 through TForm4 are made for every edition, and the port
 * dialog (TForm3) is wired to whichever window is main.
 */
#include "ui/window_set.h"

#include "engine/device_search.h"

namespace kv {
namespace {

// Both lambdas capture by reference, so window and dialog must outlive each other's wiring. A port
// choice made during a run is applied once the run ends.
void wirePortDialog(ui::EditionMainWindow& window, TForm3& dialog) {
    dialog.setPortChangedAction(&ensurePortOpen);
    dialog.setRunInProgressCheck([&window] { return window.runs().running(); });
    window.runs().setRunEndedAction([&dialog] { dialog.applyPendingPortChoice(); });
}

} // namespace

QMainWindow* createWindows(WindowSet& windows, Edition edition, std::string_view editionText) {
    if (edition == Edition::B)
        windows.form5 = std::make_unique<TForm5>(editionText);
    else if (edition == Edition::C)
        windows.form6 = std::make_unique<TForm6>(editionText);
    // The flag is true only for edition A.
    windows.form1 = std::make_unique<TForm1>(editionText, edition == Edition::A);
    windows.form2 = std::make_unique<TForm2>();
    windows.form3 = std::make_unique<TForm3>();
    windows.form4 = std::make_unique<TForm4>();
    if (windows.form5) {
        wirePortDialog(*windows.form5, *windows.form3);
        windows.form5->setPortDialog(windows.form3.get());
        return windows.form5.get();
    }
    if (windows.form6) {
        wirePortDialog(*windows.form6, *windows.form3);
        windows.form6->setPortDialog(windows.form3.get());
        return windows.form6.get();
    }
    // Reached for edition A or any other edition; form1 also takes form3 and form4.
    wirePortDialog(*windows.form1, *windows.form3);
    windows.form1->setCompanions(windows.form3.get(), windows.form4.get());
    return windows.form1.get();
}

} // namespace kv
