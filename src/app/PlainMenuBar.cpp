#include "app/PlainMenuBar.h"

#include "app/App.h"
#include "core/LanguageConstants.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace PlainMenuBar {

namespace {

QMenu* addMenu(QWidget* parent, const QString& name, const QString& title) {
    auto* m = new QMenu(title, parent);
    m->setObjectName(name);
    m->menuAction()->setObjectName(name);
    if (auto* bar = qobject_cast<QMenuBar*>(parent))
        bar->addMenu(m);
    else if (auto* owner = qobject_cast<QMenu*>(parent))
        owner->addMenu(m);
    return m;
}

QAction* addItem(QMenu* menu, const QString& name, const QString& text,
                 const QKeySequence& shortcut = QKeySequence()) {
    QAction* a = menu->addAction(text);
    a->setObjectName(name);
    if (!shortcut.isEmpty())
        a->setShortcut(shortcut);
    return a;
}

QAction* addLabel(QMenu* menu, const QString& text) {
    QAction* a = menu->addAction(text);
    a->setEnabled(false);
    return a;
}

// The Mac key names of the menu definition on a PC keyboard: Control is Meta, Command is Ctrl,
// Option is Alt.
constexpr auto kControl = Qt::META;

} // namespace

void build(QMenuBar* bar) {
    QMenu* file = addMenu(bar, "FileMenu", App::kFileMenu());
    QAction* quit = addItem(file, "FileQuit", LanguageConstants::kQuit(), QKeySequence::Quit);
    QObject::connect(quit, &QAction::triggered, bar, [] { QCoreApplication::quit(); });

    QMenu* tools = addMenu(bar, "ToolsMenu", App::kToolMenu());
    addItem(tools, "ToolsWebTV", "WebTV");

    QMenu* special = addMenu(bar, "SpecialMenu", App::kSpecialMenu());
    addItem(special, "SpecialPlayInternMovie", "Internet Movie",
            QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_I));
    addItem(special, "SpecialPlayInternMovieClipboard", "Internet Movie Clipboard",
            QKeySequence(Qt::ALT | Qt::Key_I));
    addItem(special, "SpecialExtractIpk", LanguageConstants::kIpkMenuText());

    addMenu(bar, "DreamboxMenu", App::kBoxMenu());

    QMenu* bouquetTools = addMenu(bar, "BouquetToolMenu", "BouquetTools");
    for (const char* t : {"asd", "asdf", "qwer"})
        bouquetTools->addAction(t);
    QMenu* streamTools = addMenu(bar, "StreamToolMenu", "StreamTools");
    for (const char* t : {"qqwer", "yxcv", "asdf"})
        streamTools->addAction(t);

    QMenu* debug = addMenu(bar, "DebugMenu", "Debug");
    addItem(debug, "DebugLogging", "Debug Log", QKeySequence(kControl | Qt::Key_L));
    debug->addSeparator();
    QMenu* control = addMenu(debug, "DebugVeltranoControl", "Veltrano Control");
    addItem(control, "DebugOffline", "Set boxes to Offline", QKeySequence(kControl | Qt::Key_O));
    addItem(control, "DebugShowTempFolder", "Show Temp-Folder...", QKeySequence(kControl | Qt::Key_T));
    control->addSeparator();
    QMenu* raise = addMenu(control, "VeltranoControlRaiseERROR", "Raise ERROR");
    addItem(raise, "DebugRaiseNilError", "NilObjectException", QKeySequence(kControl | Qt::Key_Less));
    addItem(raise, "DebugRaiseOutOfError", "OutOfBoundsException", QKeySequence(kControl | Qt::Key_Greater));
    QMenu* box = addMenu(debug, "DebugBoxControl", "Box Control");
    addLabel(box, "webinterface:");
    addItem(box, "DebugShowWebinterfaceGUI", "Show Webinterface GUI", QKeySequence(kControl | Qt::Key_W));
    addItem(box, "DebugToggleStandby", "Toggle Standby", QKeySequence(kControl | Qt::Key_Space));
    addItem(box, "DebugShutDown", "Shut Down", QKeySequence(Qt::SHIFT | kControl | Qt::Key_Space));
    addItem(box, "DebugRestartEnigma", "Restart Enigma", QKeySequence(kControl | Qt::Key_R));
    addItem(box, "DebugRebootBox", "Reboot Box", QKeySequence(Qt::SHIFT | kControl | Qt::Key_R));
    addItem(box, "DebugReloadSettings", "Reload Settings...");
    addItem(box, "DebugEXIT", "EXIT", QKeySequence(kControl | Qt::Key_X));
    box->addSeparator();
    addLabel(box, "telnet:");
    addItem(box, "DebugInit3", "init 3", QKeySequence(kControl | Qt::Key_3));
    addItem(box, "DebugInit4", "init 4", QKeySequence(kControl | Qt::Key_4));
    addItem(box, "DebugInit5", "init 5", QKeySequence(kControl | Qt::Key_5));
    addItem(box, "DebugKillallEnigma2", "killall enigma2", QKeySequence(kControl | Qt::Key_K));
    addItem(box, "Debugkillallenigma2minus9", "killall -9 enigma2",
            QKeySequence(Qt::SHIFT | kControl | Qt::Key_K));
    debug->addSeparator();
    addItem(debug, "HelpDebug", "Debug Window...", QKeySequence(Qt::SHIFT | kControl | Qt::Key_D));

    QMenu* help = addMenu(bar, "HelpMenu", App::kHelpMenu());
    addItem(help, "HelpSystem", App::kHelp(), QKeySequence(Qt::CTRL | Qt::Key_Question));
    addItem(help, "HelpShowTooltips", App::kShowTooltips())->setCheckable(true);
    QMenu* docs = addMenu(help, "AppkHelpMenuHelpDocuments", App::kHelpDocuments());
    addItem(docs, "HelpDoc", "Untitled");
    help->addSeparator();
    addItem(help, "HelpQuarnellHompege", App::kQuarnellHompage());
    addItem(help, "HelpYouTube", LanguageConstants::kiQuarnellOnYouTube());
    addItem(help, "HelpSendfeedback", App::kSendEmailtoQuarnell());
    // Defined with the File menu and shown in the application menu on the Mac; the Help menu
    // is the nearest place here.
    addItem(help, "HelpVersionCheck", App::kCheckForNewVersion());
}

} // namespace PlainMenuBar
