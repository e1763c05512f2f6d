/*
 * Buttons that act by code, by state or by a menu. For the toggle, the button's own value is only
 * the pressed look, while myValue is the state that the icon shows and the preferences keep. The
 * two menu buttons share popUp and raise Action only after a choice.
 */
#include "ui/BevelButtons.h"

#include <QMenu>
#include <QPointer>
#include <QTimer>

#include "core/QuarnPrefs.h"
#include "core/BundleResourcesPictures.h"
#include "platform/ui/Popup.h"

// ---- PushBevelButton ----
void PushBevelButton::Push() {
    setValue(true);
    Refresh();
    QPointer<PushBevelButton> self(this);
    // The timer keeps Push from blocking, and it is dropped if the button is destroyed first. The
    // value is cleared before Action, so a handler sees the button released.
    QTimer::singleShot(100, this, [self] {
        if (!self)
            return;
        self->setValue(false);
        self->Refresh();
        emit self->Action();
    });
}

void PushBevelButton::Toggle() {
    setValue(!Value());
    Refresh();
    emit Action();
}

// ---- ToggleBBClass ----
ToggleBBClass::~ToggleBBClass() {
    // Covers a button destroyed while still open.
    if (isOpen())
        QuarnPrefs::SetPref(objectName(), myValue);
}

void ToggleBBClass::showState() {
    BevelButton::setIcon(myValue ? LockedPic0() : LockedPic1());
    Refresh();
}

void ToggleBBClass::Event_Open() {
    myValue = QuarnPrefs::GetPref(objectName(), false);
    showState();
}

void ToggleBBClass::Event_Close() {
    QuarnPrefs::SetPref(objectName(), myValue);
}

bool ToggleBBClass::Event_MouseDown(int, int) {
    setValue(true);
    Refresh();
    return true;
}

void ToggleBBClass::Event_MouseUp(int, int) {
    setValue(false);
    myValue = !myValue;
    showState();
}

// ---- PopUpBB ----
QStringList PopUpBB::entries() const {
    QStringList out;
    // EndNumber is included: 2 gives "00", "01" and "02", and a negative number gives an empty
    // list.
    for (int n = 0; n <= EndNumber; ++n)
        out << QString::number(n).rightJustified(2, '0');
    return out;
}

namespace {
// Ticks the entry equal to the caption. A menu dismissed without a choice returns false and leaves
// the caption alone.
bool popUp(BevelButton* b, const QStringList& texts) {
    QMenu menu;
    for (const QString& t : texts) {
        QAction* a = menu.addAction(t);
        a->setCheckable(true);
        a->setChecked(t.compare(b->Caption(), Qt::CaseInsensitive) == 0);
    }
    QAction* chosen = Popup::execAtMouse(&menu);
    if (!chosen)
        return false;
    b->setCaption(chosen->text());
    return true;
}
} // namespace

bool PopUpBB::Event_MouseDown(int, int) {
    if (popUp(this, entries()))
        emit Action();
    return false;
}

// ---- PopUpDateBB ----
QStringList PopUpDateBB::entriesFrom(const QDate& today, int endNumber) {
    QStringList out;
    for (int n = 0; n <= endNumber; ++n)
        out << today.addDays(n).toString("dd.MM.yy");
    return out;
}

bool PopUpDateBB::Event_MouseDown(int, int) {
    if (popUp(this, entriesFrom(QDate::currentDate(), EndNumber)))
        emit Action();
    return false;
}
