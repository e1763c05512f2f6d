/*
 * Builds the program's whole menu bar from tables and finds its entries again by name. Each top
 * menu is made first, then its table is walked row by row: a row becomes an item, a separator, a
 * submenu or a greyed heading, and items are also registered with MenuCommands. The object name is
 * the key everything hangs on, so lookups go through the QObject tree below the bar and no
 * pointers are kept here. Where several entries share a name, a member index tells them apart.
 * Shortcuts are written in a Mac-like notation and turned into Qt key codes on the way in.
 */
#include "mainwindow/MenuBar1.h"

#include "core/AppTexts.h"
#include "core/BundleResourcesPictures.h"
#include "core/LanguageConstants.h"
#include "platform/ui/MenuCommands.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace MenuBar1 {

namespace {

// Decides what addDefs makes of a row. Only an Item is registered with MenuCommands; a Label is a
// disabled caption that heads a group inside a submenu.
enum class Kind { Item, Separator, Submenu, Label };

// One row of a menu table. The last two fields have defaults, so a row of four values is a plain
// item without a member index.
struct Def {
    // Becomes the action's object name, by which item() and members() find it. It may repeat
    // within a bar if the rows carry different indexes, as the ToolsControl rows do.
    const char* name;
    const char* in; // parent submenu; nullptr: the top menu
    QString caption;
    // In the notation shortcutFromNotation reads, such as "Cmd+Shift+S"; nullptr leaves the action
    // without a shortcut.
    const char* shortcut;
    Kind kind = Kind::Item;
    // Position among entries of the same name, counted from 0. With -1 addDefs sets no index at
    // all.
    int index = -1;
};

// Looks up a text that has no accessor of its own in AppTexts: "kChannelEventLogging" is asked for
// as "App.kChannelEventLogging", and the English wording, read as UTF-8, is handed along with it.
QString appText(const char* name, const char* english) {
    return LanguageConstants::lookup(QStringLiteral("App.") + QLatin1String(name),
                                     QString::fromUtf8(english));
}

// The menu and its action get the same name, because they are searched for separately: menu()
// looks for a QMenu, members() for a QAction. The parent owns the menu, which matters since adding
// a menu to a bar or to another menu does not transfer ownership.
QMenu* newMenu(const QString& name, const QString& title, QWidget* parent) {
    auto* m = new QMenu(title, parent);
    m->setObjectName(name);
    m->menuAction()->setObjectName(name);
    return m;
}

// Appends the rows to the menu in table order, so the order of a table is the order on screen. A
// row that names a parent submenu must come after the row that creates it.
void addDefs(QMenuBar* bar, QMenu* top, const QList<Def>& defs) {
    for (const Def& d : defs) {
        QMenu* parent = top;
        if (d.in) {
            // The search goes down through all levels, so a submenu inside a submenu is found as
            // well: VeltranoControlRaiseERROR sits in DebugVeltranoControl and still takes rows of
            // its own. A name not created yet gives null, which the assertion stops in debug
            // builds only.
            parent = top->findChild<QMenu*>(QLatin1String(d.in));
            Q_ASSERT(parent);
        }
        QAction* a = nullptr;
        switch (d.kind) {
        case Kind::Separator:
            a = parent->addSeparator();
            break;
        case Kind::Submenu: {
            QMenu* sub = newMenu(QLatin1String(d.name), d.caption, parent);
            // The submenu is already a child of its parent menu, so later rows of the same table
            // can find it by name.
            parent->addMenu(sub);
            // From here on the submenu is treated through its action, which takes the name and the
            // settings below like any other entry.
            a = sub->menuAction();
            break;
        }
        // The heading is disabled and also taken out of MenuCommands' automatic enabling, since it
        // stands for no command.
        case Kind::Label:
            a = parent->addAction(d.caption);
            a->setEnabled(false);
            MenuCommands::setAutoEnable(a, false);
            break;
        case Kind::Item:
            a = parent->addAction(d.caption);
            break;
        }
        // Separators are named too, so other code can find one and place or hide entries relative
        // to it.
        a->setObjectName(QLatin1String(d.name));
        // Without this Qt may guess a role from the caption, such as Quit, Preferences or About,
        // and move the entry to the application menu on platforms that have one.
        a->setMenuRole(QAction::NoRole);
        // Rows without an index are left alone, so what memberIndex() reports for them is up to
        // MenuCommands.
        if (d.index >= 0)
            MenuCommands::setMemberIndex(a, d.index);
        if (d.shortcut)
            a->setShortcut(shortcutFromNotation(QLatin1String(d.shortcut)));
        // Separators, submenus and headings trigger no command, so they stay out of the registry.
        if (d.kind == Kind::Item)
            MenuCommands::registerItem(a->objectName(), a);
    }
    Q_UNUSED(bar);
}

// Creates a menu directly on the bar. The bar is its parent, so the lookups that start at the bar
// reach it and everything below it.
QMenu* addTop(QMenuBar* bar, const char* name, const QString& title) {
    QMenu* m = newMenu(QLatin1String(name), title, bar);
    bar->addMenu(m);
    return m;
}

} // namespace

// Splits the notation into modifiers and one key and joins them into a single Qt key combination.
// An empty notation, a missing key ("Cmd+") or a key name longer than one character ("F5") gives
// an empty sequence, which means no shortcut.
QKeySequence shortcutFromNotation(const QString& notation) {
    if (notation.isEmpty())
        return QKeySequence();
    // The key is what follows the last "+" that is not itself the key ("Cmd++": plus).
    QString mods = notation;
    QString key;
    // Here plus is the key and the last character, with the joining plus before it: "Cmd++" loses
    // both and leaves "Cmd" as the modifiers.
    if (notation.endsWith(QLatin1String("++"))) {
        key = QStringLiteral("+");
        mods.chop(2);
    } else {
        // "Cmd+Shift+S" splits at the second plus into the key "S" and the modifiers "Cmd+Shift".
        // With no plus at all the position is -1, so the key is the whole text and there are no
        // modifiers.
        const qsizetype plus = notation.lastIndexOf('+');
        key = notation.mid(plus + 1);
        mods = plus >= 0 ? notation.left(plus) : QString();
    }
    int combined = 0;
    // Qt's names on Linux differ from the notation: Cmd is the Ctrl key, Option is Alt and Control
    // is the Meta key. "Cmd+Option+B" therefore becomes Ctrl+Alt+B. The order of the modifiers
    // does not matter, and an unknown word is passed over without an error.
    for (const QString& m : mods.split('+', Qt::SkipEmptyParts)) {
        if (m == QLatin1String("Cmd"))
            combined |= Qt::CTRL;
        else if (m == QLatin1String("Option"))
            combined |= Qt::ALT;
        else if (m == QLatin1String("Control"))
            combined |= Qt::META;
        else if (m == QLatin1String("Shift"))
            combined |= Qt::SHIFT;
    }
    int code = 0;
    // The space is a key of its own in the tables: "Control+ " ends in it, so a notation must not
    // be trimmed before it gets here. Letters count from Key_A in either case, so "n" and "N" give
    // the same key.
    if (key == QLatin1String(" "))
        code = Qt::Key_Space;
    else if (key.size() == 1 && key[0].isLetter())
        code = Qt::Key_A + (key[0].toUpper().unicode() - 'A');
    else if (key.size() == 1 && key[0].isDigit())
        code = Qt::Key_0 + (key[0].unicode() - '0');
    else if (key.size() == 1)
        code = key[0].unicode(); // punctuation: Qt's key codes are the Latin-1 characters
    // Zero means that no branch knew the key. Modifiers alone would make a meaningless shortcut,
    // so they are dropped with it.
    if (!code)
        return QKeySequence();
    // Modifier bits lie above the key codes, so the two can be joined with OR. Shift is part of
    // the result only where the notation names it: "Cmd+?" becomes Ctrl with the question mark.
    return QKeySequence(QKeyCombination::fromCombined(combined | code));
}

// Fills the bar from left to right, in the order of the calls. Captions are read from the text
// tables while it runs and stored in the actions. Each call adds the full set of menus, so a bar
// takes one call; a second would leave every name in it twice.
void build(QMenuBar* bar) {
    using LC = Kind;
    // Separators need only a name and, inside a submenu, the submenu's name as the second
    // argument; without it the separator lands in the top menu.
    const auto sep = [](const char* name, const char* in = nullptr) {
        return Def{name, in, QStringLiteral("-"), nullptr, LC::Separator};
    };

    QMenu* file = addTop(bar, "FileMenu", AppTexts::kFileMenu());
    // The two satellite and terrestrial entries belong to the FileBoxFiles submenu, so they follow
    // its row.
    addDefs(bar, file,
            {
                {"FileNew", nullptr, QStringLiteral("New"), "Cmd+N"},
                {"FileNewTab", nullptr, LanguageConstants::kNewTab(), "Cmd+T"},
                {"FileOpen", nullptr, QStringLiteral("Open..."), "Cmd+O"},
                {"FileClose", nullptr, QStringLiteral("Close"), "Cmd+W"},
                sep("UntitledSeparator9"),
                {"FileImport", nullptr, QStringLiteral("Import..."), "Cmd+Shift+I"},
                {"FileExport", nullptr, QStringLiteral("Export..."), "Cmd+E"},
                sep("UntitledSeparator13"),
                {"FileSave", nullptr, AppTexts::kFileSave(), "Cmd+S"},
                {"FileSaveAs", nullptr, QStringLiteral("Save As..."), "Cmd+Shift+S"},
                sep("UntitledSeparator7"),
                {"FileBoxFiles", nullptr, LanguageConstants::kEditBoxFiles(), nullptr, LC::Submenu},
                {"BoxFilesSatellitexml", "FileBoxFiles", QStringLiteral("satellites.xml"), nullptr},
                {"BoxFilesTerrestrialxml", "FileBoxFiles", QStringLiteral("terrestrial.xml"), nullptr},
                {"FileSpecial", nullptr, QStringLiteral("Special"), nullptr},
                // Where Linux desktops put them: Quit ends File, Preferences ends Edit, About
                // and the version check end Help.
                sep("QuitSeparator"),
                {"FileQuit", nullptr, QStringLiteral("&Quit"), "Cmd+Q"},
            });

    QMenu* edit = addTop(bar, "EditMenu", AppTexts::kEditMenu());
    addDefs(bar, edit,
            {
                {"EditUndo", nullptr, AppTexts::kUndo(), "Cmd+Z"},
                {"EditRedo", nullptr, AppTexts::kRedo(), "Cmd+Shift+Z"},
                sep("UntitledMenu1"),
                {"EditTextSize", nullptr, AppTexts::kTextSizeMenu(), nullptr, LC::Submenu},
                {"TextsizeBigger", "EditTextSize", AppTexts::kTextSizeBigger(), "Cmd++"},
                {"TextsizeSmaller", "EditTextSize", AppTexts::kTextsizeSmaller(), "Cmd+-"},
                sep("UntitledSeparator16"),
                {"EditCut", nullptr, AppTexts::kCut(), "Cmd+X"},
                {"EditCopy", nullptr, QStringLiteral("&Copy"), "Cmd+C"},
                {"EditPaste", nullptr, QStringLiteral("&Paste"), "Cmd+V"},
                {"EditClear", nullptr, AppTexts::kEditClear(), nullptr},
                sep("UntitledMenu0"),
                {"EditSelectAll", nullptr, AppTexts::kSelectAll(), "Cmd+A"},
                sep("UntitledSeparator0"),
                {"EditRename", nullptr, AppTexts::kRename(), "Cmd+R"},
                sep("UntitledSeparator20"),
                {"EditFind", nullptr, AppTexts::kFind(), "Cmd+F"},
                {"EditFindNext", nullptr, AppTexts::kFindNext(), "Cmd+G"},
                sep("PreferencesSeparator"),
                {"EditPreferences", nullptr, QStringLiteral("Preferences"), "Cmd+,"},
            });

    // The three ToolsControl members share "Cmd+Option+C" in the definition; one shortcut
    // may name one action only, so member 0 carries it (all three do the same). Quick
    // Control's "Option+Control+~" would be Meta+Alt+~ here, which desktops keep for
    // themselves and which needs Shift on most layouts: it takes Ctrl+Alt+Q.
    QMenu* tools = addTop(bar, "ToolsMenu", AppTexts::kToolMenu());
    // The rows named ToolsControl are told apart by index: item(bar, "ToolsControl", 1) is
    // Screenshot, while the form without an index gives member 0, Control.
    addDefs(bar, tools,
            {
                {"ToolsBouquet", nullptr, QStringLiteral("Bouquets..."), "Cmd+Option+B"},
                {"ToolsPicon", nullptr, QStringLiteral("Picons..."), nullptr},
                sep("UntitledSeparator1"),
                {"ToolsZapStream", nullptr, QStringLiteral("Streaming..."), "Cmd+Option+S"},
                {"ToolsWebTV", nullptr, QStringLiteral("Web-TV..."), "Cmd+Option+W"},
                sep("UntitledSeparator2"),
                {"ToolsControl", nullptr, QStringLiteral("Control..."), "Cmd+Option+C", LC::Item, 0},
                {"ToolsQuickControl", nullptr, QStringLiteral("Quick Control..."), "Cmd+Option+Q"},
                {"ToolsControl", nullptr, QStringLiteral("Screenshot..."), nullptr, LC::Item, 1},
                {"ToolsControl", nullptr, AppTexts::kKeyboardEmulation(), nullptr, LC::Item, 2},
                sep("UntitledSeparator3"),
                {"ToolsMessage", nullptr, QStringLiteral("Message..."), "Cmd+Option+M"},
                sep("UntitledSeparator6"),
                {"ToolsTelnet", nullptr, QStringLiteral("Telnet..."), "Cmd+Option+T"},
                {"ToolsTelnetTerminal", nullptr, QStringLiteral("Telnet (in Terminal) ..."),
                 "Cmd+Shift+Option+T"},
                sep("UntitledSeparator4"),
                {"ToolsPlugins", nullptr, QStringLiteral("Plugins..."), "Cmd+Option+P"},
                {"ToolsBootlogo", nullptr, QStringLiteral("Bootlogo..."), "Cmd+Option+G"},
                {"ToolsSpinner", nullptr, QStringLiteral("Spinner..."), nullptr},
                sep("UntitledSeparator19"),
                {"ToolsEPG", nullptr, QStringLiteral("EPG..."), "Cmd+Option+E"},
                {"ToolsTimer", nullptr, QStringLiteral("Box Timer..."), "Cmd+Option+R"},
                {"ToolsMacTimer", nullptr, QStringLiteral("Computer Timer..."), "Cmd+Shift+Option+R"},
                sep("UntitledSeparator5"),
                {"ToolsMovie", nullptr, AppTexts::kMoviesMenu(), "Cmd+Option+O"},
                {"ToolsDownloadManager", nullptr, AppTexts::kMovieDownloadManager(), "Cmd+Shift+Option+O"},
                {"ToolsMovieTags", nullptr, QStringLiteral("Movie Tags"), nullptr},
                sep("UntitledSeparator15"),
                {"ToolsFTP", nullptr, QStringLiteral("FTP..."), "Cmd+Option+F"},
                sep("UntitledSeparator18"),
                {"ToolsTeletext", nullptr, QStringLiteral("Teletext..."), "Cmd+Option+L"},
                {"ToolsSatFinder", nullptr, QStringLiteral("Sat Finder..."), "Cmd+Option+<"},
                sep("UntitledSeparator14"),
                {"ToolsSubChannels", nullptr, QStringLiteral("Sub Channels..."), "Cmd+Option+N"},
                {"ToolsAudioTracks", nullptr, QStringLiteral("Audio Tracks..."), "Cmd+Option+A"},
                sep("UntitledSeparator17"),
                {"ToolsChannelInfo", nullptr, QStringLiteral("Channel Info..."), "Cmd+Option+I"},
                {"ToolsInfo", nullptr, QStringLiteral("Info..."), "Cmd+I"},
            });

    QMenu* special = addTop(bar, "SpecialMenu", AppTexts::kSpecialMenu());
    // Names need not match the menu they are in: ToolsTimeshiftSave is listed here, and since
    // lookups search the whole bar, it is found all the same. A row can be moved to another menu
    // without changing the code that looks it up.
    addDefs(
        bar, special,
        {
            {"ToolsTimeshiftSave", nullptr, AppTexts::kTimeshiftSave(), nullptr},
            {"SpecialChangeBoxPassword", nullptr, AppTexts::kChangeBoxPassword(), nullptr},
            {"SpecialLogging", nullptr, appText("kChannelEventLogging", "Channel Event Logging..."), nullptr},
            sep("ConvertSeparator"),
            {"SpecialPlayInternMovie", nullptr, QStringLiteral("Internet Movie"), "Shift+Option+I"},
            {"SpecialPlayInternMovieClipboard", nullptr, QStringLiteral("Internet Movie Clipboard"),
             "Option+I"},
            sep("UntitledSeparator26"),
            {"SpecialConvertMovie", nullptr, AppTexts::kConvertMovie(), "Option+C"},
            {"SpecialConvertQueue", nullptr, AppTexts::kConversionQueue(), "Option+Q"},
            sep("UntitledSeparator"),
            {"SpecialMountFolderinBox", nullptr, AppTexts::kMountMacFolderinBox(), "Option+M"},
            {"SpecialMount", nullptr, AppTexts::kMountBoxinFinder(), nullptr, LC::Submenu},
            {"MountSambaConfiguration", "SpecialMount", QStringLiteral("Samba: \"Configuration\""), nullptr},
            {"MountSambaHarddisk", "SpecialMount", QStringLiteral("Samba: \"Harddisk\""), nullptr},
            sep("UntitledSeparator11", "SpecialMount"),
            {"MountFTP", "SpecialMount", QStringLiteral("FTP"), nullptr},
            sep("UntitledSeparator21"),
            {"SpecialExtractIpk", nullptr, LanguageConstants::kIpkMenuText(), nullptr},
            sep("UntitledSeparator8"),
            {"Specialenigma2logging", nullptr, QStringLiteral("enigma2 logging..."), nullptr},
        });

    QMenu* box = addTop(bar, "DreamboxMenu", AppTexts::kBoxMenu());
    // The first entry already has index 0, so further ones added with addMember under the same
    // name go on from 1.
    addDefs(bar, box, {{"DreamboxBox", nullptr, QStringLiteral("Box 1"), nullptr, LC::Item, 0}});

    QMenu* help = addTop(bar, "HelpMenu", AppTexts::kHelpMenu());
    // HelpDoc starts its submenu as member 0, in the same way as the first box does in its menu.
    addDefs(bar, help,
            {
                {"HelpSystem", nullptr, AppTexts::kHelp(), "Cmd+?"},
                {"HelpShowTooltips", nullptr, AppTexts::kShowTooltips(), nullptr},
                {"AppkHelpMenuHelpDocuments", nullptr, AppTexts::kHelpDocuments(), nullptr, LC::Submenu},
                {"HelpDoc", "AppkHelpMenuHelpDocuments", QStringLiteral("Untitled"), nullptr, LC::Item, 0},
                sep("UntitledSeparator10"),
                {"HelpQuarnellHompege", nullptr, AppTexts::kQuarnellHompage(), nullptr},
                {"HelpYouTube", nullptr, LanguageConstants::kiQuarnellOnYouTube(), nullptr},
                {"HelpSendfeedback", nullptr, AppTexts::kSendEmailtoQuarnell(), nullptr},
                sep("AboutSeparator"),
                {"HelpVersionCheck", nullptr, AppTexts::kCheckForNewVersion(), nullptr},
                {"AboutVeltrano", nullptr, QStringLiteral("About Veltrano..."), nullptr},
            });
    // The tables have no field for a check mark, so it is set once the entry exists and can be
    // looked up.
    if (QAction* tips = item(bar, QStringLiteral("HelpShowTooltips")))
        tips->setCheckable(true);

    QMenu* bouquetTools = addTop(bar, "BouquetToolMenu", QString());
    addDefs(bar, bouquetTools,
            {
                {"Bouquetasd", nullptr, QStringLiteral("asd"), nullptr},
                {"Bouquetasdf", nullptr, QStringLiteral("asdf"), nullptr},
                {"Bouquetqwer", nullptr, QStringLiteral("qwer"), nullptr},
            });
    QMenu* streamTools = addTop(bar, "StreamToolMenu", QString());
    addDefs(bar, streamTools,
            {
                {"Streamqqwer", nullptr, QStringLiteral("qqwer"), nullptr},
                {"Streamyxcv", nullptr, QStringLiteral("yxcv"), nullptr},
                {"Streamasdf", nullptr, QStringLiteral("asdf"), nullptr},
            });

    QMenu* debug = addTop(bar, "DebugMenu", QString());
    // Submenus nest here, so the row order matters most: each submenu row stands before the rows
    // that name it as their parent. The two Label rows, "webinterface:" and "telnet:", head the
    // groups of commands below them.
    addDefs(bar, debug,
            {
                {"DebugLogging", nullptr, QStringLiteral("Debug Log"), "Control+L"},
                sep("UntitledSeparator12"),
                {"DebugVeltranoControl", nullptr, QStringLiteral("Veltrano Control"), nullptr, LC::Submenu},
                {"DebugOffline", "DebugVeltranoControl", QStringLiteral("Set boxes to Offline"), "Control+O"},
                {"DebugShowTempFolder", "DebugVeltranoControl", QStringLiteral("Show Temp-Folder..."),
                 "Control+T"},
                sep("UntitledSeparator25", "DebugVeltranoControl"),
                {"VeltranoControlRaiseERROR", "DebugVeltranoControl", QStringLiteral("Raise ERROR"), nullptr,
                 LC::Submenu},
                {"DebugRaiseNilError", "VeltranoControlRaiseERROR", QStringLiteral("NilObjectException"),
                 "Control+<"},
                {"DebugRaiseOutOfError", "VeltranoControlRaiseERROR", QStringLiteral("OutOfBoundsException"),
                 "Control+>"},
                {"DebugBoxControl", nullptr, QStringLiteral("Box Control"), nullptr, LC::Submenu},
                {"BoxControlwebinterface", "DebugBoxControl", QStringLiteral("webinterface:"), nullptr,
                 LC::Label},
                {"DebugShowWebinterfaceGUI", "DebugBoxControl", QStringLiteral("Show Webinterface GUI"),
                 "Control+W"},
                {"DebugToggleStandby", "DebugBoxControl", QStringLiteral("Toggle Standby"), "Control+ "},
                {"DebugShutDown", "DebugBoxControl", QStringLiteral("Shut Down"), "Shift+Control+ "},
                {"DebugRestartEnigma", "DebugBoxControl", QStringLiteral("Restart Enigma"), "Control+R"},
                {"DebugRebootBox", "DebugBoxControl", QStringLiteral("Reboot Box"), "Shift+Control+R"},
                {"DebugReloadSettings", "DebugBoxControl", QStringLiteral("Reload Settings..."), nullptr},
                {"DebugEXIT", "DebugBoxControl", QStringLiteral("EXIT"), "Control+X"},
                sep("UntitledSeparator22", "DebugBoxControl"),
                {"BoxControltelnet", "DebugBoxControl", QStringLiteral("telnet:"), nullptr, LC::Label},
                {"DebugInit3", "DebugBoxControl", QStringLiteral("init 3"), "Control+3"},
                {"DebugInit4", "DebugBoxControl", QStringLiteral("init 4"), "Control+4"},
                {"DebugInit5", "DebugBoxControl", QStringLiteral("init 5"), "Control+5"},
                {"DebugKillallEnigma2", "DebugBoxControl", QStringLiteral("killall enigma2"), "Control+K"},
                {"Debugkillallenigma2minus9", "DebugBoxControl", QStringLiteral("killall -9 enigma2"),
                 "Shift+Control+K"},
                sep("UntitledSeparator24"),
                {"HelpDebug", nullptr, QStringLiteral("Debug Window..."), "Shift+Control+D"},
            });
    if (QAction* logging = item(bar, QStringLiteral("DebugLogging")))
        logging->setIcon(QIcon(LED_off_pic()));
    // Comes last, when every menu exists and every item is registered, so MenuCommands gets a
    // finished bar.
    MenuCommands::setMenuBar(bar);
}

// Collects every action of that name at any depth below the bar, including separators and the
// actions of menus. The list is empty for a null bar or an unknown name, so callers can loop over
// it without a check.
QList<QAction*> members(const QMenuBar* bar, const QString& name) {
    QList<QAction*> found;
    if (!bar)
        return found;
    for (QAction* a : bar->findChildren<QAction*>())
        if (a->objectName() == name)
            found << a;
    return found;
}

// A menu is tried first, and its action is returned whatever its member index is. For other
// entries this means member 0, so it returns nullptr if the name exists only with higher indexes.
QAction* item(const QMenuBar* bar, const QString& name) {
    if (!bar)
        return nullptr;
    if (QMenu* m = bar->findChild<QMenu*>(name))
        return m->menuAction();
    return item(bar, name, 0);
}

// Needs no check of its own for a null bar, since members() then returns an empty list. If two
// entries share both name and index, the first one found is returned.
QAction* item(const QMenuBar* bar, const QString& name, int index) {
    for (QAction* a : members(bar, name))
        if (memberIndex(a) == index)
            return a;
    return nullptr;
}

// Finds top menus and submenus alike; a name that belongs to a plain item gives nullptr.
QMenu* menu(const QMenuBar* bar, const QString& name) {
    return bar ? bar->findChild<QMenu*>(name) : nullptr;
}

int memberIndex(const QAction* action) {
    return MenuCommands::memberIndex(action);
}

// Adds another entry to a group that grows at run time. Unlike the items from the tables it is not
// passed to registerItem but to keyedByRouter. The menu must not be null.
QAction* addMember(QMenu* menu, const QString& name, const QString& caption) {
    int next = 0;
    // Takes one more than the highest index in use, so a gap is not filled: with members 0 and 2
    // the new one is 3. A name not yet in the menu starts at 0. Only the menu's own entries are
    // counted, not those in its submenus.
    for (QAction* a : menu->actions())
        if (a->objectName() == name)
            next = std::max(next, memberIndex(a) + 1);
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    a->setMenuRole(QAction::NoRole);
    MenuCommands::setMemberIndex(a, next);
    MenuCommands::keyedByRouter(a);
    return a;
}

} // namespace MenuBar1
