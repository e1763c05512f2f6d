// The windows of the program as the program opens them.
#include "support/WindowCases.h"

#include "app/App.h"
#include "app/AppDeps.h"
#include "app/AppMainWindow.h"
#include "app/wUpdateInfo.h"
#include "bouquets/wAskSettingsUpload.h"
#include "bouquets/wBouquets.h"
#include "bouquets/wChannelSelection.h"
#include "bouquets/wCompareServices.h"
#include "bouquets/wDeleteBoxBouquets.h"
#include "bouquets/wDeleteSatTer.h"
#include "bouquets/wEditFile.h"
#include "bouquets/wImportBouquet.h"
#include "bouquets/wRemoveSatellites.h"
#include "bouquets/wSelectProviderOrSatellite.h"
#include "bouquets/wServiceEdit.h"
#include "bouquets/wServiceTypeDeclaration.h"
#include "control/FeedDownload.h"
#include "control/wBackupBoxLogos.h"
#include "control/wControl.h"
#include "control/wEditTelnetFastMenu.h"
#include "control/wHTTPDownload.h"
#include "control/wPluginFeed.h"
#include "control/wPluginInstall.h"
#include "control/wPluginInstallDialog.h"
#include "control/wPluginSearch.h"
#include "control/wQuickControll.h"
#include "control/wSecretTelnet.h"
#include "control/ConsoleSession.h"
#include "control/TelnetConsole.h"
#include "ui/EditFieldQNL.h"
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
#include "layout/AppWithReceiver.h"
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
#include "support/Wait.h"
#include "tools/ReceiverListWindow.h"
#include "tools/wBoxInfo.h"
#include "tools/wChangeBoxPassword.h"
#include "tools/wChannelInfo.h"
#include "tools/wDebug.h"
#include "tools/wEnigma2Logging.h"
#include "tools/wInfo.h"
#include "tools/wNFSMount.h"
#include "tools/wSatfinder.h"
#include "tools/wSearchBoxes.h"
#include "tools/wSelectStartBox.h"
#include "tools/wTeletext.h"
#include "tools/wTimeshift.h"
#include "ui/DropOnRowListbox.h"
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
#include <QPointer>
#include <QSet>
#include <QTest>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

// Makes the export window on the first call and hands out the same one afterwards, so cases that
// need it as a parent or owner share one. It is shown only when made: once withWindow has hidden
// it at the end of a case, a later call returns it still hidden.
wExportMovie* Env::exporter() {
    if (!exportDialog) {
        exportDialog = std::make_unique<wExportMovie>(main);
        exportDialog->show();
    }
    return exportDialog.get();
}

// Defined here and not inline because destroying exportDialog needs wExportMovie as a complete
// type, which this file includes.
Env::~Env() = default;

namespace {
// A window the program makes with new and shows; it goes when closed.
template <class T> T* shown(T* w) {
    // The callers drop the pointer, so closing is what frees the window. Hiding it alone leaves it
    // alive until its parent goes.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    return w;
}

// A window the main window opens as a tool, by its class name.
template <class T> WindowCase tool(const char* name) {
    // One string serves as the case's name and as the key for openTool. The lambda keeps only the
    // pointer, which is fine for the string literals passed below; a temporary buffer would dangle
    // in the static list.
    return {name, isA<T>(), [name](Env& e) { e.main->openTool(name); }};
}

// Modal windows the program runs with exec(): run the same way, so that they wait as they do.
template <class T> void runModal(T* w) {
    // QDialog::exec() deletes a dialog with this attribute as it returns, so w must come from new
    // and must not be touched after runModal. Whatever the window needs has to be set up before
    // the call.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->exec();
}

// How a window went, as a failure tells it: closed, hidden, or deleted with neither.
class GoneHow : public QObject {
public:
    // The watcher is not a child of the window, so it outlives it and can still be asked after the
    // window was deleted. It sees only events sent to the window itself, not those of its
    // children.
    explicit GoneHow(QWidget* w) { w->installEventFilter(this); }
    QString how() const {
        // Close is asked first because closing a window also hides it: after a normal close both
        // counters are above zero, and testing the hides first would report it as only hidden.
        if (m_closes)
            return QStringLiteral("closed");
        return m_hides ? QStringLiteral("hidden, then deleted")
                       : QStringLiteral("deleted, neither closed nor hidden");
    }
    // Runs before the window handles the event, so a close that the window then refuses is counted
    // too.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Close)
            ++m_closes;
        else if (e->type() == QEvent::Hide)
            ++m_hides;
        // False passes the event on to the window; true would swallow its close and hide events
        // and change the behaviour under test.
        return false;
    }

private:
    // Only zero or not zero matters to how(); the counts themselves are not reported.
    int m_closes = 0;
    int m_hides = 0;
};

// A window as a failure names it: its class, its object name and its title.
QString describe(const QWidget* w) {
    // The parts are joined even when empty: a QMessageBox without an object name and titled Error
    // reads QMessageBox, two spaces, then "Error" in quotes.
    return QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName() +
           QStringLiteral(" \"") + w->windowTitle() + QLatin1Char('"');
}

} // namespace

// Each entry holds a name, a test that recognises the window, the way to open it and, for some, a
// test that its own loading is done. Without that last one withWindow takes the window as loaded
// once no other modal window is in front. The list is built on the first call and lives to the end
// of the program, so references to its entries stay valid.
const QList<WindowCase>& windowCases() {
    static const QList<WindowCase> cases = {
        // The bouquet editor's buttons make room beside the main window first.
        {"wPiconEditor", isA<wPiconEditor>(),
         [](Env& e) {
             // No click happens here, so the case sets the button's value itself and then calls
             // the handler directly.
             auto* b = pane<wBouquets>(e.main, wMain::Bouquets);
             b->bbPicons->setValue(true);
             b->bbPicons_Action();
         }},
        {"wServiceEdit", isA<wServiceEdit>(),
         [](Env& e) {
             auto* b = pane<wBouquets>(e.main, wMain::Bouquets);
             b->bbExpert->setValue(true);
             b->bbExpert_Action();
         }},
        tool<wCompareServices>("wCompareServices"),
        tool<wServiceTypeDeclaration>("wServiceTypeDeclaration"),
        tool<wRemoveSatellites>("wRemoveSatellites"),
        {"wEditFile", isA<wEditFile>(),
         [](Env& e) {
             e.main->openTool("wEditFile", QStringList{"lamedb", "/etc/enigma2"});
         }},
        {"wDeleteSatTer", isA<wDeleteSatTer>(),
         [](Env& e) {
             auto* field = new UndoEditField(e.main);
             field->hide();
             auto* w = new wDeleteSatTer(e.main);
             w->init(field);
             runModal(w);
             // runModal returns only once the dialog has gone, so the field it was given outlives
             // it. Deleted earlier, the dialog would be left with a dangling pointer; not deleted,
             // one more hidden field would stay on the main window after each run.
             delete field;
         }},
        {"wChannelSelection", isA<wChannelSelection>(),
         [](Env& e) { runModal(new wChannelSelection(e.main)); }},
        {"wImportBouquet", isA<wImportBouquet>(), [](Env& e) { runModal(new wImportBouquet(e.main)); }},
        {"wSelectProviderOrSatellite", isA<wSelectProviderOrSatellite>(),
         [](Env& e) {
             auto* w = new wSelectProviderOrSatellite(e.main);
             // Filled before runModal, since that call does not return while the window is open.
             // The same order holds for the other cases that call init.
             w->initSatellites({"Astra 19.2E", "Hotbird 13.0E"}, "Astra 19.2E");
             runModal(w);
         }},
        {"wAskSettingsUpload", isA<wAskSettingsUpload>(),
         [](Env& e) { wAskSettingsUpload::ask(e.main, true); }},
        {"wDeleteBoxBouquets", isA<wDeleteBoxBouquets>(),
         [](Env& e) { wDeleteBoxBouquets::instance(e.main)->init(false); }},
        tool<wIPtvImportExport>("wIPtvImportExport"),
        {"wIptvEdit", isA<wIptvEdit>(), [](Env& e) { e.main->openTool("wIptvEdit", QString()); }},
        tool<wQuickControll>("wQuickControll"),
        {"wBackupBoxLogos", isA<wBackupBoxLogos>(),
         [](Env& e) { runModal(wBackupBoxLogos::instance(e.main)); }},
        {"wEditTelnetFastMenu", isA<wEditTelnetFastMenu>(),
         [](Env& e) { shown(new wEditTelnetFastMenu(e.main)); }},
        {"wSecretTelnet", isA<wSecretTelnet>(), [](Env&) { wSecretTelnet::openNew(); },
         // The session it starts has logged in and shown the shell's prompt, or has ended.
         [](QWidget* w) {
             // The cast needs no check: withWindow asks this only of a window that the entry's isA
             // test has accepted.
             auto* telnet = static_cast<wSecretTelnet*>(w);
             const ConsoleSession* session = telnet->console()->session();
             // A session that has ended will show no prompt any more. Without this branch the wait
             // would run to its bound of 60000 ms and the case would fail as still loading.
             if (!session->isRunning())
                 return true;
             // Being logged in is not enough, as the prompt can arrive later. The text must end in
             // the hash sign and the space after it, so output that follows the prompt makes this
             // false again.
             return session->loggedIn() && telnet->efShellOut->toPlainText().endsWith(QLatin1String("# "));
         }},
        {"wPluginSearch", isA<wPluginSearch>(),
         [](Env& e) {
             auto* c = pane<wControl>(e.main, wMain::Control);
             wPluginSearch::open(false, c->lbPluginType, c->lbPluginName, e.main);
         }},
        {"wPluginFeed", isA<wPluginFeed>(),
         [](Env& e) {
             wPluginFeed::open(
                 e.main, {}, [](bool) {}, [] {});
         },
         // The feeds are read and shown (their list then takes the focus).
         [](QWidget* w) { return static_cast<wPluginFeed*>(w)->feedsRead(); }},
        {"wPluginInstall", isA<wPluginInstall>(),
         [](Env& e) {
             wPluginInstall::run(PackageJob::Kind::Remove, {"enigma2-plugin-none"}, QString(), e.main,
                                 "Remove", [](bool) {});
         }},
        {"wPluginInstallDialog", isA<wPluginInstallDialog>(),
         [](Env& e) {
             wPluginInstallDialog::ask("Install?", e.main, "install", [](bool, const QString&) {});
         }},
        {"wHTTPDownload", isA<wHTTPDownload>(),
         [](Env& e) {
             auto* download = new FeedDownload({}, e.home->path(), e.main);
             shown(new wHTTPDownload(download, e.main));
         }},
        {"wEditTimer", isA<wEditTimer>(),
         [](Env& e) { wEditTimer::start(e.main, e.main, TimerClass(), true, [](bool) {}); }},
        {"wEditMacTimer", isA<wEditMacTimer>(), [](Env& e) { wEditMacTimer::instance(e.main)->show(); }},
        {"wTimerInfo", isA<wTimerInfo>(),
         [](Env& e) { wTimerInfo::showFor(pane<wEpgTimer>(e.main, wMain::EpgTimer), TimerClass()); }},
        {"ChannelPickerDialog", isA<ChannelPickerDialog>(),
         [](Env& e) { EpgChoosers::chooseChannelFrom({}, {}, QString(), e.main); }},
        {"TagChooserDialog", isA<TagChooserDialog>(),
         [](Env& e) {
             auto* w = new TagChooserDialog(e.main);
             w->init(QString(), {});
             runModal(w);
         }},
        tool<wExportMovie>("wExportMovie"),
        {"wEditConversionPresets", isA<wEditConversionPresets>(),
         [](Env& e) {
             // Static, so that they outlive any window that holds the address of last. What one
             // run leaves in them is still there in the next.
             static ConvertContainerList categories;
             static ConversionPresetPtr last;
             // exporter() may show the export window as well. withWindow does not mistake it for
             // the one wanted, because it picks by class, and hides it at the end if it came up
             // during this case.
             runModal(new wEditConversionPresets(e.exporter(), categories, &last));
         }},
        {"wExportMovieCropPreview", isA<wExportMovieCropPreview>(),
         [](Env& e) {
             // A plain picture made in memory stands for the film frame, so the case needs no film
             // file.
             QPixmap frame(720, 576);
             frame.fill(Qt::darkBlue);
             QString time, rect;
             wExportMovieCropPreview::show(e.exporter(), frame, wExportMovieCropPreview::Crop, time, rect);
         }},
        tool<wConvertQueue>("wConvertQueue"),
        {"wMovieDownloadManager", isA<wMovieDownloadManager>(),
         [](Env& e) { pane<wMovie>(e.main, wMain::Movies)->command("doOpenDownloadManager"); }},
        {"wEditMovieEIT", isA<wEditMovieEIT>(),
         [](Env& e) {
             auto movie = std::make_shared<MoviesClass>();
             movie->Title = "Tatort";
             wEditMovieEIT::openFor(pane<wMovie>(e.main, wMain::Movies), movie);
         }},
        {"wEditMovieLocation", isA<wEditMovieLocation>(),
         [](Env& e) { wEditMovieLocation::instance(e.main)->show(); }},
        {"wRenameMovie", isA<wRenameMovie>(), [](Env& e) { runModal(new wRenameMovie(e.main)); }},
        {"wSetStreamToDiskEndTime", isA<wSetStreamToDiskEndTime>(),
         [](Env& e) {
             VLCShell recording;
             wSetStreamToDiskEndTime::edit(recording, e.main);
         }},
        tool<wMovieTags>("wMovieTags"),
        {"wSetAudioTrackLanguage", isA<wSetAudioTrackLanguage>(),
         [](Env& e) {
             auto* w = new wSetAudioTrackLanguage(e.main);
             w->init(2);
             runModal(w);
         }},
        {"wLive3DPrefs", isA<wLive3DPrefs>(), [](Env& e) { runModal(new wLive3DPrefs(e.main)); }},
        {"wLive3DHelp", isA<wLive3DHelp>(), [](Env& e) { runModal(new wLive3DHelp(e.main)); }},
        {"wFfmpegDebug", isA<wFfmpegDebug>(), [](Env& e) { wFfmpegDebug::showWithin(e.main); }},
        {"wFtpMovieProgress", isA<wFtpMovieProgress>(), [](Env&) { wFtpMovieProgress::instance()->show(); }},
        {"wFtpPicturePreview", isA<wFtpPicturePreview>(),
         [](Env& e) {
             QImage picture(320, 240, QImage::Format_RGB32);
             picture.fill(Qt::darkGreen);
             // The tool is given a path and not the picture, so the file must be written before
             // openTool is called with it. The suffix makes QImage::save choose PNG.
             const QString file = e.home->filePath("preview.png");
             picture.save(file);
             e.main->openTool("wFtpPicturePreview:toggle");
             e.main->openTool("wFtpPicturePreview", file);
             // Hidden until a fetch ends; the FTP tab's show brings it meanwhile.
             e.main->openTool("wFtpPicturePreview:show");
         }},
        {"wEditNetworkStreamPresets", isA<wEditNetworkStreamPresets>(),
         [](Env& e) {
             QStringList presets{"#transcode{vcodec=h264}"};
             wEditNetworkStreamPresets::edit(presets, e.main);
         }},
        {"wEnterStreamRecordingTime", isA<wEnterStreamRecordingTime>(),
         [](Env& e) { shown(new wEnterStreamRecordingTime(e.main)); }},
        {"wStreaminfo", isA<wStreaminfo>(),
         [](Env& e) { wStreaminfo::showFor(std::make_shared<VLCShell>(), e.main); }},
        {"wStreamToDiskManager", isA<wStreamToDiskManager>(),
         [](Env& e) { wStreamToDiskManager::showWithin(e.main); }},
        {"wStreamURL", isA<wStreamURL>(), [](Env& e) { wStreamURL::showWithin(e.main); }},
        {"wEditFTPFavorites", isA<wEditFTPFavorites>(),
         [](Env& e) { shown(new wEditFTPFavorites(pane<wFTP>(e.main, wMain::FTP), e.main)); }},
        {"wFtpEdit", isA<wFtpEdit>(),
         [](Env& e) { shown(new wFtpEdit(pane<wFTP>(e.main, wMain::FTP), e.main)); }},
        {"wFtpInput", isA<wFtpInput>(),
         [](Env& e) { shown(new wFtpInput(pane<wFTP>(e.main, wMain::FTP), e.main)); }},
        {"wFtpTransfer", isA<wFtpTransfer>(), [](Env& e) { shown(new wFtpTransfer(e.main)); }},
        {"wTelnetSymlink", isA<wTelnetSymlink>(), [](Env& e) { shown(new wTelnetSymlink(e.main)); }},
        {"wNewSymLink", isA<wNewSymLink>(),
         [](Env& e) { shown(new wNewSymLink(pane<wFTP>(e.main, wMain::FTP), e.main)); }},
        {"wPiconPreview", isA<wPiconPreview>(),
         [](Env&) {
             QImage picon(220, 132, QImage::Format_ARGB32);
             picon.fill(Qt::red);
             wPiconPreview::showPreview(picon, "Das Erste HD");
         }},
        {"wPiconTransfere", isA<wPiconTransfere>(), [](Env& e) { shown(new wPiconTransfere(e.main)); }},
        {"wPiconUploadDownload", isA<wPiconUploadDownload>(),
         [](Env& e) { runModal(new wPiconUploadDownload(e.main)); }},
        tool<wTeletext>("wTeletext"),
        tool<wTimeshift>("wTimeshift"),
        tool<wSatfinder>("wSatfinder"),
        {"wSatfinderBig", isA<wSatfinderBig>(), [](Env&) { wSatfinderBig::instance()->show(); }},
        tool<wAudioTracks>("wAudioTracks"),
        tool<wSubChannels>("wSubChannels"),
        tool<wChannelInfo>("wChannelInfo"),
        tool<wChangeBoxPassword>("wChangeBoxPassword"),
        {"wEnigma2Logging", isA<wEnigma2Logging>(), [](Env& e) { e.main->openTool("wEnigma2Logging"); },
         // Its telnet session has logged in (the log starts only when asked).
         [](QWidget* w) {
             // Any stage other than Connecting counts as ready, so the check does not depend on
             // the log having been started.
             return static_cast<wEnigma2Logging*>(w)->stage() != wEnigma2Logging::Stage::Connecting;
         }},
        tool<wSelectStartBox>("wSelectStartBox"),
        tool<wWebInterfaceInfo>("wWebInterfaceInfo"),
        {"wBoxInfo", isA<wBoxInfo>(), [](Env& e) { wBoxInfo::instance(e.main)->show(); }},
        {"wSearchBoxes", isA<wSearchBoxes>(),
         [](Env& e) { wSearchBoxes::instance(e.main)->showModalWithin(e.main); }},
        {"wNFSMount", isA<wNFSMount>(), [](Env&) { wNFSMount::instance()->show(); },
         [](QWidget* w) { return !static_cast<wNFSMount*>(w)->isLoading(); }},
        {"wDebug", isA<wDebug>(), [](Env&) { wDebug::instance()->show(); }},
        {"wInfo", isA<wInfo>(),
         [](Env&) { Globals::ShowInfo("Reading the receiver's settings", true, nullptr, 0); }},
        {"wUpdateInfo", isA<wUpdateInfo>(), [](Env& e) { runModal(new wUpdateInfo(e.main)); }},
        {"wFatalError", isA<wFatalError>(),
         [](Env&) {
             wFatalError* w = wFatalError::instance();
             w->init("NilObjectException\nwMain.Open");
             w->show();
         }},
        // Its wait outlasts any check, however slow the machine: the check closes it, not its clock.
        {"wWait", isA<wWait>(), [](Env& e) { wWait::run("Please wait", 3600, e.main); }},
        {"wTelnetProgress", isA<wTelnetProgress>(), [](Env&) { wTelnetProgress::instance()->show(); }},
        {"wBoxTransfer", isA<wBoxTransfer>(), [](Env& e) { wBoxTransfer::instance(e.main)->show(); }},
        {"wFindInBox", isA<wFindInBox>(), [](Env& e) { wFindInBox::instance(e.main)->show(); }},
        {"wFindInListBox", isA<wFindInListBox>(), [](Env& e) { wFindInListBox::instance(e.main)->show(); }},
        {"wFindText", isA<wFindText>(), [](Env& e) { shown(new wFindText(e.main)); }},
        {"wEditFieldOnly", isA<wEditFieldOnly>(), [](Env&) { wEditFieldOnly::instance()->show(); }},
        {"InputWindow", isA<InputWindow>(), [](Env& e) { InputWindow::instance(e.main)->show(); }},
        {"InputWindowTiger", isA<InputWindowTiger>(),
         [](Env& e) { InputWindowTiger::instance(e.main)->show(); }},
    };
    return cases;
}

// Opens the case's window, waits until it is loaded and in front, runs check on it and clears away
// what came up. A timer does the work, because c.open may sit in exec() until the window closes.
// Returns true only if check was run; otherwise why, if given, tells what went wrong. Whether the
// check was content is not part of the result.
bool withWindow(const WindowCase& c, Env& env, const std::function<void(QWidget* window)>& check,
                QString* why) {
    bool done = false;
    bool failed = false;
    QString reason;
    // The windows visible beforehand, such as the main window, are neither taken for the case's
    // window nor hidden afterwards. So a window of the wanted class that is already open is not
    // found. The pointers are only compared, never followed.
    QSet<QWidget*> before;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            before << w;
    // Declared after the variables its handler captures by reference, so it is destroyed before
    // them and cannot fire into dead locals.
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* window = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !before.contains(w) && c.is(w))
                window = w;
        // Not up yet: the timer keeps running and looks again 20 ms later.
        if (!window)
            return;
        // Must come before the waits below. They run the event loop, and a further timeout would
        // enter this handler again for the same window.
        poll.stop();
        // Taken before any event runs: the window may go in the next one.
        QPointer<QWidget> alive(window);
        // Installed before events run again, so that even a close in the very next event is
        // recorded for the failure text.
        GoneHow gone(window);
        settle();
        // A sheet the window opens at once (reading progress) has the keys until it goes, and
        // what the window loads of its own comes in before the check.
        QPointer<QWidget> front;
        const bool loaded = waitUntil([&] {
            // Comes first because the window can go at any time while events run, and c.ready
            // would then follow a null pointer.
            if (!alive)
                return false;
            // Stored outside the lambda so that the failure text can name the window that stayed
            // in front. It is a QPointer because that window may be deleted meanwhile.
            front = QApplication::activeModalWidget();
            // c.ready is asked only when no other modal window is in front, and an entry without
            // one passes at once.
            return (!front || front == alive) && (!c.ready || c.ready(alive));
        });
        settle();
        // alive is tested again although the wait succeeded, because the window may have gone
        // while things settled after it.
        if (!loaded || !alive) {
            if (!alive)
                reason = QStringLiteral("it went before its loading was done (%1)").arg(gone.how());
            else if (front && front != alive)
                reason = QStringLiteral("%1 stayed in front of it").arg(describe(front));
            else
                reason = QStringLiteral("its loading did not end");
            // For a case run with exec(), this is what lets c.open return. Left open, the dialog
            // would keep its inner event loop running and the wait at the end of withWindow could
            // not go on.
            if (alive)
                alive->close();
            // Also hides the case's own window if it refused to close.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && !before.contains(w))
                    w->hide();
            failed = true;
            return;
        }
        // Keys that the check sends should reach this window, so it is made active first. The
        // result of the wait is dropped: the check runs even if the window did not become active.
        window->activateWindow();
        (void)QTest::qWaitForWindowActive(window, kEventWaitMs);
        check(window);
        // The check may itself have closed or deleted the window, for instance by pressing one of
        // its buttons, so it is looked at afresh through the QPointer.
        if (alive && alive->isVisible()) {
            alive->close();
            // close() can delete the window or be refused by it, so both are tested again. Hiding
            // is the fallback, and it ends a dialog's exec() as well.
            if (alive && alive->isVisible())
                alive->hide();
        }
        // What the case opened besides (a parent, a message) would block the next case's keys.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !before.contains(w))
                w->hide();
        // Set last, so that the wait below does not end before everything is cleared away.
        done = true;
    });
    // Started before the window is opened: with a modal case the timer has to tick inside the
    // dialog's own event loop, while c.open has not yet returned.
    poll.start();
    // Runs from the event loop, once the wait below is under way. Capturing c and env by reference
    // is fine because this function stays in that wait meanwhile.
    QTimer::singleShot(0, [&c, &env] { c.open(env); });
    // False means that no matching window turned up in time. Time spent in the handler does not
    // count against it: if loading and check take 70 seconds, waitUntil asks its condition before
    // it looks at the 60000 ms deadline, finds done or failed set and returns true.
    if (!waitUntil([&] { return done || failed; })) {
        // Names what came up instead, so that a failure shows, for example, the message box that
        // took the window's place.
        QStringList shown;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !before.contains(w))
                shown << describe(w);
        reason = QStringLiteral("it did not show; shown since: ") +
                 (shown.isEmpty() ? QStringLiteral("nothing") : shown.join(QStringLiteral(", ")));
    }
    // After a timeout the timer is still running. It must stop before events run again, or a
    // window that shows late would still be picked up and checked after the case was given up.
    poll.stop();
    settle();
    // A caller that does not want the reason passes null. After a success the string is
    // overwritten with an empty one, so no older reason remains in it.
    if (why)
        *why = reason;
    return done;
}
