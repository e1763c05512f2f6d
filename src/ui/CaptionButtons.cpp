/*
 * Each class adjusts its button in Event_Open, where the order of that change and the base call
 * decides which of them has the last word.
 */
#include "ui/CaptionButtons.h"

#include "core/LanguageConstants.h"

void CloseButtonClass::Event_Open() {
    PushButton::Event_Open();
    setCaption(LanguageConstants::kClose());
}

void OkButtonClass::Event_Open() {
    PushButton::Event_Open();
    setCaption(LanguageConstants::kOkButton());
}

void CancelButtonClass::Event_Open() {
    setCaption(LanguageConstants::kCancel());
    PushButton::Event_Open();
}

void DebugButton::Event_Open() {
    setVisible(false);
    BevelButton::Event_Open();
}
