/*
 * Creates the single main window on demand and forwards the shell's start-up, activation and quit
 * requests to it. wMain() is the gate: while no window exists it installs the pane factories and
 * hooks and only then asks for the instance, so functions that may come first call it before they
 * touch the class. Requests that matter only to a window already there test exists() instead, and
 * without one do nothing or return a fixed answer. The receiver list itself lives in BoxesTable.
 * In this namespace the plain name wMain is the function, so a pointer to the class has to be
 * written ::wMain*.
 */
#include "app/AppMainWindow.h"

#include "app/App.h"
#include "app/AppBouquets.h"
#include "app/AppControlPane.h"
#include "app/AppDeps.h"
#include "app/AppFtp.h"
#include "app/AppMovies.h"
#include "app/AppPicons.h"
#include "app/AppStreaming.h"
#include "app/AppPreferences.h"
#include "app/AppWebInterface.h"
#include "core/GlobalsHooks.h"
#include "app/AppTools.h"
#include "core/QuarnPrefs.h"
#include "app/cAutoUpdate.h"
#include "bouquets/wBouquets.h"
#include "core/GlobalsState.h"
#include "epg/MacTimers.h"
#include "epg/wEpgTimer.h"
#include "mainwindow/wMain.h"
#include "platform/ui/TabPanel.h"
#include "receiver/BoxesTable.h"
#include "receiver/Dreambox.h"
#include "tools/wSelectStartBox.h"

#include <QMenuBar>
#include <QStringList>

// The application shell's hand-over to the main window (src/mainwindow).
namespace AppMainWindow {

// The name is the only test for a repeat: a second call with a known name is dropped even when its
// stop differs, so the first callback stays in use. The list is static and reset() does not clear
// it, which keeps the chain from growing when the panes are installed again.
void chainStopAllTimers(const QString& name, std::function<void()> stop) {
    static QStringList chained;
    if (chained.contains(name))
        return;
    chained << name;
    Globals::Hooks& g = Globals::hooks();
    // The old function is copied into the new one before the assignment, so each call wraps the
    // chain so far: after chaining A and then B, stopAllTimers runs A, then B. previous is empty
    // when nothing was set before.
    g.stopAllTimers = [previous = g.stopAllTimers, stop = std::move(stop)] {
        if (previous)
            previous();
        stop();
    };
}

namespace {

// The bouquet editor on its tab, reaching the other panes and the tool windows through the
// main window.
void installBouquetsPane() {
    ::wMain::setPaneFactory(::wMain::Bouquets, [](QWidget* page) { return new wBouquets(page); });
    wBouquets::Links& l = wBouquets::links();
    // Each link keeps its own copy of this lambda, and the window is looked up on every call, so a
    // link called after the window is gone does nothing.
    const auto streaming = [](const QString& command) {
        if (::wMain::exists())
            ::wMain::instance()->wStream1()->command(command);
    };
    l.clearStreamLists = [streaming](bool all) {
        streaming(all ? QStringLiteral("ClearChannelLists(all)") : QStringLiteral("ClearChannelLists"));
    };
    l.killVlcStream = [streaming] { streaming(QStringLiteral("KillVlcStream")); };
    // The command carries the parameters in reverse order, split by a tab: name News with
    // reference 1:0:1 gives StreamToVLC:1:0:1, a tab, then News.
    l.streamToVlc = [streaming](const QString& name, const QString& reference) {
        streaming(QStringLiteral("StreamToVLC:") + reference + QLatin1Char('\t') + name);
    };
    // False also when there is no main window, so the bouquet editor can tell that nothing opened.
    l.openTool = [](const QString& window, const QVariant& argument) {
        return ::wMain::exists() && ::wMain::instance()->openTool(window, argument);
    };
}

// The shell's seams for the main window: the version check lives here, and while the
// shell's tests replace the receiver calls (AppDeps hooks) the main window sends none.
void installHooks() {
    installBouquetsPane();
    AppBouquets::install();
    wMain::setPaneFactory(wMain::EpgTimer, [](QWidget* page) { return new wEpgTimer(page); });
    AppMovies::install();
    AppControlPane::install();
    AppPicons::install();
    MacTimers::install();
    AppStreaming::install();
    AppTools::install();
    AppFtp::install();
    AppPreferences::install();
    AppWebInterface::install();
    // The install calls above fill fields of this same table, as AppMovies does with the
    // conversion queue hooks, so fields are set one by one; assigning a whole new Hooks here would
    // wipe theirs.
    wMain::Hooks& h = wMain::hooks();
    h.versionCheck = [](bool verbose) {
        if (wMain::exists())
            (new cAutoUpdate)->CheckVersion(wMain::instance(), verbose);
    };
    h.hideExtraMenus = [] {
        if (App* app = App::instance())
            app->HideExtraMenus();
    };
    h.checkBoxAvailable = [](std::function<void(bool)> done) {
        // startUpCheck takes the callback and returns the one to go on with, so its result has to
        // replace done before either path below uses it. Without an App the caller's callback is
        // used as it came.
        if (App* app = App::instance())
            done = app->startUpCheck(std::move(done));
        // The shell's tests replace every receiver call: no ping, no question.
        if (AppDeps::hooks().receiverCall || AppDeps::hooks().ping) {
            // The answer comes at once, before this hook returns, and from the OFFLINE flag alone:
            // OFFLINE true reports false. An empty done is allowed here.
            if (done)
                done(!Dreambox::state().OFFLINE);
            return;
        }
        Dreambox::CheckBoxAvailable(std::move(done));
    };
}

} // namespace

QMainWindow* wMain() {
    if (!::wMain::exists())
        installHooks();
    return ::wMain::instance();
}

bool exists() {
    return ::wMain::exists();
}

QMenuBar* menuBar() {
    return wMain()->menuBar();
}

void Open() {
    wMain();
    ::wMain::instance()->Open();
}

void setTitle(const QString& title) {
    wMain();
    ::wMain::instance()->setTitle(title);
}

int mainPanelValue() {
    wMain();
    return ::wMain::instance()->MainPanel->Value();
}

void setMainPanelValue(int page) {
    wMain();
    ::wMain* w = ::wMain::instance();
    w->MainPanel->setValue(page);
    // Called explicitly after the value is set, so the handler runs on every call, also when page
    // was already showing.
    w->MainPanel_Change();
}

int toolsPanelValue() {
    wMain();
    return ::wMain::instance()->ToolsPanel->Value();
}

void setToolsPanelValue(int tab) {
    wMain();
    ::wMain::instance()->showTab(tab);
}

int preferencesPage() {
    wMain();
    return ::wMain::instance()->wPreferences1()->subTab();
}

void setPreferencesPage(int page) {
    wMain();
    ::wMain::instance()->wPreferences1()->setSubTab(page);
}

void setShowTooltipsCheckBox(bool value) {
    if (exists())
        ::wMain::instance()->wPreferences1()->command(value ? QStringLiteral("cbShowTooltips=True")
                                                            : QStringLiteral("cbShowTooltips=False"));
}

void ReCreateBoxesFromPrefString() {
    // scripts/run --demo hands the emulated receiver over as one receiver row.
    const QString demo = qEnvironmentVariable("VELTRANO_DEMO_RECEIVER");
    // The override has to be in BoxesPrefsString before the table is rebuilt from it below; an
    // unset or empty variable leaves the stored string alone.
    if (!demo.isEmpty())
        Globals::state().BoxesPrefsString = demo;
    wMain();
    BoxesTable::instance().ReCreateBoxesFromPrefString();
}

int boxCount() {
    return BoxesTable::instance().ListCount();
}

// With three rows only 0 to 2 pass; -1 and 3 are ignored, so this cannot be used to clear the
// selection. The test comes before wMain(), so a row out of range does not create the window
// either.
void selectBox(int row) {
    if (row < 0 || row >= BoxesTable::instance().ListCount())
        return;
    wMain();
    BoxesTable::instance().setListIndex(row);
}

int selectedBox() {
    return BoxesTable::instance().ListIndex();
}

// then must be callable, as it is not tested. When no choice window opened it runs before this
// function returns, so callers must be ready for that; otherwise the single-shot connection runs
// it for the first Closed only, and not at all if context is destroyed earlier.
void showSelectStartBox(QObject* context, std::function<void()> then) {
    wMain();
    ::wMain::instance()->openTool(QStringLiteral("wSelectStartBox"));
    if (!wSelectStartBox::isOpen()) {
        then();
        return;
    }
    // Queued: a choice window that the quit closes leads nowhere, the event loop has ended.
    QObject::connect(wSelectStartBox::instance(), &wSelectStartBox::Closed, context, std::move(then),
                     Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
}

void CreateDreamboxMenu() {
    wMain();
    ::wMain::instance()->CreateDreamboxMenu();
}

void buildAllPanes() {
    wMain();
    ::wMain::instance()->buildAllPanes();
}

void holdReceiverCheck() {
    wMain();
    ::wMain::instance()->holdReceiverCheck();
}

void releaseReceiverCheck(bool run) {
    wMain();
    ::wMain::instance()->releaseReceiverCheck(run);
}

void showNoReceiverYet() {
    wMain();
    ::wMain::instance()->showNoReceiverYet();
}

void refreshIptvWindow() {
    if (exists())
        ::wMain::instance()->openTool(QStringLiteral("wIPTV:refresh"));
}

void runStreamInitThread() {
    if (exists())
        ::wMain::instance()->wStream1()->command(QStringLiteral("RunInitThread"));
}

void ftpVeltranoinFocusAgain() {
    if (exists())
        ::wMain::instance()->wFTP1()->command(QStringLiteral("VeltranoinFocusAgain"));
}

void showFtpPicturePreview(bool visible) {
    if (exists())
        ::wMain::instance()->openTool(visible ? QStringLiteral("wFtpPicturePreview:show")
                                              : QStringLiteral("wFtpPicturePreview:hide"));
}

void importBoxProfiles(const QString& path) {
    wMain();
    ::wMain* w = ::wMain::instance();
    w->wPreferences1()->command(QStringLiteral("ImportBoxProfiles:") + path);
    w->showBoxesPage();
}

bool bouquetEditsUnsaved() {
    return exists() && ::wMain::instance()->runningJobs().bouquetsChanged;
}

// The prefix tells the movie pane whether to replace its presets or add to them. False also covers
// the case without a main window, where the text is not kept for later.
bool addConversionPresets(const QString& presetText, bool replace) {
    return exists() &&
           ::wMain::instance()->wMovie1()->command((replace ? QStringLiteral("ReplaceConversionPresets:")
                                                            : QStringLiteral("AddConversionPresets:")) +
                                                   presetText);
}

namespace {
// The receiver list and the chosen receiver are stored whatever the preferences pane did,
// before the file is written.
void storeBoxes() {
    BoxesTable& boxes = BoxesTable::instance();
    boxes.CreateBoxesPrefString();
    boxes.StoreLastUsedBox();
}
} // namespace

// The receivers are stored last, after the close handler and the closing windows have had their
// turn. Without a main window it returns before storeBoxes, so the list is not stored.
void closeForQuit() {
    if (!exists())
        return;
    ::wMain::instance()->Event_Close();
    ::wMain::instance()->closeWindowsForQuit();
    storeBoxes();
}

void storeForQuit() {
    if (!exists())
        return;
    ::wMain::instance()->Event_Close();
    storeBoxes();
}

bool confirmQuit() {
    return !exists() || ::wMain::instance()->confirmQuit();
}

bool endForSession() {
    if (!exists())
        return false;
    ::wMain::instance()->endForSession();
    return true;
}

// The window goes first, so it does not run with emptied hooks. The next wMain() then finds no
// window and installs everything again.
void reset() {
    ::wMain::destroy();
    ::wMain::hooks() = ::wMain::Hooks();
    BoxesTable::reset();
}

} // namespace AppMainWindow
