#pragma once
// The FTP browser in the real main window, as the program wires it: one FTP tab, the pane's
// messages kept and its questions answered yes.
#include "movies/MoviesTestUtil.h"

#include "app/AppFtp.h"
#include "core/GlobalsState.h"
#include "core/QuarnPrefs.h"
#include "ftp/wFTP.h"
#include "ftp/wFtpTransfer.h"
#include "mainwindow/wMain.h"
#include "platform/ui/TabPanel.h"
#include "receiver/BoxesTable.h"
#include "support/FtpListing.h"
#include "support/OkClick.h"

#include <QApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonObject>

class FtpMainWindowTest : public MoviesTest {
protected:
    // No main window and no receivers, the program's preferences as new, one FTP tab.
    static void resetMainWindow() {
        wMain::destroy();
        wMain::clearPaneFactories();
        wMain::hooks() = wMain::Hooks();
        BoxesTable::reset();
        QuarnPrefs::reset();
        Globals::state().App_Name = "Veltrano";
        Globals::state().FtpTabCount = 1;
    }
    void TearDown() override {
        closeMainWindow();
        MoviesTest::TearDown();
    }
    // The main window as a start of the program at box opens it, the FTP browser installed.
    void openMainWindowAt(const FakeBox& box) {
        ASSERT_TRUE(box.started()) << box.errorString().toStdString();
        resetMainWindow();
        aimAt(box);
        AppFtp::install();
        ASSERT_NO_FATAL_FAILURE(openMainWindow());
    }
    // The main window, once the panes are installed; its FTP browser in ftp.
    void openMainWindow() {
        w = wMain::instance();
        ftp = dynamic_cast<wFTP*>(w->wFTP1());
        ASSERT_TRUE(ftp);
        ftp->dialogs.showInfo = [this](const QString& m) { messages << m; };
        ftp->dialogs.askYesNo = [](const QString&) { return true; };
    }
    static void closeMainWindow() {
        wMain::destroy();
        wMain::clearPaneFactories();
        wMain::hooks() = wMain::Hooks();
        BoxesTable::reset();
    }

    // The FTP tab at the front, showing folder.
    void showFtpFolder(const QString& folder) {
        QSignalSpy shown(ftp, &wFTP::listingShown);
        w->ToolsPanel->setValue(wMain::FTP);
        ASSERT_TRUE(waitFor(shown));
        ftp->doListFiles(folder, true);
        ASSERT_TRUE(FtpListing::waitForListing(shown, folder));
    }
    static wFtpTransfer* transferSheet() {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<wFtpTransfer*>(top); s && s->isVisible())
                return s;
        return nullptr;
    }
    // Commands the emulator's FTP server got.
    static QStringList ftpCommands(const FakeBox& b) {
        QStringList out;
        for (const QJsonObject& e : b.requests("ftp"))
            if (e.contains("cmd"))
                out << e.value("cmd").toString();
        return out;
    }
    // The part files an upload left in a folder of box.
    static QStringList partFiles(const FakeBox& box, const QString& folder) {
        QStringList found;
        QDirIterator it(box.rootPath(folder), QDir::Files | QDir::Hidden | QDir::System);
        while (it.hasNext()) {
            const QString name = QFileInfo(it.next()).fileName();
            if (name.endsWith(".part"))
                found << name;
        }
        return found;
    }

    wMain* w = nullptr;
    wFTP* ftp = nullptr;
    QStringList messages;
};
