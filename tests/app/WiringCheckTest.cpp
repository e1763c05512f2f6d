// The program's own wiring: every hook the program calls is installed by what main and the main
// window install, or the program has its own way when it is empty. The table names every member
// of every hook struct in src/ (Hooks, Links, *Hooks, Dialogs and Overrides, read from the
// headers), so a new member fails here until it is decided: installed by the program, or what
// the program does without it.
#include "app/App.h"
#include "app/AppDeps.h"
#include "app/AppMainWindow.h"
#include "app/AppWiring.h"
#include "app/cAutoUpdate.h"
#include "bouquets/wBouquets.h"
#include "channels/ChannelContext.h"
#include "control/ControlDialogs.h"
#include "control/wControl.h"
#include "control/wSecretTelnet.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsState.h"
#include "epg/wEditMacTimer.h"
#include "epg/wEpgTimer.h"
#include "ftp/wFTP.h"
#include "mainwindow/PreferencesPane.h"
#include "mainwindow/wMain.h"
#include "movies/wEditConversionPresets.h"
#include "movies/wExportMovie.h"
#include "movies/wMovie.h"
#include "picons/wPiconEditor.h"
#include "receiver/BoxesTable.h"
#include "receiver/DreamboxHooks.h"
#include "receiver/MacTimerClass.h"
#include "receiver/VLCShell.h"
#include "streaming/StreamingPrefsPage.h"
#include "streaming/wStream.h"
#include "streaming/wStreamToDiskManager.h"
#include "tools/wPreferences.h"
#include "ui/PaneLinks.h"
#include "ui/wBoxTransfer.h"
#include "ui/wFindInBox.h"
#include "support/SourceFiles.h"
#include "webif/WebIfMobileModule.h"
#include "webif/WebIfModule.h"

#include "movies/tools/wFtpPicturePreview.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/TabPanel.h"
#include "receiver/ReceiverQueue.h"
#include "receiver/VLCRuns.h"
#include "support/TestVlc.h"
#include "support/ToolsTestUtil.h"
#include "support/Wait.h"
#include "tools/ReceiverListWindow.h"
#include "ui/DropOnRowListbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// The program calls it with nothing in its place: its wiring must install it.
constexpr const char* kMust = nullptr;

// One row of the table: a member of a hook struct and what is decided for it. The tests use
// withoutIt only by comparing it with kMust, which is a null pointer, so a row with text, whatever
// it says, is exempt from having to be installed. The text is for the reader; no test checks it or
// prints it.
struct Member {
    // Null is a value with a meaning here, not a forgotten field: a row made without a text is a
    // row that must be installed.
    const char* name;
    // What the program does while it is empty; kMust when it does nothing then.
    const char* withoutIt;
    // Asked when the check runs, not when the table is built. HookTable builds the whole table
    // without an App or a main window, and that works because building a row reaches none of the
    // objects its access expression names.
    std::function<bool()> installed;
};

// The rows of one struct. One header can hold several hook structs, as ftp/wFTP.h does with Hooks
// and Dialogs, and each has an entry of its own.
struct HookStruct {
    // This is also the key the table is matched by. It must be spelled exactly as
    // declaredHookStructs() spells it: the path relative to src/, one space, the struct's name
    // without the class around it, as in "ftp/wFTP.h Dialogs".
    const char* where; // header under src/ and the struct's name
    // Their order does not matter to the tests, which compare by name. An entry with an empty list
    // here would count as missing from the table, since the names are gathered row by row.
    std::vector<Member> members;
};

// Makes a row from one spelling of the member: #member gives the name that is compared with the
// header, and access.member inside the lambda gives the test for being set. The two cannot drift
// apart, and a misspelled member does not compile. The lambda captures nothing, so access has to
// be an expression that is valid anywhere in this file, such as a static accessor or one of the
// pane functions below. It is evaluated anew at each call of installed.
#define HOOK(access, member, withoutIt) Member{#member, withoutIt, [] { return bool(access.member); }}

// The cast is unchecked and its result is used at once, so the main window must already have its
// preferences pane when this runs. The fixture's SetUp sees to that with buildAllPanes(). A row
// that uses this function is therefore to be asked only from a WiringCheck test.
wPreferences* preferencesPane() {
    return static_cast<PreferencesPane*>(wMain::instance()->wPreferences1())->preferences();
}
// Gives null when the pane is not there or is of another class; a caller has to check before it
// uses the result. The table's rows go through it unchecked, but all of them carry a text, so the
// wiring check never evaluates them. A row marked kMust here would need the pane to be built.
wFTP* ftpPane() {
    return dynamic_cast<wFTP*>(wMain::instance()->wFTP1());
}
// As with ftpPane(), null means no such pane. The tests that press its buttons assert on the
// pointer first, and the rows that use it all carry a text.
wMovie* moviePane() {
    return dynamic_cast<wMovie*>(wMain::instance()->wMovie1());
}

// Texts shared by many rows. Being non-null is what exempts those rows, so none of these may be
// made equal to kMust.
const char* const kDialogFallback = "the program's own dialog (the hook is a seam for tests)";
const char* const kKeyFallback = "the keyboard's state";
const char* const kMessageFallback = "Globals::ShowInfo";
const char* const kAskFallback = "Globals::AskYesNo";

// Builds a fresh table at each call. To add a member to a hook struct, add its row here: kMust
// when the program needs it installed, a text when the caller copes with an empty one. Changing
// kMust to a text takes the member out of the wiring check, so it is right only where the calling
// code really has that other way.
std::vector<HookStruct> hookTable() {
    // Rows cover plain data members as well, because memberNames() lists what a struct declares
    // whatever its type; that is why two rows say that they are not hooks. For the rows that ask a
    // newly made Dialogs{}, the answer can tell nothing about the program's own windows, so those
    // need a text and not kMust.
    return {
        {"app/App.h Hooks",
         {
             HOOK(App::instance()->hooks, debugLoggingAtStart, "not a hook: main sets it from --debug-logging"),
             HOOK(App::instance()->hooks, shiftHeld, kMust),
             HOOK(App::instance()->hooks, optionHeld, kMust),
             HOOK(App::instance()->hooks, shiftControlHeld, kMust),
             HOOK(App::instance()->hooks, chooseLogFile, kMust),
             HOOK(App::instance()->hooks, openUrl, kMust),
             HOOK(App::instance()->hooks, openFile, kMust),
             HOOK(App::instance()->hooks, openMail, kMust),
             HOOK(App::instance()->hooks, revealFile, kMust),
             HOOK(App::instance()->hooks, menuBar, kMust),
             HOOK(App::instance()->hooks, chooseIpk, "the open dialog for a package"),
         }},
        {"app/AppDeps.h Hooks",
         {
             HOOK(AppDeps::hooks(), askYesNo, kAskFallback),
             HOOK(AppDeps::hooks(), askThree, "Globals::AskWithTreeOptions"),
             HOOK(AppDeps::hooks(), showMessage, "Globals::ShowInfo, or a message box"),
             HOOK(AppDeps::hooks(), fatalError, "Globals::FatalErrorMessage (the fatal-error window)"),
             HOOK(AppDeps::hooks(), ping, "Globals::CheckPing"),
             HOOK(AppDeps::hooks(), checkVlc, "Globals::CheckVlcExists"),
             HOOK(AppDeps::hooks(), receiverCall, "the command goes to the receiver on the work queue"),
         }},
        {"app/cAutoUpdate.h Hooks",
         {
             HOOK(cAutoUpdate::hooks(), showSheet, "the new-version sheet"),
             HOOK(cAutoUpdate::hooks(), openUrl, "Desktop::openUrl"),
             HOOK(cAutoUpdate::hooks(), showMessage, "AppDeps::ShowInfo"),
         }},
        {"bouquets/wBouquets.h Hooks",
         {
             HOOK(wBouquets::hooks(), askYesNo, kAskFallback),
             HOOK(wBouquets::hooks(), askText, "the input window"),
             HOOK(wBouquets::hooks(), showSheet, kMessageFallback),
             HOOK(wBouquets::hooks(), optionKey, kKeyFallback),
             HOOK(wBouquets::hooks(), shiftKey, kKeyFallback),
             HOOK(wBouquets::hooks(), chooseFolder, kDialogFallback),
             HOOK(wBouquets::hooks(), chooseOpenFile, kDialogFallback),
             HOOK(wBouquets::hooks(), chooseSaveFile, kDialogFallback),
             HOOK(wBouquets::hooks(), chooseSatelliteOrProvider, "the satellite or provider chooser"),
             HOOK(wBouquets::hooks(), askPutInBox, "the settings-upload question"),
             HOOK(wBouquets::hooks(), askSatellitesXml, "the channel host's own question"),
             HOOK(wBouquets::hooks(), contextMenu, "the pop-up menu at the pointer"),
         }},
        {"bouquets/wBouquets.h Links",
         {
             HOOK(wBouquets::links(), clearStreamLists, kMust),
             HOOK(wBouquets::links(), killVlcStream, kMust),
             HOOK(wBouquets::links(), streamToVlc, kMust),
             HOOK(wBouquets::links(), streamWithRtmpdump, "Globals::doVLCStreamWith_rtmptdump"),
             HOOK(wBouquets::links(), openTool, kMust),
             HOOK(wBouquets::links(), importBouquets, kMust),
         }},
        {"control/ControlDialogs.h Hooks",
         {
             HOOK(ControlDialogs::hooks(), optionKey, kKeyFallback),
             HOOK(ControlDialogs::hooks(), chooseOpenFile, kDialogFallback),
             HOOK(ControlDialogs::hooks(), chooseFolder, kDialogFallback),
             HOOK(ControlDialogs::hooks(), chooseSaveFile, kDialogFallback),
             HOOK(ControlDialogs::hooks(), chooseSaveFolder, kDialogFallback),
             HOOK(ControlDialogs::hooks(), chooseColor, "the colour dialog"),
             HOOK(ControlDialogs::hooks(), chooseMenuItem, "the pop-up menu"),
             HOOK(ControlDialogs::hooks(), runDialog, "the dialog runs modally"),
             HOOK(ControlDialogs::hooks(), beep, "the system beep"),
         }},
        {"control/wControl.h Hooks",
         {
             HOOK(wControl::hooks(), askYesNo, kAskFallback),
             HOOK(wControl::hooks(), chooseSaveFile, kDialogFallback),
             HOOK(wControl::hooks(), showInfo, kMessageFallback),
             HOOK(wControl::hooks(), mainWindow, "Globals' main window"),
             HOOK(wControl::hooks(), paneShown, kMust),
             HOOK(wControl::hooks(), chooseIpkFiles, kDialogFallback),
             HOOK(wControl::hooks(), showFtpPane, kMust),
             HOOK(wControl::hooks(), revealInFtp, kMust),
             HOOK(wControl::hooks(), telnetInTerminal, kMust),
         }},
        {"control/wSecretTelnet.h Hooks",
         {
             HOOK(wSecretTelnet::hooks(), askYesNo, kAskFallback),
             HOOK(wSecretTelnet::hooks(), chooseSaveFile, kDialogFallback),
             HOOK(wSecretTelnet::hooks(), showInfo, kMessageFallback),
         }},
        {"channels/ChannelContext.h Overrides",
         {
             HOOK(ChannelContext::overrides(), urlTextFromBox, "Dreambox::getUrlTextFromBox"),
             HOOK(ChannelContext::overrides(), useSatXml, "Globals::UseSatXml"),
             HOOK(ChannelContext::overrides(), deleteBouquetsBeforeUpload,
                  "the preferences pane's check box, else the stored value"),
             HOOK(ChannelContext::overrides(), builtInSatellitesXml, "the bundled satellites.xml"),
             HOOK(ChannelContext::overrides(), downloadSettingsFolder, "Globals::DownloadSettingsFolder"),
         }},
        {"core/GlobalsHooks.h Hooks",
         {
             HOOK(Globals::hooks(), mainWindow, kMust),
             HOOK(Globals::hooks(), requestQuit, kMust),
             HOOK(Globals::hooks(), prefsControl, kMust),
             HOOK(Globals::hooks(), setPrefsControl, kMust),
             HOOK(Globals::hooks(), showInfoWindow, kMust),
             HOOK(Globals::hooks(), closeInfoWindow, kMust),
             HOOK(Globals::hooks(), runWaitWindow, kMust),
             HOOK(Globals::hooks(), runFatalErrorWindow, kMust),
             HOOK(Globals::hooks(), sendFeedbackMail, kMust),
             HOOK(Globals::hooks(), feedbackAddress, kMust),
             HOOK(Globals::hooks(), showWebIFLogWindow, kMust),
             HOOK(Globals::hooks(), showWebIFLogFile, kMust),
             HOOK(Globals::hooks(), webIFWriteLog, kMust),
             HOOK(Globals::hooks(), stopAllTimers, kMust),
             HOOK(Globals::hooks(), refreshBouquetTool, kMust),
             HOOK(Globals::hooks(), piconEditorInit, kMust),
             HOOK(Globals::hooks(), setSelectedBoxCell, kMust),
             HOOK(Globals::hooks(), setBoxDataField, kMust),
         }},
        {"epg/wEditMacTimer.h Hooks",
         {
             HOOK(wEditMacTimer::hooks(), showMessage, kMust),
             HOOK(wEditMacTimer::hooks(), askDescription, kMust),
             HOOK(wEditMacTimer::hooks(), chooseFolder, kMust),
             HOOK(wEditMacTimer::hooks(), openFolder, kMust),
         }},
        {"epg/wEpgTimer.h Hooks",
         {
             HOOK(wEpgTimer::hooks(), showMessage, kMust),
             HOOK(wEpgTimer::hooks(), askYesNo, kMust),
             HOOK(wEpgTimer::hooks(), showProgress, kMust),
             HOOK(wEpgTimer::hooks(), closeProgress, kMust),
             HOOK(wEpgTimer::hooks(), askText, kMust),
             HOOK(wEpgTimer::hooks(), popupMenu, kMust),
             HOOK(wEpgTimer::hooks(), optionKey, kMust),
             HOOK(wEpgTimer::hooks(), shiftOrCapsLock, kMust),
             HOOK(wEpgTimer::hooks(), webSearch, kMust),
         }},
        {"ftp/wFTP.h Hooks",
         {
             HOOK(wFTP::hooks(), picturePreview, kMust),
             HOOK(wFTP::hooks(), picturePreviewIsOpen, kMust),
             HOOK(wFTP::hooks(), togglePicturePreview, kMust),
             HOOK(wFTP::hooks(), quitVlc, kMust),
             HOOK(wFTP::hooks(), clearMovies, kMust),
         }},
        {"ftp/wFTP.h Dialogs",
         {
             HOOK(ftpPane()->dialogs, showInfo, kMessageFallback),
             HOOK(ftpPane()->dialogs, askYesNo, kAskFallback),
             HOOK(ftpPane()->dialogs, chooseDownloadFolder, kDialogFallback),
             HOOK(ftpPane()->dialogs, chooseUploadItems, "the upload chooser"),
             HOOK(ftpPane()->dialogs, showSheet, "the sheet shows window-modal"),
         }},
        {"mainwindow/wMain.h Hooks",
         {
             HOOK(wMain::hooks(), askYesNo, kAskFallback),
             HOOK(wMain::hooks(), showInfo, kMessageFallback),
             HOOK(wMain::hooks(), checkBoxAvailable, kMust),
             HOOK(wMain::hooks(), optionKey, kKeyFallback),
             HOOK(wMain::hooks(), clipboardHasPicture, "the clipboard's own content"),
             HOOK(wMain::hooks(), openFile, "Desktop::openUrl"),
             HOOK(wMain::hooks(), chooseLogFile, kDialogFallback),
             HOOK(wMain::hooks(), startProgram, "the telnet session in the user's terminal"),
             HOOK(wMain::hooks(), quitApplication, "the event loop ends; main then closes the program"),
             HOOK(wMain::hooks(), versionCheck, kMust),
             HOOK(wMain::hooks(), hideExtraMenus, kMust),
             HOOK(wMain::hooks(), openToolWindow, "the tool windows registered by name (setToolWindow)"),
             HOOK(wMain::hooks(), convertQueueCount, kMust),
             HOOK(wMain::hooks(), convertRunning, kMust),
             HOOK(wMain::hooks(), stopConverting, kMust),
             HOOK(wMain::hooks(), cleanUpConvertQueue, kMust),
         }},
        // The export window and its preset editor are made on each use with these empty: the
        // program installs none of them.
        {"movies/wEditConversionPresets.h Dialogs",
         {
             HOOK(wEditConversionPresets::Dialogs{}, askYesNo, kAskFallback),
             HOOK(wEditConversionPresets::Dialogs{}, showInfo, kMessageFallback),
             HOOK(wEditConversionPresets::Dialogs{}, askName, "the input dialog"),
             HOOK(wEditConversionPresets::Dialogs{}, saveFile, kDialogFallback),
             HOOK(wEditConversionPresets::Dialogs{}, openFile, kDialogFallback),
             HOOK(wEditConversionPresets::Dialogs{}, optionKey, kKeyFallback),
         }},
        {"movies/wExportMovie.h Dialogs",
         {
             HOOK(wExportMovie::Dialogs{}, askYesNo, kAskFallback),
             HOOK(wExportMovie::Dialogs{}, showInfo, kMessageFallback),
             HOOK(wExportMovie::Dialogs{}, saveFile, kDialogFallback),
             HOOK(wExportMovie::Dialogs{}, openFile, kDialogFallback),
         }},
        {"movies/wExportMovie.h Links",
         {
             HOOK(wExportMovie::links(), categories, kMust),
             HOOK(wExportMovie::links(), lastUsedPreset, kMust),
             HOOK(wExportMovie::links(), framePreview, kMust),
             HOOK(wExportMovie::links(), audioTrackLanguages, kMust),
             HOOK(wExportMovie::links(), ffmpegConsole, kMust),
         }},
        {"movies/wMovie.h Dialogs",
         {
             HOOK(moviePane()->dialogs, showInfo, kMessageFallback),
             HOOK(moviePane()->dialogs, askYesNo, kAskFallback),
             HOOK(moviePane()->dialogs, askCopyOrMove, "Globals::AskWithTreeOptions"),
             HOOK(moviePane()->dialogs, chooseUploadFiles, kDialogFallback),
             HOOK(moviePane()->dialogs, chooseSaveFile, kDialogFallback),
             HOOK(moviePane()->dialogs, revealFile, "Globals::RevealFile"),
             HOOK(moviePane()->dialogs, editLocations, "the location editor"),
         }},
        {"movies/wMovie.h Hooks",
         {
             HOOK(wMovie::hooks(), showTelnetProgress, kMust),
             HOOK(wMovie::hooks(), closeTelnetProgress, kMust),
             HOOK(wMovie::hooks(), isStreamingToVLC, kMust),
             HOOK(wMovie::hooks(), isStreamingToNetwork, kMust),
             HOOK(wMovie::hooks(), streamToVlcInProgress, kMust),
             HOOK(wMovie::hooks(), killVlcStream, kMust),
             HOOK(wMovie::hooks(), streamToNetworkInProgress, kMust),
             HOOK(wMovie::hooks(), killStreamToNetwork, kMust),
             HOOK(wMovie::hooks(), playStreamToNetwork, kMust),
             HOOK(wMovie::hooks(), playMovie, kMust),
             HOOK(wMovie::hooks(), killMovieStream, kMust),
             HOOK(wMovie::hooks(), editMovieDescription, kMust),
             HOOK(wMovie::hooks(), showAudioTracks, kMust),
             HOOK(wMovie::hooks(), play3D, kMust),
             HOOK(wMovie::hooks(), live3DPreferences, kMust),
             HOOK(wMovie::hooks(), ffplayFound, kMust),
             HOOK(wMovie::hooks(), exportMovie, kMust),
             HOOK(wMovie::hooks(), showConvertQueue, kMust),
             HOOK(wMovie::hooks(), renameMovie, kMust),
             HOOK(wMovie::hooks(), ftpProgress, kMust),
             HOOK(wMovie::hooks(), ftpTransferProgress, kMust),
             HOOK(wMovie::hooks(), closeFtpProgress, kMust),
         }},
        {"picons/wPiconEditor.h Hooks",
         {
             HOOK(wPiconEditor::hooks(), askYesNo, kAskFallback),
             HOOK(wPiconEditor::hooks(), message, kMessageFallback),
             HOOK(wPiconEditor::hooks(), chooseFolder, kDialogFallback),
             HOOK(wPiconEditor::hooks(), chooseSaveName, kDialogFallback),
             HOOK(wPiconEditor::hooks(), chooseOpenFile, kDialogFallback),
             HOOK(wPiconEditor::hooks(), contextMenu, "the pop-up menu"),
             HOOK(wPiconEditor::hooks(), shiftKey, kKeyFallback),
             HOOK(wPiconEditor::hooks(), optionKey, kKeyFallback),
             HOOK(wPiconEditor::hooks(), uploadDownloadSheet, "the upload/download sheet"),
             HOOK(wPiconEditor::hooks(), chooseColor, "the colour dialog"),
             HOOK(wPiconEditor::hooks(), closed, kMust),
             HOOK(wPiconEditor::hooks(), searchBouquetEditor, kMust),
             HOOK(wPiconEditor::hooks(), selectedReferences, kMust),
             HOOK(wPiconEditor::hooks(), createUserBouquet, kMust),
             HOOK(wPiconEditor::hooks(), contextClick, "the mouse buttons and keys held"),
         }},
        {"receiver/BoxesTable.h Hooks",
         {
             HOOK(BoxesTable::instance().hooks, stopChannelLogging, kMust),
             HOOK(BoxesTable::instance().hooks, initGUI, kMust),
             HOOK(BoxesTable::instance().hooks, createDreamboxMenu, kMust),
             HOOK(BoxesTable::instance().hooks, checkChosenReceiver, kMust),
             HOOK(BoxesTable::instance().hooks, setTitle, "the title of Globals' main window"),
             HOOK(BoxesTable::instance().hooks, holdsUnsavedWork, kMust),
             HOOK(BoxesTable::instance().hooks, unsavedWorkMark, kMust),
             HOOK(BoxesTable::instance().hooks, askToDropUnsavedWork, kMust),
         }},
        {"receiver/DreamboxHooks.h Hooks",
         {
             HOOK(Dreambox::hooks(), showInfo, kMust),
             HOOK(Dreambox::hooks(), closeInfo, kMust),
             HOOK(Dreambox::hooks(), showMessage, kMust),
             HOOK(Dreambox::hooks(), beep, kMust),
             HOOK(Dreambox::hooks(), openUrl, kMust),
             HOOK(Dreambox::hooks(), restartBoxOrEnigma, kMust),
             HOOK(Dreambox::hooks(), uploadChoice,
                  "the bouquet editor's pane installs it when it is made (its last upload answer); "
                  "before that no upload question was answered: the receiver reloads"),
             HOOK(Dreambox::hooks(), ping, kMust),
             HOOK(Dreambox::hooks(), setMainWindowTitle, kMust),
             HOOK(Dreambox::hooks(), startStreamRefreshIfShown, kMust),
             HOOK(Dreambox::hooks(), resumeAnswerWaitIfShown, kMust),
             HOOK(Dreambox::hooks(), stopAllTimers, kMust),
             HOOK(Dreambox::hooks(), askNotResponding, kMust),
             HOOK(Dreambox::hooks(), quit, kMust),
         }},
        {"receiver/MacTimerClass.h MacTimerHooks",
         {
             HOOK(macTimerHooks(), started, kMust),
             HOOK(macTimerHooks(), stopped, kMust),
             HOOK(macTimerHooks(), noStream, kMust),
             HOOK(macTimerHooks(), allAudioTracks, kMust),
         }},
        {"receiver/VLCShell.h Hooks",
         {
             HOOK(VLCShell::hooks(), preferencesShown, kMust),
             HOOK(VLCShell::hooks(), closeRecordingLengthSheet, kMust),
             HOOK(VLCShell::hooks(), showNotPlayable, kMessageFallback),
             HOOK(VLCShell::hooks(), editRecordingEnd, kMust),
         }},
        {"streaming/StreamingPrefsPage.h Hooks",
         {
             HOOK(StreamingPrefsPage::hooks(), underlineStreamButtons, kMust),
             HOOK(StreamingPrefsPage::hooks(), webInterfacePort, "the preferences pane's field, else the stored value"),
             HOOK(StreamingPrefsPage::hooks(), mainWindow, "Globals' main window"),
         }},
        {"streaming/wStream.h Hooks",
         {
             HOOK(wStream::hooks(), showMessage, kMust),
             HOOK(wStream::hooks(), askYesNo, kMust),
             HOOK(wStream::hooks(), showProgress, kMust),
             HOOK(wStream::hooks(), closeProgress, kMust),
             HOOK(wStream::hooks(), beep, kMust),
             HOOK(wStream::hooks(), chooseRecordingFile, kMust),
             HOOK(wStream::hooks(), askRecordingLength, kMust),
             HOOK(wStream::hooks(), chooseMovieFile, kMust),
             HOOK(wStream::hooks(), popupMenu, kMust),
             HOOK(wStream::hooks(), chooseColor, kMust),
             HOOK(wStream::hooks(), shiftKey, kMust),
             HOOK(wStream::hooks(), streamCameraToNetwork, kMust),
             HOOK(wStream::hooks(), optionKey, kMust),
             HOOK(wStream::hooks(), commandKey, kMust),
             HOOK(wStream::hooks(), shiftOrCapsLock, kMust),
             HOOK(wStream::hooks(), reveal, kMust),
             HOOK(wStream::hooks(), setClipboard, kMust),
             HOOK(wStream::hooks(), showToolTip, kMust),
             HOOK(wStream::hooks(), showEpgOfService, kMust),
             HOOK(wStream::hooks(), showAudioTracks, kMust),
             HOOK(wStream::hooks(), showStreamURL, kMust),
             HOOK(wStream::hooks(), showRecordings, kMust),
             HOOK(wStream::hooks(), webSearch, kMust),
             HOOK(wStream::hooks(), play3D, "no ffplay: the 3D items are left out of the menu"),
             HOOK(wStream::hooks(), live3DPreferences, "no ffplay: the 3D items are left out of the menu"),
             HOOK(wStream::hooks(), webClientAddress, kMust),
             HOOK(wStream::hooks(), showRunState, kMust),
         }},
        {"streaming/wStreamToDiskManager.h Hooks",
         {
             HOOK(wStreamToDiskManager::hooks(), setPaneTimers, kMust),
         }},
        {"tools/wPreferences.h Hooks",
         {
             HOOK(preferencesPane()->hooks, preferencesTabShown, kMust),
             HOOK(preferencesPane()->hooks, chooseExportFile, kDialogFallback),
             HOOK(preferencesPane()->hooks, chooseImportFile, kDialogFallback),
             HOOK(preferencesPane()->hooks, showSearch, "the receiver search sheet"),
             HOOK(preferencesPane()->hooks, showBoxInfo, "the receiver information sheet"),
             HOOK(preferencesPane()->hooks, askLanguageQuit, "the Quit/Cancel question"),
             HOOK(preferencesPane()->hooks, choosePiconFolder, kDialogFallback),
             HOOK(preferencesPane()->hooks, chooseEditorApplication, kDialogFallback),
             HOOK(preferencesPane()->hooks, askYesNo, kAskFallback),
             HOOK(preferencesPane()->hooks, optionKey, kKeyFallback),
         }},
        {"tools/wPreferences.h Links",
         {
             HOOK(wPreferences::links(), showTooltips, kMust),
             HOOK(wPreferences::links(), telnetColored, kMust),
             HOOK(wPreferences::links(), showPicons, kMust),
             HOOK(wPreferences::links(), message, "Globals::ShowInfo once the current event is done"),
         }},
        {"ui/PaneLinks.h Hooks",
         {
             HOOK(PaneLinks::hooks(), showEpgOfService, kMust),
             HOOK(PaneLinks::hooks(), chooseChannel, kMust),
             HOOK(PaneLinks::hooks(), chooseTags, kMust),
         }},
        {"ui/wBoxTransfer.h Hooks",
         {
             HOOK(wBoxTransfer::hooks(), showMessage, kMessageFallback),
         }},
        {"ui/wFindInBox.h Hooks",
         {
             HOOK(wFindInBox::hooks(), startSearch, kMust),
             HOOK(wFindInBox::hooks(), storeResults, kMust),
             HOOK(wFindInBox::hooks(), showInFtp, kMust),
             HOOK(wFindInBox::hooks(), restartFtpPollTimer,
                  "nothing to restart: the FTP pane follows its socket's signals, it has no poll timer"),
             HOOK(wFindInBox::hooks(), previewPicture, kMust),
         }},
        {"webif/WebIfMobileModule.h Hooks",
         {
             HOOK(WebIfMobileModule::hooks(), hasSession, kMust),
             HOOK(WebIfMobileModule::hooks(), attemptLogin, kMust),
             HOOK(WebIfMobileModule::hooks(), endSession, kMust),
             HOOK(WebIfMobileModule::hooks(), isHttps, kMust),
             HOOK(WebIfMobileModule::hooks(), askDesktop, kMust),
             HOOK(WebIfMobileModule::hooks(), version, "the application's version"),
         }},
        {"webif/WebIfModule.h Hooks",
         {
             HOOK(WebIfModule::hooks(), killAllStreams, kMust),
             HOOK(WebIfModule::hooks(), streamToNetWork, kMust),
             HOOK(WebIfModule::hooks(), networkStreamURL, kMust),
             HOOK(WebIfModule::hooks(), closeLogWindow, kMust),
             HOOK(WebIfModule::hooks(), ping, "Globals::CheckPing"),
             HOOK(WebIfModule::hooks(), showSettings, kMust),
             HOOK(WebIfModule::hooks(), waitPercent, "not a hook: the pages' waits in percent, 100 by default"),
         }},
    };
}

#undef HOOK

// A struct's body without comments, nested types and default values, split into declarations;
// the names are what each declaration ends with.
QStringList memberNames(QString body) {
    // Comments go first, before anything is counted or matched. A semicolon in a comment would end
    // a declaration too early, a bracket in it would upset the depth, and a brace in it would keep
    // the nested pattern from matching.
    static const QRegularExpression comment(QStringLiteral("//[^\n]*"));
    // Nested types have to go because the default values are cut at the first equals sign. Left
    // in, "struct Choice { int row = 0; };" would be cut to "struct Choice { int row" and add a
    // member "row" that the hook struct does not have. The pattern takes a nested type whose body
    // holds no braces of its own.
    static const QRegularExpression nested(QStringLiteral("\\b(struct|enum class|enum)\\s+\\w+\\s*\\{[^{}]*\\}\\s*;"));
    // Takes the last word of a declaration: "std::function<bool()> shiftHeld" gives shiftHeld. A
    // declaration that ends in a bracket, as a constructor without a body does, gives no name and
    // is passed over.
    static const QRegularExpression name(QStringLiteral("(\\w+)\\s*$"));
    // The body came by value, so it can be cut up here without touching the header text the caller
    // is still searching.
    body.remove(comment);
    body.remove(nested);
    QStringList names;
    // Collects characters up to the next semicolon that ends a declaration. What is left in it
    // after the last one, normally the white space before the closing brace, is dropped.
    QString declaration;
    // One counter for angle, round and curly brackets together. It is above zero inside a
    // template's arguments, a parameter list or a braced default value.
    int depth = 0;
    for (const QChar c : body) {
        if (c == QLatin1Char('<') || c == QLatin1Char('(') || c == QLatin1Char('{'))
            ++depth;
        else if (c == QLatin1Char('>') || c == QLatin1Char(')') || c == QLatin1Char('}'))
            --depth;
        // Only a semicolon outside all brackets ends a declaration. With "= [] { return 1; };" as
        // a default value the inner semicolon comes at depth 1 and is kept as text; the one after
        // the closing brace comes at depth 0 and ends the member.
        if (c != QLatin1Char(';') || depth != 0) {
            declaration += c;
            continue;
        }
        // Cuts off a default value written with an equals sign: "int percent = 100" becomes "int
        // percent", whose last word is the name. Without the cut the name found would be "100". A
        // declaration without an equals sign stays whole.
        const QString d = declaration.section(QLatin1Char('='), 0, 0).trimmed();
        // Emptied whether or not a name is found, so that a declaration passed over does not run
        // into the next one.
        declaration.clear();
        const QRegularExpressionMatch m = name.match(d);
        if (m.hasMatch())
            names << m.captured(1);
    }
    // The names are in the order of declaration, which is also the order in which a failing test
    // lists them.
    return names;
}

// Every hook struct declared in the headers under src/ ("<header> <struct>"), with its members.
QMap<QString, QStringList> declaredHookStructs() {
    // The opening brace must follow the name directly, so a forward declaration or a mere use of
    // the type is not taken for a definition. A hook struct that is named otherwise, or that has a
    // base class, is not seen by this pattern: a new kind of name has to be added here for the
    // table to be held to it.
    static const QRegularExpression head(
        QStringLiteral("\\bstruct\\s+(Hooks|Links|\\w+Hooks|Dialogs|Overrides)\\s*\\{"));
    // The base for the relative paths in the keys; the macro is a string literal, joined to "/src"
    // at compile time.
    const QDir src(QStringLiteral(VELTRANO_SOURCE_DIR "/src"));
    QMap<QString, QStringList> found;
    // The callback fills found by reference, and the result is read after forEach has returned.
    SourceFiles::forEach({QStringLiteral("*.h")}, [&](const QString& path, const QString& text) {
        for (auto m = head.globalMatch(text); m.hasNext();) {
            const QRegularExpressionMatch s = m.next();
            // The pattern ends with the opening brace, so this is the first character of the body,
            // and the depth below starts at 1 for that brace.
            qsizetype i = s.capturedEnd();
            // Runs to the brace that closes the struct, past the braces of nested types and
            // defaults. The index is still advanced after that brace, so it ends one beyond it. A
            // struct that is never closed ends the loop at the end of the text.
            for (int depth = 1; i < text.size() && depth > 0; ++i)
                depth += text[i] == QLatin1Char('{') ? 1 : text[i] == QLatin1Char('}') ? -1 : 0;
            // The body lies between the two braces, which is why 1 is taken off. For "struct Hooks
            // { a; };" the body starts at 14 and the loop ends at 19, so 19 - 1 - 14 = 4
            // characters, " a; ", are read. The key leaves out the enclosing class, and insert
            // replaces an earlier entry, so a struct name may occur once in a header.
            found.insert(src.relativeFilePath(path) + QLatin1Char(' ') + s.captured(1),
                         memberNames(text.mid(s.capturedEnd(), i - 1 - s.capturedEnd())));
        }
    });
    // Sorted by key, so failures come in the order of the headers' paths.
    return found;
}

// The program as main wires it, with the main window made as the start-up first makes it (through
// the menu bar it binds) and its panes built, as the start-up builds them once the window is on
// the screen; its folders and state private to the test.
class WiringCheck : public ::testing::Test {
protected:
    // The order matters: the environment and the global state first, then the App, then its hooks,
    // then the window that is made through one of those hooks, then the panes in that window. If
    // an assertion fails here, GoogleTest leaves out the test's body but still calls TearDown.
    void SetUp() override {
        // Read before the next line replaces it, for TearDown to put back.
        savedHome = qgetenv("HOME");
        // Set before the App and the window exist, so that whatever they derive from HOME as they
        // are made already points into the temporary folder.
        qputenv("HOME", home.path().toUtf8());
        // The tests of a binary can share one process, and these two hold static state. They are
        // reset before the wiring as well as after it, so that hooks left by an earlier test
        // cannot make a missing one look installed.
        Globals::reset();
        Dreambox::reset();
        app = std::make_unique<App>();
        // Needs the finished App, as it fills in that object's hooks; the next line already calls
        // one of them.
        AppWiring::install(*app);
        // The call is not just a check: asking for the menu bar is what makes the main window. It
        // has to come before buildAllPanes(), which works on that window.
        ASSERT_NE(app->hooks.menuBar(), nullptr);
        // The table and the tests below reach the preferences, FTP and movie panes directly,
        // without first showing their tabs, so all of them have to be built by now.
        wMain::instance()->buildAllPanes();
    }
    // Takes things down in the opposite order to SetUp: first the work that may still be under
    // way, then the window, then the App, and the global state last.
    void TearDown() override {
        // Comes first, so that no queued receiver work is still running when the window, the App
        // and the receiver's state go away beneath it.
        ReceiverQueue::waitForIdle();
        // Drops the player runs a test started, such as the one of the network stream test, so
        // that the next test does not find them in the list.
        VLCRuns::reset();
        // The window goes while the App is still there, since it was made through that App's
        // hooks.
        AppMainWindow::reset();
        // Destroys the App now. Left to the fixture's destructor, it would outlive the resets of
        // Dreambox and Globals that follow.
        app.reset();
        Dreambox::reset();
        Globals::reset();
        // Last, so that anything written while the parts above are taken down still lands in the
        // temporary folder.
        qputenv("HOME", savedHome);
    }
    // The window that SetUp made; the tests use it to switch tabs.
    static wMain* window() { return wMain::instance(); }

    // A new folder for each test, as GoogleTest makes a new fixture object for each. It is removed
    // when that object is destroyed, which is after TearDown.
    QTemporaryDir home;
    QByteArray savedHome;
    // Owned by the fixture between SetUp and TearDown; a test may use it but must not keep a
    // pointer to it.
    std::unique_ptr<App> app;
};

} // namespace

// Every member of every hook struct in src/ is in the table, and the table names no other.
TEST(HookTable, KnowsEveryMemberOfEveryHookStruct) {
    // This test has no fixture on purpose of the table's design: it compares names in the sources
    // with names in the table and never calls installed, so nothing of the program has to be
    // running.
    const QMap<QString, QStringList> declared = declaredHookStructs();
    // Without this, a source folder that cannot be read would show up as a long list of structs
    // that are "no longer declared" instead of as the one real cause.
    ASSERT_FALSE(declared.isEmpty()) << "no hook struct found under " VELTRANO_SOURCE_DIR "/src";
    // The table in the same shape as what was read from the headers. Two entries with the same key
    // would be joined into one list.
    QMap<QString, QStringList> tabled;
    for (const HookStruct& s : hookTable())
        for (const Member& m : s.members)
            tabled[QString::fromLatin1(s.where)] << QString::fromLatin1(m.name);
    // Compares in both directions. The iterator's key is the struct, and its value is the list of
    // declared members.
    for (auto it = declared.begin(); it != declared.end(); ++it) {
        // Ends the test when a struct has no entry at all. It also protects the lookups below:
        // operator[] on a missing key would add an empty entry to the map.
        ASSERT_TRUE(tabled.contains(it.key())) << it.key().toStdString() << ": not in the table";
        // With a and b declared, and a and c in the table, unknown becomes b and gone becomes c.
        // Both lists are made anew for each struct.
        QStringList unknown, gone;
        for (const QString& name : *it)
            if (!tabled[it.key()].contains(name))
                unknown << name;
        // The other direction. A row for a member that was removed normally fails to compile
        // already; this catches one that still compiles but is not declared in the struct's own
        // body, such as an inherited member.
        for (const QString& name : tabled[it.key()])
            if (!it->contains(name))
                gone << name;
        // Does not stop at the first difference, so one run names the members of all structs that
        // need a decision.
        EXPECT_TRUE(unknown.isEmpty() && gone.isEmpty())
            << it.key().toStdString() << ": members the table does not know: " << unknown.join(", ").toStdString()
            << "; table rows no longer declared: " << gone.join(", ").toStdString();
    }
    // The loop above starts from the headers and cannot notice an entry whose struct was renamed
    // or whose header was moved; its key is then in the table alone.
    for (auto it = tabled.begin(); it != tabled.end(); ++it)
        EXPECT_TRUE(declared.contains(it.key())) << it.key().toStdString() << ": no longer declared";
}

// What main installs and the main window installs when it is made leaves no hook empty that the
// program calls without a way of its own.
TEST_F(WiringCheck, TheProgramInstallsEveryHookItNeeds) {
    // Some rows look into the window's panes, so without a window the loop below could not be run
    // at all.
    ASSERT_TRUE(wMain::exists());
    QStringList missing;
    // The order of the two conditions matters: installed is called for kMust rows alone. The rows
    // with a text are never evaluated, and so neither are the pane casts and new Dialogs{} objects
    // in them. The gaps are collected rather than asserted one by one, so that a failure lists all
    // of them.
    for (const HookStruct& s : hookTable())
        for (const Member& m : s.members)
            if (m.withoutIt == kMust && !m.installed())
                missing << QStringLiteral("%1 %2").arg(QLatin1String(s.where), QLatin1String(m.name));
    EXPECT_TRUE(missing.isEmpty()) << "not installed by the program:\n  " << missing.join("\n  ").toStdString();
}

// Every tool window the program opens by name has an opener once the program is wired: the
// main window would otherwise only note "not available yet" in the debug window.
TEST_F(WiringCheck, EveryToolWindowOpenedByNameIsRegistered) {
    // Opened by name only while the test seam openToolWindow is set; the menu shows the sheet.
    const QStringList openedThroughTheSeamOnly{QStringLiteral("wNFSMount")};
    // Finds the window's name where it is written as a literal in the call:
    // openTool(QStringLiteral("wAudioTracks")) gives wAudioTracks. The optional part skips the
    // condition of a ?: argument and takes the name right after the question mark; it cannot run
    // past a semicolon into another statement. The name must be a w and a capital letter, which
    // keeps out other literals given to functions called open. A name passed in a variable is not
    // found.
    static const QRegularExpression call(QStringLiteral(
        "\\b(?:openTool|openToolWindow|open)\\s*\\(\\s*(?:[^;]*?\\?\\s*)?QStringLiteral\\(\"(w[A-Z]\\w*)"));
    QMap<QString, QString> opened; // window -> a file that opens it
    // A window opened in several files keeps the file read last. That is enough, as the file is
    // there to help find the call when the test fails.
    SourceFiles::forEach({QStringLiteral("*.cpp")}, [&](const QString& path, const QString& text) {
        for (auto m = call.globalMatch(text); m.hasNext();)
            opened.insert(m.next().captured(1), QFileInfo(path).fileName());
    });
    // A guard for the pattern itself. If the calls came to be written in another way and nothing
    // matched, the loop below would have nothing to do and the test would pass without having
    // checked anything.
    ASSERT_TRUE(opened.contains(QStringLiteral("wAudioTracks"))) << "the reader found no tool window";
    QStringList missing;
    // hasToolWindow asks by the same name the call uses, so a difference in spelling between the
    // opener and the registration is reported too.
    for (auto w = opened.begin(); w != opened.end(); ++w)
        if (!wMain::hasToolWindow(w.key()) && !openedThroughTheSeamOnly.contains(w.key()))
            missing << w.key() + QStringLiteral(" (") + w.value() + QLatin1Char(')');
    EXPECT_TRUE(missing.isEmpty()) << "opened by name, never registered: " << missing.join(", ").toStdString();
}


// The movie pane's play button plays the running network stream, as the streaming pane's does.
TEST_F(WiringCheck, MoviePanePlaysTheRunningNetworkStream) {
    USE_TEST_VLC();
    // Stands in for the network stream: VLC's player asks it for the stream.
    QTcpServer stream;
    // Port 0 lets the system choose a free port, so the test does not collide with a real stream
    // or with another test run. The chosen port is known only after this call.
    ASSERT_TRUE(stream.listen(QHostAddress::Any, 0));
    // Goes through the installed hook, as the program does when it sets a preference. It must come
    // before the button is pressed, or the player would not be sent to this server's port.
    ASSERT_TRUE(Globals::hooks().setPrefsControl(QStringLiteral("efNetworkStreamPort"),
                                                 QString::number(stream.serverPort())));
    // The button's action is called directly on the pane; the movie tab does not have to be
    // showing.
    wMovie* pane = moviePane();
    ASSERT_NE(pane, nullptr);
    pane->bbPlayNetworkStream_Action();
    // Asked before last(), which must not be called on an empty list. It also tells a button that
    // started no player from one whose player failed to connect.
    ASSERT_FALSE(VLCRuns::instance().shells().isEmpty());
    // The last entry is taken as the run this press started; SetUp and TearDown leave no other
    // test's runs in the list.
    const auto player = VLCRuns::instance().shells().last();
    EXPECT_TRUE(player->PlayingNetworkStream);
    // Ends on either outcome: the player connected, or it stopped by itself. A player that fails
    // at once is thus not waited for until the time limit.
    EXPECT_TRUE(waitUntil([&] { return stream.hasPendingConnections() || !player->IsRunning(); }));
    // The check that counts, since the wait above also succeeds when the player has merely ended.
    // The player's error log is shown to tell why no connection came.
    EXPECT_TRUE(stream.hasPendingConnections()) << player->ErrorLog.toStdString();
}

// Key A in the movie list opens the audio-track window of the running service.
TEST_F(WiringCheck, MovieListKeyAShowsTheAudioTracks) {
    FakeBox box;
    // The emulated receiver must be up before the program is pointed at it; if it could not start,
    // its own error is shown rather than a later time-out.
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    // Makes the emulated receiver the current one before the key is sent, since the window that
    // the key opens asks the current receiver for its tracks.
    aimAtFakeBox(box, QStringLiteral("Emulated"), QStringLiteral("enigma2"));
    wMovie* pane = moviePane();
    ASSERT_NE(pane, nullptr);
    // Calls the list's key handler with the character, so the test needs neither keyboard focus
    // nor a selected tab.
    pane->lbMovies_KeyDown(QStringLiteral("a"));
    // Asked before instance() below, so that the window looked at is one the key has opened.
    ASSERT_TRUE(wAudioTracks::isOpen());
    // A guarded pointer: it turns null if the window is destroyed while the test waits, and the
    // condition below checks it before each use.
    QPointer<wAudioTracks> tracks = wAudioTracks::instance();
    // The tracks arrive from the receiver after the window has opened, so the list is read only
    // once it has loaded. As an assertion it also guarantees that the pointer is still valid on
    // the next line.
    ASSERT_TRUE(waitUntil([&] { return tracks && tracks->loaded(); }));
    // A lower bound, not an exact count: more tracks pass as well, while an empty list or a single
    // track fails.
    EXPECT_GE(tracks->lbAudioTracks()->ListCount(), 2);
    // Closed here so that the window does not stay open into TearDown, where the receiver's state
    // is reset.
    tracks->close();
}

// The FTP pane's Picture Preview opens the preview, which hides while the program is in the
// background and comes back with it.
TEST_F(WiringCheck, PicturePreviewFollowsTheProgramsActivation) {
    // Brings the FTP tab to the front first, as a user has to before using that pane's button.
    window()->ToolsPanel->setValue(wMain::FTP);
    auto* ftp = ftpPane();
    ASSERT_NE(ftp, nullptr);
    // Opens the preview through the pane, and so through the hooks that the program's wiring has
    // put in wFTP::hooks(); an unwired hook would leave no preview to find below.
    ftp->DoPicturePreview();
    // Guarded for the same reason as the track window above: it must remain one and the same
    // window through the activations that follow.
    QPointer<wFtpPicturePreview> preview = wFtpPicturePreview::current();
    ASSERT_TRUE(preview);
    // Hidden until its first picture or placeholder, or until the program comes to the front.
    app->AppIsOpened = true;
    // The App's activation handlers are called directly. A real change of focus depends on the
    // window system and could not be relied on in a test.
    app->Event_Activate();
    EXPECT_TRUE(preview->isVisible());
    // The preview must be hidden and not destroyed: the next lines use the same pointer again.
    app->Event_Deactivate();
    EXPECT_FALSE(preview->isVisible());
    // The second activation tells a preview that comes back from one that was shown merely because
    // it had just been opened.
    app->Event_Activate();
    EXPECT_TRUE(preview->isVisible());
    // Ends the preview before TearDown takes away the main window and the App whose activation it
    // follows.
    preview->close();
}
