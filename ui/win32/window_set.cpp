#include "ui/win32/window_set.h"

#include "forms/edition_wiring.h"

namespace kv::ui::win32 {

WindowSet::WindowSet(Edition edition, std::string_view editionText) {
    if (edition == Edition::B) {
        editionMainWindow_ = std::make_unique<FormWindow>(forms::editionBFormDescription(), true,
                                                          application_.handle());
        editionB_ = std::make_unique<forms::EditionBForm>(*editionMainWindow_, editionText);
        editionMainWindow_->setEvents(*editionB_);
    } else if (edition == Edition::C) {
        editionMainWindow_ = std::make_unique<FormWindow>(forms::editionCFormDescription(), true,
                                                          application_.handle());
        editionC_ = std::make_unique<forms::EditionCForm>(*editionMainWindow_, editionText);
        editionMainWindow_->setEvents(*editionC_);
    }
    const bool editionAIsMain = edition == Edition::A;
    editionAWindow_ = std::make_unique<FormWindow>(forms::editionAFormDescription(), editionAIsMain,
                                                   editionAIsMain ? application_.handle()
                                                                  : editionMainWindow_->handle());
    editionA_ =
        std::make_unique<forms::EditionAForm>(*editionAWindow_, editionText, editionAIsMain);
    editionAWindow_->setEvents(*editionA_);
    mainWindow_ = editionMainWindow_ ? editionMainWindow_.get() : editionAWindow_.get();
    application_.setMainWindow(mainWindow_->handle());
    // The other windows are the main window's: in front of it, without task-bar buttons.
    HWND owner = mainWindow_->handle();
    infoWindow_ = std::make_unique<FormWindow>(forms::infoFormDescription(), false, owner);
    portDialogWindow_ = std::make_unique<FormWindow>(forms::portDialogDescription(), false, owner);
    portDialog_ = std::make_unique<forms::PortDialogForm>(*portDialogWindow_);
    portDialogWindow_->setEvents(*portDialog_);
    versionWindow_ = std::make_unique<FormWindow>(forms::versionWindowDescription(), false, owner);
    version_ = std::make_unique<forms::VersionForm>(*versionWindow_);
    versionWindow_->setEvents(*version_);

    forms::wireEditionForms(
        {editionB_.get(), editionC_.get(), *editionA_, *portDialog_, *version_});
}

} // namespace kv::ui::win32
