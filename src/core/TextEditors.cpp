#include "core/TextEditors.h"

#include "core/GlobalsState.h"
#include "core/QuarnPrefs.h"
#include "platform/sys/DesktopEditors.h"

#include <QCoreApplication>
#include <QStringList>

namespace TextEditors {

namespace {
QStringList addedNames() {
    return QuarnPrefs::GetPref(QStringLiteral("FtpTextEditors"), QStringList());
}

// The program's own editor goes by the program's name, which the preferences page may need
// before the start-up has settled the edition.
QString ownName() {
    const QString name = Globals::state().App_Name;
    return name.isEmpty() ? QCoreApplication::applicationName() : name;
}
} // namespace

QList<Editor> editors() {
    const QList<DesktopEditors::Editor> desktop = DesktopEditors::textEditors();
    // The default for text files opens them whatever their type; without one the desktop
    // chooses by the file's type.
    Editor byDefault{QStringLiteral("Default application"), QString()};
    for (const DesktopEditors::Editor& e : desktop)
        if (e.isDefault)
            byDefault = Editor{e.name + QStringLiteral(" (default)"), e.key};
    const QString own = ownName();
    QList<Editor> out{{own, own}, byDefault};
    for (const DesktopEditors::Editor& e : desktop) {
        if (e.isDefault)
            continue;
        const bool terminal = e.key.startsWith(QLatin1String("terminal:"));
        out << Editor{terminal ? e.name + QStringLiteral(" (Terminal)") : e.name, e.key};
    }
    for (const QString& name : addedNames())
        out << Editor{DesktopEditors::addedEditorName(name), name, true};
    return out;
}

QString storedChoice() {
    // No key can be a line end: it tells a stored empty key (the default program) from none.
    const QString none = QStringLiteral("\n");
    const QString key = QuarnPrefs::GetPref(QStringLiteral("FtpTextEditor"), none);
    if (key != none)
        return key;
    const QStringList added = addedNames();
    const int index =
        qBound(0, QuarnPrefs::GetPref(QStringLiteral("FtpTextEditorsListIndex"), 0), int(added.size()) + 1);
    if (index == 0)
        return ownName();
    return index == 1 ? QString() : added.at(index - 2);
}

} // namespace TextEditors
