#include "core/GlobalsDeps.h"

#include "core/GlobalsHooks.h"

#include <QApplication>
#include <QHash>
#include <QMutex>
#include <QWidget>

namespace Globals::detail {

namespace {
// STAND-IN until app/QuarnPrefs.h lands: an in-memory store. Remove then.
QMutex g_prefsMutex;
QHash<QString, QVariant>& standInPrefs() {
    static QHash<QString, QVariant> h;
    return h;
}
} // namespace

QVariant pref(const QString& key, const QVariant& def) {
    QMutexLocker lock(&g_prefsMutex);
    const auto it = standInPrefs().constFind(key);
    return it == standInPrefs().constEnd() ? def : it.value();
}

QString prefString(const QString& key, const QString& def) {
    return pref(key, def).toString();
}

bool prefBool(const QString& key, bool def) {
    const QVariant v = pref(key, def);
    if (v.typeId() == QMetaType::QString)
        return v.toString().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
    return v.toBool();
}

qint32 prefInt(const QString& key, qint32 def) {
    return pref(key, def).toInt();
}

void setPref(const QString& key, const QVariant& value) {
    QMutexLocker lock(&g_prefsMutex);
    standInPrefs().insert(key, value);
}

QVariant control(const QString& name, const QVariant& def) {
    if (const auto& reader = hooks().prefsControl) {
        const QVariant v = reader(name);
        if (v.isValid())
            return v;
    }
    return pref(name, def);
}

bool controlBool(const QString& name, bool def) {
    const QVariant v = control(name, def);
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
    return qobject_cast<QApplication*>(QCoreApplication::instance()) ? QApplication::activeWindow() : nullptr;
}

} // namespace Globals::detail
