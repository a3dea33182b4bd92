/*
 * Builds a run's windows through the form layer's wiring. createWindows passes a QtWindowMaker to
 * forms::makeEditionWindows, which chooses the make calls. Each call stores its window in a
 * WindowSet slot that owns it, and most return the form interface the wiring works through. Calls
 * that make a main window record it, and the last such call decides what createWindows returns.
 */
#include "ui/qt/window_set.h"

#include "forms/edition_wiring.h"

namespace kv {
namespace {

// Each window made into the set, the main one kept.
class QtWindowMaker : public forms::WindowMaker {
  public:
    explicit QtWindowMaker(WindowSet& windows) : windows_(windows) {}

    QMainWindow* mainWindow() const { return main_; }

    forms::EditionBForm& makeEditionB(std::string_view editionText) override {
        windows_.form5 = std::make_unique<TForm5>(editionText);
        main_ = windows_.form5.get();
        return *windows_.form5;
    }
    forms::EditionCForm& makeEditionC(std::string_view editionText) override {
        windows_.form6 = std::make_unique<TForm6>(editionText);
        main_ = windows_.form6.get();
        return *windows_.form6;
    }
    forms::EditionAForm& makeEditionA(std::string_view editionText, bool mainWindow) override {
        windows_.form1 = std::make_unique<TForm1>(editionText, mainWindow);
        // A non-main edition A window leaves main_ on whatever main window was recorded before it.
        if (mainWindow)
            main_ = windows_.form1.get();
        return *windows_.form1;
    }
    void makeInfoWindow() override { windows_.form2 = std::make_unique<TForm2>(); }
    forms::PortDialogForm& makePortDialog() override {
        windows_.form3 = std::make_unique<TForm3>();
        return *windows_.form3;
    }
    forms::VersionForm& makeVersionWindow() override {
        windows_.form4 = std::make_unique<TForm4>();
        return *windows_.form4;
    }
    forms::StationForm& makeStationWindow() override {
        windows_.station = std::make_unique<ui::StationWindow>();
        main_ = windows_.station.get();
        return windows_.station->form();
    }

  private:
    WindowSet& windows_;
    // Null until a main window is made, so createWindows returns null when the wiring makes none.
    QMainWindow* main_ = nullptr;
};

} // namespace

QMainWindow* createWindows(WindowSet& windows, Edition edition, std::string_view editionText) {
    QtWindowMaker maker(windows);
    forms::makeEditionWindows(maker, edition, editionText);
    return maker.mainWindow();
}

ui::StationWindow& createStationWindow(WindowSet& windows) {
    // The maker is only a temporary; the window outlives it because the set owns it.
    QtWindowMaker(windows).makeStationWindow();
    return *windows.station;
}

} // namespace kv
