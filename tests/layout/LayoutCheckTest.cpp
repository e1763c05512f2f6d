// Every window of the program as a user sees it, with the program's own wiring and the receiver
// emulator: at its default size, at its minimum size and made larger, every visible control lies
// inside its parent and no control covers another; windows open on the screen and leave the
// main window as they found it.
#include "app/App.h"
#include "app/AppDeps.h"
#include "app/AppMainWindow.h"
#include "bouquets/wAskSettingsUpload.h"
#include "bouquets/wBouquets.h"
#include "bouquets/wCompareServices.h"
#include "bouquets/wDeleteBoxBouquets.h"
#include "bouquets/wEditFile.h"
#include "bouquets/wRemoveSatellites.h"
#include "bouquets/wServiceEdit.h"
#include "bouquets/wServiceTypeDeclaration.h"
#include "bouquets/wChannelSelection.h"
#include "bouquets/wDeleteSatTer.h"
#include "bouquets/wImportBouquet.h"
#include "bouquets/wSelectProviderOrSatellite.h"
#include "control/FeedDownload.h"
#include "control/wControl.h"
#include "ui/DropOnRowListbox.h"
#include "control/wEditTelnetFastMenu.h"
#include "control/wHTTPDownload.h"
#include "control/wPluginFeed.h"
#include "control/wPluginInstall.h"
#include "control/wPluginInstallDialog.h"
#include "control/wPluginSearch.h"
#include "control/wQuickControll.h"
#include "control/wBackupBoxLogos.h"
#include "control/wSecretTelnet.h"
#include "core/GlobalsDialogs.h"
#include "core/GlobalsState.h"
#include "core/QuarnPrefs.h"
#include "epg/EpgChoosers.h"
#include "epg/wEditMacTimer.h"
#include "epg/wEditTimer.h"
#include "epg/wEpgTimer.h"
#include "epg/wTimerInfo.h"
#include "ftp/wEditFTPFavorites.h"
#include "ftp/wFTP.h"
#include "ftp/wFtpEdit.h"
#include "ftp/wFtpInput.h"
#include "ftp/wFtpTransfer.h"
#include "ftp/wTelnetSymlink.h"
#include "iptv/wIPtvImportExport.h"
#include "iptv/wIptvEdit.h"
#include "mainwindow/wMain.h"
#include "movies/tools/wExportMovieCropPreview.h"
#include "movies/tools/wFfmpegDebug.h"
#include "movies/tools/wFtpMovieProgress.h"
#include "movies/tools/wFtpPicturePreview.h"
#include "movies/tools/wLive3DPrefs.h"
#include "movies/tools/wMovieTags.h"
#include "movies/tools/wSetAudioTrackLanguage.h"
#include "movies/wConvertQueue.h"
#include "movies/wEditConversionPresets.h"
#include "movies/wEditMovieEIT.h"
#include "movies/wEditMovieLocation.h"
#include "movies/wExportMovie.h"
#include "movies/wMovie.h"
#include "movies/wMovieDownloadManager.h"
#include "movies/wRenameMovie.h"
#include "movies/wSetStreamToDiskEndTime.h"
#include "picons/wPiconEditor.h"
#include "picons/wPiconWindows.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/MenuRoomStyle.h"
#include "platform/ui/TabPanel.h"
#include "receiver/Dreambox.h"
#include "receiver/MoviesClass.h"
#include "receiver/ReceiverQueue.h"
#include "receiver/TimerClass.h"
#include "receiver/VLCShell.h"
#include "streaming/wEditNetworkStreamPresets.h"
#include "streaming/wEnterStreamRecordingTime.h"
#include "streaming/wStreamToDiskManager.h"
#include "streaming/wStreamURL.h"
#include "streaming/wStreaminfo.h"
#include "AppWithReceiver.h"
#include "support/WindowCases.h"
#include "support/LayoutCheck.h"
#include "support/SourceFiles.h"
#include "support/Wait.h"
#include "tools/ReceiverListWindow.h"
#include "tools/wBoxInfo.h"
#include "tools/wChangeBoxPassword.h"
#include "tools/wChannelInfo.h"
#include "tools/wEnigma2Logging.h"
#include "tools/wSelectStartBox.h"
#include "tools/wTeletext.h"
#include "tools/wTimeshift.h"
#include "tools/wDebug.h"
#include "tools/wNFSMount.h"
#include "tools/wSatfinder.h"
#include "tools/wSearchBoxes.h"
#include "tools/wInfo.h"
#include "app/wUpdateInfo.h"
#include "ui/InputWindow.h"
#include "ui/InputWindowTiger.h"
#include "ui/UndoEditField.h"
#include "ui/wBoxTransfer.h"
#include "ui/wEditFieldOnly.h"
#include "ui/wFatalError.h"
#include "ui/wFindInBox.h"
#include "ui/wFindInListBox.h"
#include "ui/wFindText.h"
#include "ui/wTelnetProgress.h"
#include "ui/wWait.h"
#include "webif/wWebInterfaceInfo.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

// Controls that lie on each other on purpose where no rule of the check can tell.
const QList<LayoutCheck::Allowance> kAllowed = {
    {"bbServiceLock", "cServiceLock", "the canvas lies on the lock button to take its context clicks"},
};

// The faults of a window at its size now, its minimum size and a larger size; the window gets
// its size back afterwards.
QStringList atEverySize(QWidget* w, const LayoutCheck::Options& options) {
    QStringList found;
    const QSize opened = w->size();
    const auto check = [&](const QString& size) {
        settle();
        for (const QString& f : LayoutCheck::faults(w, options))
            found << size + ": " + f;
    };
    check(QStringLiteral("default size"));
    w->resize(w->minimumSize().expandedTo(QSize(1, 1)));
    check(QStringLiteral("minimum size %1x%2").arg(w->width()).arg(w->height()));
    const QSize larger = (opened + QSize(200, 150)).boundedTo(w->maximumSize());
    if (larger != opened) {
        w->resize(larger);
        check(QStringLiteral("larger size %1x%2").arg(w->width()).arg(w->height()));
    }
    w->resize(opened);
    settle();
    return found;
}

class LayoutCheckTest : public AppWithReceiver {};

// ---- panes ---------------------------------------------------------------------------------

// The main window's panes, by the class of each tab's pane (the about page last).
const QList<std::pair<int, QString>> kPanes = {
    {wMain::Bouquets, "wBouquets"}, {wMain::Streaming, "wStream"}, {wMain::Control, "wControl"},
    {wMain::EpgTimer, "wEpgTimer"}, {wMain::Movies, "wMovie"},     {wMain::FTP, "wFTP"},
    {wMain::Preferences, "PreferencesPane"}, {wMain::kAboutPane, "wAbout"},
};

QString className(const QObject* o) {
    return QString::fromLatin1(o->metaObject()->className());
}

TEST_F(LayoutCheckTest, EveryPaneAndItsPages) {
    wMain* w = wMain::instance();
    const LayoutCheck::Options options{kAllowed, {w->ToolsPanel, w->MainPanel}};
    QStringList found;
    for (const auto& [tab, name] : kPanes) {
        if (tab == wMain::kAboutPane)
            continue;
        ASSERT_EQ(className(w->pane(tab)), name);
        AppMainWindow::setToolsPanelValue(tab);
        settle();
        for (const QString& f : atEverySize(w, options))
            found << w->ToolsPanel->tabText(tab) + ", " + f;
    }
    ASSERT_EQ(className(w->wAbout1), "wAbout");
    AppMainWindow::setMainPanelValue(0);
    for (const QString& f : atEverySize(w, options))
        found << "About, " + f;
    AppMainWindow::setMainPanelValue(1);
    EXPECT_TRUE(found.isEmpty()) << found.join('\n').toStdString();
    EXPECT_TRUE(LayoutCheck::offScreen(w).isEmpty()) << LayoutCheck::offScreen(w).join('\n').toStdString();
}

// ---- windows -------------------------------------------------------------------------------

// The faults of the window once it shows, at every size.
QStringList openAndCheck(const WindowCase& c, Env& env, bool* opened, QString* why) {
    QStringList found;
    *opened = withWindow(
        c, env,
        [&](QWidget* window) {
            found << LayoutCheck::offScreen(window);
            found << atEverySize(window, {kAllowed, {}});
        },
        why);
    return found;
}

TEST_F(LayoutCheckTest, EveryWindow) {
    Env env{wMain::instance(), &home, nullptr};
    const QRect mainWindow = wMain::instance()->geometry();
    for (const WindowCase& c : windowCases()) {
        SCOPED_TRACE(c.name);
        bool opened = false;
        QString why;
        const QStringList found = openAndCheck(c, env, &opened, &why);
        EXPECT_TRUE(opened) << c.name << " did not open: " << why.toStdString();
        EXPECT_TRUE(found.isEmpty()) << found.join('\n').toStdString();
        settle();
        EXPECT_EQ(wMain::instance()->geometry(), mainWindow) << c.name << " left the main window changed";
        wMain::instance()->setGeometry(mainWindow);
    }
}

// The window classes of the program, read from its sources: classes of the toolkit's windows
// and dialogs (and of classes derived from them), panes, and plain widgets made with a window
// flag. Classes that others derive from are bases, not windows of their own.
QSet<QString> windowClassesInSources() {
    static const QRegularExpression classLine(QStringLiteral(R"(\bclass\s+(\w+)(?:\s+final)?\s*:\s*public\s+(\w+))"));
    static const QRegularExpression windowFlag(
        QStringLiteral(R"(\b(\w+)::\1\([^)]*\)\s*:\s*QWidget\([^;{]*Qt::(?:Window|Tool|ToolTip|Dialog|Sheet)\b)"));
    QHash<QString, QString> baseOf;
    QSet<QString> windows{"QDialog", "QMainWindow", "MainPane"};
    SourceFiles::forEach({"*.h", "*.cpp"}, [&](const QString&, const QString& text) {
        for (auto m = classLine.globalMatch(text); m.hasNext();) {
            const auto c = m.next();
            baseOf.insert(c.captured(1), c.captured(2));
        }
        for (auto m = windowFlag.globalMatch(text); m.hasNext();)
            windows << m.next().captured(1);
    });
    for (bool grew = true; grew;) {
        grew = false;
        for (auto c = baseOf.cbegin(); c != baseOf.cend(); ++c)
            if (windows.contains(c.value()) && !windows.contains(c.key())) {
                windows << c.key();
                grew = true;
            }
    }
    for (const QString& base : baseOf)
        windows.remove(base);
    windows.remove("QDialog");
    windows.remove("QMainWindow");
    return windows;
}

// Window classes the program has but never shows as they are.
const QMap<QString, QString> kNotShown = {
    {"PlaceholderPane", "stands in for a pane whose factory is not installed; the program installs every pane"},
    {"FallbackInfoWindow", "stands in for wInfo until the program installs the info window"},
};

// A new window class fails here until the table above opens it.
TEST(LayoutCheckTables, ListEveryWindowOfTheProgram) {
    QSet<QString> listed{"wMain"};
    for (const auto& pane : kPanes)
        listed << pane.second;
    for (const WindowCase& c : windowCases())
        listed << QString::fromLatin1(c.name);
    for (auto n = kNotShown.cbegin(); n != kNotShown.cend(); ++n)
        listed << n.key();
    const QSet<QString> inSources = windowClassesInSources();
    // The scan finds the program's windows: a dialog, a pane and a window made with a flag.
    for (const char* known : {"wPiconEditor", "wFTP", "wServiceEdit"})
        ASSERT_TRUE(inSources.contains(QString::fromLatin1(known))) << known;
    QStringList missing = (inSources - listed).values();
    QStringList gone = (listed - inSources).values();
    missing.sort();
    gone.sort();
    EXPECT_TRUE(missing.isEmpty()) << "not in the layout check: " << missing.join(", ").toStdString();
    EXPECT_TRUE(gone.isEmpty()) << "listed but not in the sources: " << gone.join(", ").toStdString();
}

} // namespace
