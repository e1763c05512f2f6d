#pragma once
// A check box of the preferences pane, read as the pane shows it (through the main window's
// hook), or its stored value when the pane is not there.
#include "core/GlobalsHooks.h"
#include "core/QuarnPrefs.h"

namespace PrefsControl {
inline bool checkBox(const QString& name, bool def) {
    if (const auto& reader = Globals::hooks().prefsControl) {
        const QVariant v = reader(name);
        if (v.isValid())
            return v.typeId() == QMetaType::QString ? v.toString().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0
                                                    : v.toBool();
    }
    return QuarnPrefs::GetPref(name, def);
}
} // namespace PrefsControl
