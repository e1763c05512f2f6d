/*
 * Keeps a match condition, shows it as the button's caption and lets a popup menu change it. The
 * preference is read when the button opens and written when it closes or is destroyed while open,
 * with objectName as the key, so the name must be set before opening and stay the same.
 * SetCondition itself raises no signal; Action comes only from a menu choice.
 */
#include "ui/SearchConditionButton.h"

#include <QMenu>

#include "core/QuarnPrefs.h"
#include "core/LanguageConstants.h"
#include "platform/ui/Popup.h"

SearchConditionButton::SearchConditionButton(QWidget* parent) : BevelButton("=", parent) {}

SearchConditionButton::~SearchConditionButton() {
    if (isOpen() && !IgnorePrefs)
        QuarnPrefs::SetPref(objectName(), Condition);
}

void SearchConditionButton::SetCondition(int type) {
    if (type == 0)
        setCaption("...");
    else if (type == 1)
        setCaption("|>");
    else if (type == 2)
        setCaption("=");
    Condition = type;
}

void SearchConditionButton::Event_Open() {
    if (!IgnorePrefs)
        SetCondition(QuarnPrefs::GetPref(objectName(), 0));
    BevelButton::Event_Open();
}

void SearchConditionButton::Event_Close() {
    if (!IgnorePrefs)
        QuarnPrefs::SetPref(objectName(), Condition);
    BevelButton::Event_Close();
}

bool SearchConditionButton::Event_MouseDown(int, int) {
    // Keeps the button in its on state while the menu is up; it is switched off again below
    // whether or not something was chosen.
    setValue(true);
    Refresh();
    QMenu menu;
    const struct {
        QString text;
        int tag;
        bool hidden;
    } entries[] = {{LanguageConstants::kContains(), 0, HideContains},
                   {LanguageConstants::kBeginWith(), 1, HideBeginWith},
                   {LanguageConstants::kEquals(), 2, HideEquals}};
    for (const auto& e : entries) {
        if (e.hidden)
            continue;
        QAction* a = menu.addAction(e.text);
        // The condition number travels with the menu item, so hiding an entry does not shift the
        // numbers of the others.
        a->setData(e.tag);
        a->setCheckable(true);
        a->setChecked(e.tag == Condition);
    }
    // A null result means no choice: Condition stays and Action is not raised. Choosing the entry
    // already checked does raise it.
    if (QAction* chosen = Popup::execAtMouse(&menu)) {
        SetCondition(chosen->data().toInt());
        emit Action();
    }
    setValue(false);
    Refresh();
    return true;
}
