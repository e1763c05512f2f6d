// The main window's menu handlers bound by item name, and the menu enabling.
#include "mainwindow/wMain.h"

#include "core/GlobalsState.h"
#include "mainwindow/ChannelLogger.h"
#include "mainwindow/MenuBar1.h"
#include "platform/sys/Keyboard.h"
#include "platform/ui/MenuCommands.h"
#include "platform/ui/TabPanel.h"
#include "receiver/BoxesTable.h"
#include "receiver/Dreambox.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>

// Ties menu items to the window's handlers by object name, and sets the items' state from what the
// program is doing. Handlers are bound by name here, and each triggered action of the bar is sent
// to routeCommand with its name and member index. The levels set further down answer for commands
// that start in another window. On an update pass, enableItemsForState collects a snapshot with
// menuInputs, has MenuEnabling compute and apply the result, and then trims the File and Edit
// menus while the tool menus are not shown.
void wMain::AddMenuHandlers() {
    using Plain = bool (wMain::*)();
    // The names must match the object names of the menu's actions, since routing passes nothing
    // but that name and an index. The bool each handler returns is handed on to the caller.
    const std::pair<const char*, Plain> plain[] = {
        {"EditPreferences", &wMain::_EditPreferences_Action},
        {"ToolsBouquet", &wMain::_ToolsBouquet_Action},
        {"ToolsZapStream", &wMain::_ToolsZapStream_Action},
        {"ToolsEPG", &wMain::_ToolsEPG_Action},
        {"ToolsFTP", &wMain::_ToolsFTP_Action},
        {"ToolsMessage", &wMain::_ToolsMessage_Action},
        {"ToolsMovie", &wMain::_ToolsMovie_Action},
        {"ToolsTelnet", &wMain::_ToolsTelnet_Action},
        {"ToolsTimer", &wMain::_ToolsTimer_Action},
        {"AboutVeltrano", &wMain::_AboutVeltrano_Action},
        {"FileSaveAs", &wMain::_FileSaveAs_Action},
        {"FileSpecial", &wMain::_FileSpecial_Action},
        {"FileOpen", &wMain::_FileOpen_Action},
        {"FileNew", &wMain::_FileNew_Action},
        {"EditCopy", &wMain::_EditCopy_Action},
        {"HelpVersionCheck", &wMain::_HelpVersionCheck_Action},
        {"BoxFilesSatellitexml", &wMain::_BoxFilesSatellitexml_Action},
        {"BoxFilesTerrestrialxml", &wMain::_BoxFilesTerrestrialxml_Action},
        {"FileImport", &wMain::_FileImport_Action},
        {"FileExport", &wMain::_FileExport_Action},
        {"ToolsTeletext", &wMain::_ToolsTeletext_Action},
        {"FileSave", &wMain::_FileSave_Action},
        {"ToolsAudioTracks", &wMain::_ToolsAudioTracks_Action},
        {"ToolsSubChannels", &wMain::_ToolsSubChannels_Action},
        {"ToolsTelnetTerminal", &wMain::_ToolsTelnetTerminal_Action},
        {"ToolsSatFinder", &wMain::_ToolsSatFinder_Action},
        {"ToolsChannelInfo", &wMain::_ToolsChannelInfo_Action},
        {"ToolsTimeshiftSave", &wMain::_ToolsTimeshiftSave_Action},
        {"ToolsPlugins", &wMain::_ToolsPlugins_Action},
        {"ToolsMacTimer", &wMain::_ToolsMacTimer_Action},
        {"ToolsDownloadManager", &wMain::_ToolsDownloadManager_Action},
        {"ToolsQuickControl", &wMain::_ToolsQuickControl_Action},
        {"MountFTP", &wMain::_MountFTP_Action},
        {"MountSambaConfiguration", &wMain::_MountSambaConfiguration_Action},
        {"MountSambaHarddisk", &wMain::_MountSambaHarddisk_Action},
        {"SpecialChangeBoxPassword", &wMain::_SpecialChangeBoxPassword_Action},
        {"EditPaste", &wMain::_EditPaste_Action},
        {"ToolsBootlogo", &wMain::_ToolsBootlogo_Action},
        {"SpecialLogging", &wMain::_SpecialLogging_Action},
        {"SpecialConvertMovie", &wMain::_SpecialConvertMovie_Action},
        {"SpecialConvertQueue", &wMain::_SpecialConvertQueue_Action},
        {"SpecialMountFolderinBox", &wMain::_SpecialMountFolderinBox_Action},
        {"ToolsPicon", &wMain::_ToolsPicon_Action},
        {"EditFind", &wMain::_EditFind_Action},
        {"ToolsMovieTags", &wMain::_ToolsMovieTags_Action},
        {"ToolsSpinner", &wMain::_ToolsSpinner_Action},
        {"Specialenigma2logging", &wMain::_Specialenigma2logging_Action},
    };
    // The handler is copied into the lambda, because the array and the loop's bindings are gone
    // when a command runs.
    for (const auto& [name, handler] : plain)
        MenuCommands::bind(this, QLatin1String(name), [this, h = handler] { return (this->*h)(); });
    // This handler and the next take an index, so they cannot stand in the table. The index is
    // read when the command runs, not when it is bound.
    MenuCommands::bind(this, QStringLiteral("DreamboxBox"),
                       [this] { return _DreamboxBox_Action(m_routeIndex); });
    MenuCommands::bind(this, QStringLiteral("ToolsControl"),
                       [this] { return _ToolsControl_Action(m_routeIndex); });

    // Every command of the bar goes through the router, so a focused control that binds
    // the same name answers first. The application object connects its own items itself.
    for (QAction* a : menuBar()->findChildren<QAction*>()) {
        // Nameless items cannot be routed, and separators and submenu titles carry no command of
        // their own.
        if (a->objectName().isEmpty() || a->isSeparator() || a->menu())
            continue;
        connect(a, &QAction::triggered, this,
                [this, a] { routeCommand(a->objectName(), MenuBar1::memberIndex(a)); });
    }
    MenuCommands::setMainWindow(this);
    // Past the window in front: the main window's commands, unless that window holds the user
    // (a sheet or dialog waits for an answer); then the application's.
    const auto mainWindowAnswers = [this](QWidget* start) {
        // Without a start widget the window is null and the main window answers. A start inside
        // this window gives false, so its handlers are not asked a second time here.
        QWidget* window = start ? start->window() : nullptr;
        return window != this && !(window && window->isModal());
    };
    const auto isQuit = [](const QString& itemName) {
        return itemName.compare(QLatin1String("FileQuit"), Qt::CaseInsensitive) == 0;
    };
    // The first function runs a command, the second only tells whether there is an answer for it.
    // Both must keep the same conditions, or an item's state and its effect would drift apart.
    MenuCommands::setFurtherLevels(
        [this, mainWindowAnswers, isQuit](QWidget* start, const QString& itemName) {
            if (mainWindowAnswers(start) && MenuCommands::invoke(this, itemName))
                return true;
            // Quit stands outside the check for a modal window, so it is still answered while a
            // dialog holds the user.
            if (isQuit(itemName)) {
                requestQuit();
                return true;
            }
            return false;
        },
        [this, mainWindowAnswers, isQuit](QWidget* start, const QString& itemName) {
            return (mainWindowAnswers(start) && MenuCommands::hasHandler(this, itemName)) || isQuit(itemName);
        });
    MenuCommands::addUpdateStep(this, [this](QWidget*) { enableItemsForState(); });
}

// Takes a fresh snapshot on each call and changes nothing. m_logger is used without a check, so it
// must exist before the first update pass.
MenuInputs wMain::menuInputs() const {
    MenuInputs in;
    in.toolsPanel = ToolsPanel->Value();
    in.enigma1 = Dreambox::isEnigma1();
    in.enigma2 = Dreambox::isEnigma2();
    in.offline = Dreambox::state().OFFLINE;
    in.appName = Globals::state().App_Name;
    const BoxesTable& boxes = BoxesTable::instance();
    in.boxCount = boxes.ListCount();
    in.boxIndex = boxes.ListIndex();
    in.boxMenuEntries = int(MenuBar1::members(menuBar(), QStringLiteral("DreamboxBox")).size());
    in.logFileExists = !m_logger->ChannelLogFile.isEmpty() && QFileInfo::exists(m_logger->ChannelLogFile);
    in.loggingRunning = m_logger->isRunning();
    in.convertQueueCount = hooks().convertQueueCount ? hooks().convertQueueCount() : 0;
    in.optionKey = hooks().optionKey ? hooks().optionKey() : Keyboard::optionKey();
    in.screenshot = !Globals::state().ScreenshotPic.isNull();
    in.bootlogo = !Globals::state().BootlogoPic.isNull();
    // Entries are null for panes not built yet. The sub-tabs are read after this loop, so they
    // have the last word on their fields.
    for (const MainPane* p : m_panes)
        if (p)
            p->fillMenuInputs(in);
    // A pane not built yet is not the shown one: its page's items are not asked.
    if (const MainPane* control = builtPane(Control))
        in.tpControl = control->subTab();
    if (const MainPane* epg = builtPane(EpgTimer))
        in.epgPanel = epg->subTab();
    if (const MainPane* prefs = builtPane(Preferences))
        in.tpPrefs = prefs->subTab();
    // Asking the clipboard can wait on another program: only where the answer is used.
    if (in.toolsPanel == Control && in.tpControl == 4) {
        // Sub-tab 4 of Control is the page that _ToolsBootlogo_Action opens. With no hook and no
        // clipboard data, the field keeps its initial value.
        if (hooks().clipboardHasPicture) {
            in.clipboardHasPicture = hooks().clipboardHasPicture();
        } else if (const QMimeData* data = QGuiApplication::clipboard()->mimeData()) {
            in.clipboardHasPicture = data->hasImage();
        }
    }
    return in;
}

// The enabling is reached through the update pass, in which AddMenuHandlers registered
// enableItemsForState as a step.
void wMain::Event_EnableMenuItems() {
    MenuCommands::runUpdatePass(MenuCommands::origin());
}

// Items hidden by the last trim are shown again before the new state is applied, so restoring them
// cannot undo what that state decides. The pointers are guarded because an action may have been
// deleted since.
void wMain::enableItemsForState() {
    for (const QPointer<QAction>& a : std::as_const(m_trimmedForAbout))
        if (a)
            a->setVisible(true);
    m_trimmedForAbout.clear();
    MenuEnabling::apply(menuBar(), MenuEnabling::compute(menuInputs()));
    // Trimming comes last, so it sees the visibility that the applied state left.
    if (!m_toolMenusShown)
        trimMenusForAboutPage();
}

// Leaves only FileQuit and EditPreferences of the visible items in these two menus. Separators go
// as well, as their names match neither.
void wMain::trimMenusForAboutPage() {
    for (const char* name : {"FileMenu", "EditMenu"}) {
        QMenu* m = MenuBar1::menu(menuBar(), QLatin1String(name));
        if (!m)
            continue;
        for (QAction* a : m->actions()) {
            const QString item = a->objectName();
            if (a->isVisible() && item != QLatin1String("FileQuit") &&
                item != QLatin1String("EditPreferences")) {
                // Only items visible until now are recorded; one hidden for another reason is
                // therefore not brought back by the next pass.
                a->setVisible(false);
                m_trimmedForAbout << a;
            }
        }
    }
}

// ToolsPanel_Change calls this before it asks for the new pane, so the snapshot must cope with a
// shown tab whose pane is not built.
void wMain::refreshMenus() {
    Event_EnableMenuItems();
}
