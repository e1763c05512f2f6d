/*
 * Restores the text size after the base class has opened and saves it after the base class has
 * closed; the destructor saves it for an area destroyed while open. The size commands move it by
 * one point within fixed limits. Undo, redo and select all run the base action and answer true
 * whatever it returned.
 */
#include "ui/EditFieldQNL.h"

#include <QAction>

#include "core/QuarnPrefs.h"
#include "platform/sys/Keyboard.h"
#include "platform/ui/MenuCommands.h"
#include "ui/TextSizeMenu.h"

EditFieldQNL::EditFieldQNL(QWidget* parent) : UndoEditField(parent) {
    MenuCommands::bind(this, "TextsizeBigger", [this] { return _TextsizeBigger_Action(); });
    MenuCommands::bind(this, "TextsizeSmaller", [this] { return _TextsizeSmaller_Action(); });
}

EditFieldQNL::~EditFieldQNL() {
    if (isOpen() && !objectName().isEmpty())
        QuarnPrefs::SetPref(objectName(), TextSize());
}

void EditFieldQNL::Event_Open() {
    UndoEditField::Event_Open();
    setTextSize(QuarnPrefs::GetPref(objectName(), 12.0));
}

void EditFieldQNL::Event_Close() {
    UndoEditField::Event_Close();
    // The bare control name is the key, so areas with the same name share one stored size.
    QuarnPrefs::SetPref(objectName(), TextSize());
}

bool EditFieldQNL::_TextsizeBigger_Action() {
    const double size = Keyboard::optionKey() ? 13.0 : TextSize() + 1;
    // At 30 points the size stays put, as the smaller of 31 and 30 is 30.
    setTextSize(qMin(size, 30.0));
    return true;
}

bool EditFieldQNL::_TextsizeSmaller_Action() {
    setTextSize(qMax(TextSize() - 1, 8.0));
    return true;
}

// The area answers these commands itself; nothing behind it should act on them again.
bool EditFieldQNL::_EditUndo_Action() {
    UndoEditField::_EditUndo_Action();
    return true;
}
bool EditFieldQNL::_EditRedo_Action() {
    UndoEditField::_EditRedo_Action();
    return true;
}
bool EditFieldQNL::_EditSelectAll_Action() {
    UndoEditField::_EditSelectAll_Action();
    return true;
}

void EditFieldQNL::Event_EnableMenuItems() {
    TextSizeMenu::update();
    // A command without a menu item is skipped.
    for (const char* name : {"TextsizeBigger", "TextsizeSmaller", "EditFind", "EditFindNext"})
        if (QAction* a = MenuCommands::item(name))
            a->setEnabled(true);
}
