// Receiver profile files through File > Import and Export while the Preferences tab shows.
#include "tools/wPreferences.h"

#include "core/GlobalsDialogs.h"
#include "core/GlobalsState.h"
#include "core/LanguageConstants.h"
#include "platform/ui/MenuCommands.h"
#include "receiver/BoxProfileFile.h"
#include "receiver/BoxesPrefs.h"
#include "receiver/BoxesTable.h"
#include "platform/ui/FileDialogs.h"

#include <QFileDialog>
#include <QFileInfo>

void wPreferences::AddMenuHandlers() {
    MenuCommands::bind(this, QStringLiteral("FileImport"), [this] { return _FileImport_Action(); });
    MenuCommands::bind(this, QStringLiteral("FileExport"), [this] { return _FileExport_Action(); });
}

bool wPreferences::_FileImport_Action() {
    if (hooks.preferencesTabShown && !hooks.preferencesTabShown())
        return false;
    doImportBoxProfile();
    return true;
}

bool wPreferences::_FileExport_Action() {
    if (hooks.preferencesTabShown && !hooks.preferencesTabShown())
        return false;
    doExportBoxProfile();
    return true;
}

void wPreferences::doExportBoxProfile() {
    BoxesTable& t = BoxesTable::instance();
    QList<QStringList> rows;
    for (int r = 0; r < t.ListCount(); ++r)
        rows << t.Row(r);
    // The file carries the logins in clear, so the user decides with that in mind.
    if (BoxProfileFile::HasPasswords(rows) &&
        !Globals::AskOkCancel(BoxProfileFile::PasswordWarning(), mainWindow(), QString()))
        return;
    QString path;
    if (hooks.chooseExportFile)
        path = hooks.chooseExportFile(BoxProfileFile::SuggestedName());
    else
        path = FileDialogs::getSaveFileName(mainWindow(), QStringLiteral("Export"),
                                            BoxProfileFile::SuggestedName(),
                                            QStringLiteral("Box Profiles (*.vlt)"));
    if (path.isEmpty())
        return;
    CreateBoxesPrefString();
    if (!BoxProfileFile::Write(path, Globals::state().BoxesPrefsString))
        Globals::ShowInfo(LanguageConstants::kErrorWritingFile() + QFileInfo(path).fileName(), mainWindow(),
                          QString());
}

namespace {

// The file's receivers replace the list, and the first becomes the receiver in use.
void takeReceivers(const QString& text) {
    Globals::state().BoxesPrefsString = text;
    BoxesTable& t = BoxesTable::instance();
    t.ReCreateBoxesFromPrefString();
    t.setListIndex(0);
    // The menu names the receivers by position; after a new list it must follow.
    if (t.hooks.createDreamboxMenu)
        t.hooks.createDreamboxMenu();
}

} // namespace

void wPreferences::doImportBoxProfile() {
    QString path;
    if (hooks.chooseImportFile)
        path = hooks.chooseImportFile();
    else
        path = FileDialogs::getOpenFileName(mainWindow(), QStringLiteral("Import"), QString(),
                                            QStringLiteral("Box Profiles (*.vlt)"));
    if (path.isEmpty())
        return;
    const auto text = BoxProfileFile::Read(path);
    if (!text)
        return;
    // The panes start afresh for the first receiver of the file.
    if (!BoxesTable::instance().mayStartAfresh(
            QStringLiteral("Import the receivers of \"%1\"?").arg(QFileInfo(path).fileName()),
            QStringLiteral("&Import")))
        return;
    takeReceivers(*text);
}

void wPreferences::importBoxProfileFile(const QString& path) {
    // A document handed over: its own question has been asked.
    if (const auto text = BoxProfileFile::Read(path))
        takeReceivers(*text);
}
