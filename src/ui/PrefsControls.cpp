/*
 * Reads values out of different kinds of settings controls and builds the chain of readers behind
 * Globals::hooks().prefsControl. Each installed reader keeps the function that held the hook
 * before it, so the latest one is asked first and an invalid QVariant sends the name further down.
 * A reader can return the result of valueOf directly, since a null or unsupported control gives an
 * invalid value.
 */
#include "ui/PrefsControls.h"

#include "core/GlobalsHooks.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/RadioButton.h"
#include "platform/ui/TabPanel.h"
#include "platform/ui/TextField.h"

#include <QPointer>
#include <QWidget>

namespace PrefsControls {

void setGroupLook(QWidget* group) {
    QFont f = group->font();
    f.setBold(true);
    f.setPointSizeF(10);
    group->setFont(f);
}

QVariant valueOf(const QObject* control) {
    if (auto* box = qobject_cast<const CheckBox*>(control))
        return box->Value();
    if (auto* radio = qobject_cast<const RadioButton*>(control))
        return radio->Value();
    if (auto* field = qobject_cast<const TextField*>(control))
        return field->Text();
    if (auto* popup = qobject_cast<const PopupMenu*>(control))
        return popup->ListIndex();
    if (auto* tabs = qobject_cast<const TabPanel*>(control))
        return tabs->Value();
    if (auto* toggle = qobject_cast<const BevelButton*>(control))
        return toggle->Value();
    return QVariant();
}

void installReader(QObject* owner, std::function<QVariant(const QString& name)> read) {
    Globals::Hooks& h = Globals::hooks();
    QPointer<QObject> alive(owner);
    // Taken before the hook is replaced, because the new function has to call the old one. Once
    // owner is gone, its link stays in the chain and only forwards.
    auto previous = h.prefsControl;
    h.prefsControl = [alive, read = std::move(read), previous](const QString& name) -> QVariant {
        if (alive) {
            const QVariant v = read(name);
            if (v.isValid())
                return v;
        }
        return previous ? previous(name) : QVariant();
    };
}

} // namespace PrefsControls
