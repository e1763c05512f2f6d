// The main window's commands of the Tools, File, Edit and Special menus.
#include "mainwindow/wMain.h"

#include "channels/BouquetsModule.h"
#include "channels/ServiceModul.h"
#include "channels/SettingsSetCheck.h"
#include "core/BundleResourcesSounds.h"
#include "core/GlobalsDialogs.h"
#include "core/GlobalsFiles.h"
#include "core/GlobalsState.h"
#include "core/GlobalsWindows.h"
#include "core/LanguageConstants.h"
#include "platform/sys/Desktop.h"
#include "platform/ui/Beep.h"
#include "platform/ui/TabPanel.h"
#include "receiver/Debug.h"
#include "receiver/Dreambox.h"
#include "receiver/InputModule.h"
#include "receiver/ReceiverQueue.h"
#include "tools/wNFSMount.h"
#include "ui/ResizeableSheetWindow.h"
#include "platform/ui/FileDialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>

// ---- panes ----

bool wMain::_ToolsBouquet_Action() {
    showPaneTab(Bouquets);
    return true;
}
bool wMain::_ToolsZapStream_Action() {
    showPaneTab(Streaming);
    return true;
}
bool wMain::_ToolsControl_Action(int) {
    // "Control...", "Screenshot..." and "Keyboard Emulation..." all show the Control page.
    showPaneTab(Control, 0);
    return true;
}
bool wMain::_ToolsMessage_Action() {
    showPaneTab(Control, 1);
    return true;
}
bool wMain::_ToolsTelnet_Action() {
    showPaneTab(Control, 2);
    return true;
}
bool wMain::_ToolsPlugins_Action() {
    showPaneTab(Control, 3);
    return true;
}
bool wMain::_ToolsBootlogo_Action() {
    showPaneTab(Control, 4);
    return true;
}
bool wMain::_ToolsSpinner_Action() {
    showPaneTab(Control, 5);
    return true;
}
bool wMain::_ToolsEPG_Action() {
    showPaneTab(EpgTimer, 0);
    return true;
}
bool wMain::_ToolsTimer_Action() {
    showPaneTab(EpgTimer, 1);
    return true;
}
bool wMain::_ToolsMacTimer_Action() {
    showPaneTab(EpgTimer, 2);
    return true;
}
bool wMain::_ToolsMovie_Action() {
    showPaneTab(Movies);
    return true;
}
bool wMain::_ToolsFTP_Action() {
    showPaneTab(FTP);
    return true;
}

bool wMain::_EditPreferences_Action() {
    const int last = ToolsPanel->PanelCount() - 1;
    if (!mayShowTab(last)) {
        Beep::beep();
        return true;
    }
    SetPreferenceTab(ToolsPanel->Value());
    showTab(last);
    // From the about page the tools come up with their Preferences tab.
    if (MainPanel->Value() == 0)
        MainPanel->setValue(1);
    update();
    return true;
}

bool wMain::_AboutVeltrano_Action() {
    MainPanel->setValue(0);
    WindowTransitionModule::FlipWindowQNL(this, false);
    return true;
}

// ---- tool windows ----

bool wMain::_ToolsTeletext_Action() {
    openTool(QStringLiteral("wTeletext"));
    return true;
}
bool wMain::_ToolsQuickControl_Action() {
    openTool(QStringLiteral("wQuickControll"));
    return true;
}
bool wMain::_ToolsTimeshiftSave_Action() {
    openTool(QStringLiteral("wTimeshift"));
    return true;
}
bool wMain::_ToolsSatFinder_Action() {
    openTool(QStringLiteral("wSatfinder"));
    // The finder does not hold the command while it is open: the program comes to the front
    // once it has closed, not over it.
    QWidget* finder = findChild<QWidget*>(QStringLiteral("wSatfinder"));
    if (finder && finder->isVisible())
        connect(finder, &QObject::destroyed, this, &wMain::bringToFrontAfterTool, Qt::UniqueConnection);
    else
        bringToFrontAfterTool();
    return true;
}

void wMain::bringToFrontAfterTool() {
    Globals::BringMyAppInFront(false);
}
bool wMain::_ToolsAudioTracks_Action() {
    openTool(QStringLiteral("wAudioTracks"));
    return true;
}
bool wMain::_ToolsChannelInfo_Action() {
    openTool(QStringLiteral("wChannelInfo"));
    return true;
}
bool wMain::_ToolsSubChannels_Action() {
    openTool(QStringLiteral("wSubChannels"));
    return true;
}
bool wMain::_ToolsDownloadManager_Action() {
    wMovie1()->command(QStringLiteral("doOpenDownloadManager"));
    return true;
}
bool wMain::_ToolsTelnetTerminal_Action() {
    doTelnetInTerminal();
    return true;
}

bool wMain::_ToolsPicon_Action() {
    if (!showPaneTab(Bouquets))
        return true;
    if (Globals::state().ServiceEditWindowIsOpen)
        openTool(QStringLiteral("wServiceEdit:close"));
    wBouquets1()->command(QStringLiteral("ShowPiconEditor"));
    return true;
}

bool wMain::_ToolsMovieTags_Action() {
    if (Dreambox::state().OFFLINE)
        return true;
    // The tag window reads the receiver's list itself.
    openTool(QStringLiteral("wMovieTags"));
    return true;
}

// ---- File and Edit ----

bool wMain::_FileNew_Action() {
    currentPane()->command(QStringLiteral("FileNew"));
    return true;
}

bool wMain::_FileOpen_Action() {
    currentPane()->command(QStringLiteral("FileOpen"));
    return true;
}

bool wMain::_FileSaveAs_Action() {
    const int tab = ToolsPanel->Value();
    const bool done = currentPane()->command(QStringLiteral("FileSaveAs"));
    return tab == Bouquets ? done : true;
}

bool wMain::_FileImport_Action() {
    // The Preferences tab imports receiver profiles whether or not one of its fields has the
    // focus (the menu reads "Import Box Profiles..." there).
    if (ToolsPanel->Value() == Preferences)
        return wPreferences1()->command(QStringLiteral("FileImport"));
    return wBouquets1()->command(QStringLiteral("FileImport"));
}

bool wMain::_FileExport_Action() {
    if (ToolsPanel->Value() == Preferences)
        return wPreferences1()->command(QStringLiteral("FileExport"));
    return currentPane()->command(QStringLiteral("FileExport")) && ToolsPanel->Value() == Control;
}

bool wMain::_EditCopy_Action() {
    currentPane()->command(QStringLiteral("EditCopy"));
    return true;
}

bool wMain::_EditPaste_Action() {
    wControl1()->command(QStringLiteral("EditPaste"));
    return true;
}

bool wMain::_EditFind_Action() {
    return currentPane()->command(QStringLiteral("EditFind"));
}

bool wMain::_FileSave_Action() {
    if (ToolsPanel->Value() != Bouquets)
        return true;
    const QString folder = BouquetsModule::state().mySettingsFolder;
    if (folder.isEmpty())
        return wBouquets1()->command(QStringLiteral("FileSaveAs"));
    // Another set put in the folder's place meanwhile (by another program, or by hand) is
    // replaced only with a Yes.
    if (!SettingsSetCheck::isOwnSet(folder)) {
        const QString name = QFileInfo(folder).fileName();
        const QString shown = name.isEmpty() ? folder : name;
        // What could not be read is said: it is no other set that anyone made.
        const QString unread = SettingsSetCheck::unreadInLastLook();
        const QString question =
            QStringLiteral("\"%1\" now holds another settings set than the one opened or last saved there.\n")
                .arg(shown) +
            (unread.isEmpty() ? QString()
                              : QStringLiteral("These files could not be read: %1.\n").arg(unread)) +
            QStringLiteral("Do you want to replace it?");
        if (!FileDialogs::askToReplace(this, LanguageConstants::kSaveUserSettings(), question)) {
            // Return takes No: whoever pressed it is told that the set was not saved.
            tellUser(
                QStringLiteral("Nothing was saved: \"%1\" still holds the other settings set, and what is "
                               "open here is still open, with its changes unsaved.")
                    .arg(shown));
            return true;
        }
    }
    // The set is written into a new folder beside the open one, which takes its place only
    // when everything was written: a failed save leaves the open folder as it was.
    ServiceModul::ComposeMyServicesFileText();
    if (BouquetsModule::SaveUserSettings(folder)) {
        SettingsSetCheck::noteSaved(folder);
        wBouquets1()->command(QStringLiteral("SetHasChanged(false)"));
        setWindowModified(false);
    } else if (!BouquetsModule::state().SaveWaitCancelled) {
        // A save the user stopped waiting for has said so and wrote nothing. What one cut short
        // put in place, and the temporaries it left for the next save to finish, are the model's
        // own: the next save does not ask about them.
        SettingsSetCheck::noteSaveCut(folder);
        tellUser(LanguageConstants::kErrorSavingSettings());
    }
    return true;
}

bool wMain::_FileSpecial_Action() {
    if (ToolsPanel->Value() != Bouquets)
        return true;
    const QString folder =
        FileDialogs::getExistingDirectory(this, LanguageConstants::kSelectSettingsFolder());
    if (!folder.isEmpty() && BouquetsModule::CheckIsSettingsFolder(folder))
        wBouquets1()->command(QStringLiteral("UploadUserSettings:") + folder);
    return true;
}

void wMain::showBoxFile(const QString& file) {
    QString folder;
    if (Dreambox::isEnigma1())
        folder = QStringLiteral("/var/etc/");
    else if (Dreambox::isEnigma2())
        folder = QStringLiteral("/etc/tuxbox/");
    openTool(QStringLiteral("wEditFile"), QStringList{file, folder});
}

bool wMain::_BoxFilesSatellitexml_Action() {
    showBoxFile(QStringLiteral("satellites.xml"));
    return true;
}

bool wMain::_BoxFilesTerrestrialxml_Action() {
    showBoxFile(QStringLiteral("terrestrial.xml"));
    return true;
}

// ---- Special ----

bool wMain::_SpecialConvertMovie_Action() {
    openTool(QStringLiteral("wExportMovie"));
    if (InputModule::state().InputText.isEmpty() && !optionHeld())
        doShowConvertQueue();
    return true;
}

bool wMain::_SpecialConvertQueue_Action() {
    doShowConvertQueue();
    return true;
}

void wMain::doShowConvertQueue() {
    // The window is modal; each confirmed clean-up opens it again on the cleaned queue.
    for (;;) {
        doCleanUp = false;
        if (!openTool(QStringLiteral("wConvertQueue")) || !doCleanUp)
            return;
        CleanUpMyConvertQueues();
    }
}

void wMain::CleanUpMyConvertQueues() {
    if (hooks().cleanUpConvertQueue)
        hooks().cleanUpConvertQueue();
}

void wMain::shConvert_Completed() {
    GlassSound().Play();
}

QString wMain::mountUrl(const QString& scheme, const QString& user, const QString& address,
                        const QString& path) {
    QUrl url;
    url.setScheme(scheme);
    url.setHost(address);
    if (!user.isEmpty())
        url.setUserName(user);
    url.setPath(path);
    return url.toString();
}

void wMain::mount(const QString& scheme, const QString& path) {
    const Dreambox::State& d = Dreambox::state();
    const QString url = mountUrl(scheme, d.BoxUserName, d.BoxIP, path);
    if (hooks().openFile)
        hooks().openFile(url);
    else
        Desktop::openUrl(url);
}

bool wMain::_MountFTP_Action() {
    mount(QStringLiteral("ftp"), QStringLiteral("/"));
    return true;
}
bool wMain::_MountSambaConfiguration_Action() {
    mount(QStringLiteral("smb"), QStringLiteral("/configuration/"));
    return true;
}
bool wMain::_MountSambaHarddisk_Action() {
    mount(QStringLiteral("smb"), QStringLiteral("/harddisk/"));
    return true;
}

bool wMain::_SpecialMountFolderinBox_Action() {
    if (hooks().openToolWindow) {
        InputModule::state().InputText.clear();
        openTool(QStringLiteral("wNFSMount"));
        afterNfsMount(InputModule::state().InputText);
        return true;
    }
    // A sheet: the answer comes when it closes.
    wNFSMount* sheet = wNFSMount::instance();
    connect(sheet, &wNFSMount::sheetClosed, this, &wMain::afterNfsMount, Qt::UniqueConnection);
    sheet->show();
    return true;
}

void wMain::afterNfsMount(const QString& answer) {
    if (answer.isEmpty())
        return;
    // The movie list is emptied; with the movie pane shown, locations and list load again.
    wMovie1()->command(ToolsPanel->Value() == Movies ? QStringLiteral("ReloadMovies")
                                                     : QStringLiteral("ClearMovies"));
}

bool wMain::_SpecialChangeBoxPassword_Action() {
    openTool(QStringLiteral("wChangeBoxPassword"));
    return true;
}

bool wMain::_Specialenigma2logging_Action() {
    Debug::doCommand(QStringLiteral("ls /hdd"));
    openTool(QStringLiteral("wEnigma2Logging"));
    return true;
}

bool wMain::_HelpVersionCheck_Action() {
    if (hooks().versionCheck)
        hooks().versionCheck(true);
    return true;
}
