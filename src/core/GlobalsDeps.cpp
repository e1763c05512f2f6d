/*
 * Forwards preference reads and writes to QuarnPrefs, but lets two hooks answer first: one with
 * the live value of a preferences control, one with the main window. The typed control readers all
 * go through control(), so they share one fallback order.
 */
#include "core/GlobalsDeps.h"

#include "core/QuarnPrefs.h"
#include "core/GlobalsHooks.h"

#include <QApplication>
#include <QWidget>

namespace Globals::detail {

QVariant pref(const QString& key, const QVariant& def) {
    return QuarnPrefs::GetPref(key, def);
}

QString prefString(const QString& key, const QString& def) {
    return QuarnPrefs::GetPref(key, def);
}

bool prefBool(const QString& key, bool def) {
    return QuarnPrefs::GetPref(key, def);
}

qint32 prefInt(const QString& key, qint32 def) {
    return QuarnPrefs::GetPref(key, int(def));
}

void setPref(const QString& key, const QVariant& value) {
    QuarnPrefs::SetPref(key, value);
}

QVariant control(const QString& name, const QVariant& def) {
    if (const auto& reader = hooks().prefsControl) {
        // An invalid value means the hook has nothing for this name, so the stored preference
        // answers instead.
        const QVariant v = reader(name);
        if (v.isValid())
            return v;
    }
    return pref(name, def);
}

bool controlBool(const QString& name, bool def) {
    const QVariant v = control(name, def);
    // toBool would take nearly every non-empty text as true; here "true" gives true, while "1" or
    // "yes" gives false.
    if (v.typeId() == QMetaType::QString)
        return v.toString().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
    return v.toBool();
}

QString controlString(const QString& name, const QString& def) {
    return control(name, def).toString();
}

qint32 controlInt(const QString& name, qint32 def) {
    return control(name, def).toInt();
}

QWidget* mainWindow() {
    if (const auto& f = hooks().mainWindow) {
        if (QWidget* w = f())
            return w;
    }
    // activeWindow needs a QApplication; a program without one gets nullptr.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) ? QApplication::activeWindow() : nullptr;
}

} // namespace Globals::detail
