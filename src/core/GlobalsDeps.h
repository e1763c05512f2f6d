#pragma once
// Private to the Globals sources: the few calls they make into the preference store and
// the localized texts, in one place.
#include <QString>
#include <QVariant>

class QWidget;

#include "core/LanguageConstants.h"

namespace Globals::detail {

// The stored preference of key, or def when it was never stored.
QVariant pref(const QString& key, const QVariant& def);
QString prefString(const QString& key, const QString& def);
bool prefBool(const QString& key, bool def);
qint32 prefInt(const QString& key, qint32 def);
void setPref(const QString& key, const QVariant& value);

// The current value of a control of the preferences pane (see Hooks::prefsControl), or
// the stored preference of the same name, or def.
QVariant control(const QString& name, const QVariant& def);
bool controlBool(const QString& name, bool def);
QString controlString(const QString& name, const QString& def);
qint32 controlInt(const QString& name, qint32 def);

// The main window when one is installed, else the active window (may be nullptr).
QWidget* mainWindow();

} // namespace Globals::detail
