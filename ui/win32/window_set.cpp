#include "ui/win32/window_set.h"

#include "forms/port_dialog_wiring.h"

namespace kv::ui::win32 {

WindowSet::WindowSet(Edition edition, std::string_view editionText) {
    if (edition == Edition::B) {
        editionMainWindow_ = std::make_unique<FormWindow>(forms::editionBFormDescription(), true);
        editionB_ = std::make_unique<forms::EditionBForm>(*editionMainWindow_, editionText);
        editionMainWindow_->setEvents(*editionB_);
    } else if (edition == Edition::C) {
        editionMainWindow_ = std::make_unique<FormWindow>(forms::editionCFormDescription(), true);
        editionC_ = std::make_unique<forms::EditionCForm>(*editionMainWindow_, editionText);
        editionMainWindow_->setEvents(*editionC_);
    }
    const bool editionAIsMain = edition == Edition::A;
    editionAWindow_ =
        std::make_unique<FormWindow>(forms::editionAFormDescription(), editionAIsMain);
    editionA_ =
        std::make_unique<forms::EditionAForm>(*editionAWindow_, editionText, editionAIsMain);
    editionAWindow_->setEvents(*editionA_);
    infoWindow_ = std::make_unique<FormWindow>(forms::infoFormDescription(), false);
    portDialogWindow_ = std::make_unique<FormWindow>(forms::portDialogDescription(), false);
    portDialog_ = std::make_unique<forms::PortDialogForm>(*portDialogWindow_);
    portDialogWindow_->setEvents(*portDialog_);
    versionWindow_ = std::make_unique<FormWindow>(forms::versionWindowDescription(), false);
    version_ = std::make_unique<forms::VersionForm>(*versionWindow_);
    versionWindow_->setEvents(*version_);

    if (editionB_) {
        forms::wirePortDialog(*editionB_, *portDialog_);
        editionB_->setPortDialog(portDialog_.get());
        mainWindow_ = editionMainWindow_.get();
    } else if (editionC_) {
        forms::wirePortDialog(*editionC_, *portDialog_);
        editionC_->setPortDialog(portDialog_.get());
        mainWindow_ = editionMainWindow_.get();
    } else {
        forms::wirePortDialog(*editionA_, *portDialog_);
        editionA_->setCompanions(portDialog_.get(), version_.get());
        mainWindow_ = editionAWindow_.get();
    }
}

} // namespace kv::ui::win32
