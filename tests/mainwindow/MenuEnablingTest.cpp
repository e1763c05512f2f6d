/*
 * Checks the rules that decide how each menu item looks, without building a window. Each test
 * fills a MenuInputs, passes it to MenuEnabling::compute and reads the returned MenuStates, a map
 * from item name to a state whose fields are optional. An unset field means that compute decided
 * nothing about it, and the helpers below treat that differently for enabled, visible and text.
 * Most rules are written as tables, one row per situation, with a trace that names the failing
 * row. The tests carry nothing over from one call of compute to the next except the inputs they
 * pass again.
 */
#include "mainwindow/MenuEnabling.h"

#include "core/LanguageConstants.h"

#include <gtest/gtest.h>

namespace {

enum class Gen { None, E1, E2 };

// Gen::None leaves both generation flags false. Fields not set here keep the defaults of
// MenuInputs, and the tables below rely on those for the sub-tabs, selections and counts they
// don't mention.
MenuInputs inputs(int pane, Gen gen, bool online) {
    MenuInputs in;
    in.toolsPanel = pane;
    in.enigma1 = gen == Gen::E1;
    in.enigma2 = gen == Gen::E2;
    in.offline = !online;
    in.appName = "Veltrano";
    return in;
}

// A missing decision is reported as a failure of its own. Without that, a misspelled or dropped
// item name would read as false and pass wherever a disabled item is expected.
bool enabled(const MenuStates& s, const char* name) {
    const MenuItemState st = s.value(QLatin1String(name));
    EXPECT_TRUE(st.enabled.has_value()) << name;
    return st.enabled.value_or(false);
}
// An item without a decision counts as visible. Expecting false therefore demands that compute
// hides the item explicitly, while expecting true is also met when compute says nothing about it.
bool visible(const MenuStates& s, const char* name) {
    return s.value(QLatin1String(name)).visible.value_or(true);
}
// An unset text reads as a null string, which Qt treats as equal to an empty one.
QString text(const MenuStates& s, const char* name) {
    return s.value(QLatin1String(name)).text.value_or(QString());
}

// The receiver-dependent items by generation and reachability, on every pane.
TEST(MenuEnabling, FirmwareItemsFollowGenerationAndReachabilityOnEveryPane) {
    struct Row {
        Gen gen;
        bool online;
        bool teletext, plugins, timeshift, e2logging, mountFolder, movieTags, webTv;
    };
    // Read by column, the rows follow four patterns: teletext needs E1 and a reachable receiver;
    // plugins, timeshift and logging need E2 and a reachable receiver; mounting a folder and movie
    // tags need E2 only, so they stay on offline; web TV needs only a reachable receiver, of
    // whatever generation.
    const Row rows[] = {
        {Gen::E2, true, false, true, true, true, true, true, true},
        {Gen::E2, false, false, false, false, false, true, true, false},
        {Gen::E1, true, true, false, false, false, false, false, true},
        {Gen::E1, false, false, false, false, false, false, false, false},
        {Gen::None, true, false, false, false, false, false, false, true},
        {Gen::None, false, false, false, false, false, false, false, false},
    };
    // Seven panes times six rows make 42 combinations. The receiver-dependent items must come out
    // the same on every pane; only the two visibility checks at the end depend on the pane.
    for (int pane = 0; pane <= 6; ++pane) {
        for (const Row& r : rows) {
            SCOPED_TRACE(testing::Message()
                         << "pane " << pane << " gen " << int(r.gen) << " online " << r.online);
            const MenuStates s = MenuEnabling::compute(inputs(pane, r.gen, r.online));
            EXPECT_EQ(enabled(s, "ToolsTeletext"), r.teletext);
            EXPECT_EQ(enabled(s, "ToolsPlugins"), r.plugins);
            EXPECT_EQ(enabled(s, "ToolsTimeshiftSave"), r.timeshift);
            EXPECT_EQ(enabled(s, "Specialenigma2logging"), r.e2logging);
            EXPECT_EQ(enabled(s, "SpecialMountFolderinBox"), r.mountFolder);
            EXPECT_EQ(enabled(s, "ToolsMovieTags"), r.movieTags);
            EXPECT_EQ(enabled(s, "ToolsWebTV"), r.webTv);
            EXPECT_FALSE(visible(s, "FileSpecial"));
            EXPECT_FALSE(visible(s, "ToolsChannelInfo"));
            EXPECT_EQ(visible(s, "FileNewTab"), pane == 5);
            EXPECT_EQ(visible(s, "FileBoxFiles"), pane == 0);
        }
    }
}

// File items by pane and by the pane's selections.
TEST(MenuEnabling, FileItemsByPaneAndSelection) {
    namespace L = LanguageConstants;
    // The booleans stand in the order New, Open, Save, Save As, Import, Export, which is not the
    // order of the items in the menu. A value put in the wrong place still compiles, so check
    // against this line when adding a row.
    struct Row {
        const char* what;
        std::function<void(MenuInputs&)> set;
        bool fileNew, fileOpen, fileSave, fileSaveAs, fileImport, fileExport;
        QString newText;
    };
    // Save is on in a single row, the bouquet pane with settings loaded; elsewhere a result is at
    // most saved under a new name. A screenshot, for example, turns on Save As and Export but
    // leaves Save off. In the movies row moviesIndex = 0 is the first of three recordings and
    // counts as a selection.
    const Row rows[] = {
        {"bouquets, nothing loaded", [](MenuInputs& in) { in.toolsPanel = 0; }, true, true, false, false,
         false, false, L::kNewUserBouquet() + "..."},
        {"bouquets, settings loaded",
         [](MenuInputs& in) {
             in.toolsPanel = 0;
             in.putInBoxEnabled = true;
         },
         true, true, true, true, true, false, L::kNewUserBouquet() + "..."},
        {"streaming", [](MenuInputs& in) { in.toolsPanel = 1; }, false, true, false, false, false, true,
         L::kNew()},
        {"control tab without screenshot", [](MenuInputs& in) { in.toolsPanel = 2; }, true, false, false,
         false, false, false, "New Screenshot"},
        {"control tab with screenshot",
         [](MenuInputs& in) {
             in.toolsPanel = 2;
             in.screenshot = true;
         },
         true, false, false, true, false, true, "New Screenshot"},
        {"message tab",
         [](MenuInputs& in) {
             in.toolsPanel = 2;
             in.tpControl = 1;
         },
         false, false, false, false, false, false, L::kNew()},
        {"telnet tab",
         [](MenuInputs& in) {
             in.toolsPanel = 2;
             in.tpControl = 2;
         },
         false, false, false, true, false, false, L::kNew()},
        {"bootlogo tab, crop mode",
         [](MenuInputs& in) {
             in.toolsPanel = 2;
             in.tpControl = 4;
             in.bootlogo = true;
             in.cropBootlogo = true;
         },
         false, true, false, false, false, false, L::kNew()},
        {"EPG tab", [](MenuInputs& in) { in.toolsPanel = 3; }, false, false, false, false, false, false,
         L::kNew()},
        {"box timer tab",
         [](MenuInputs& in) {
             in.toolsPanel = 3;
             in.epgPanel = 1;
         },
         true, false, false, false, false, false, L::kCreateNewTimer()},
        {"mac timer tab",
         [](MenuInputs& in) {
             in.toolsPanel = 3;
             in.epgPanel = 2;
         },
         true, false, false, false, false, false, L::kCreateNewTimer()},
        {"movies, empty", [](MenuInputs& in) { in.toolsPanel = 4; }, false, false, false, false, false, false,
         L::kNew()},
        {"movies, one location, a recording selected",
         [](MenuInputs& in) {
             in.toolsPanel = 4;
             in.movieLocationsSelected = 1;
             in.moviesCount = 3;
             in.moviesIndex = 0;
         },
         false, true, false, true, false, true, L::kNew()},
        {"movies, two locations",
         [](MenuInputs& in) {
             in.toolsPanel = 4;
             in.movieLocationsSelected = 2;
         },
         false, false, false, false, false, false, L::kNew()},
        {"FTP", [](MenuInputs& in) { in.toolsPanel = 5; }, true, false, false, false, false, false,
         L::kNewSymLink()},
        {"receivers page", [](MenuInputs& in) { in.toolsPanel = 6; }, true, false, false, false, true, true,
         L::kNewBox()},
        {"general page",
         [](MenuInputs& in) {
             in.toolsPanel = 6;
             in.tpPrefs = 1;
         },
         false, false, false, false, false, false, L::kNew()},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Each row starts from fresh inputs for an online E2 receiver on pane 0, and its set
        // function then overrides what it needs. Sharing one object would let a flag such as
        // screenshot leak into later rows.
        MenuInputs in = inputs(0, Gen::E2, true);
        r.set(in);
        const MenuStates s = MenuEnabling::compute(in);
        EXPECT_EQ(enabled(s, "FileNew"), r.fileNew);
        EXPECT_EQ(enabled(s, "FileOpen"), r.fileOpen);
        EXPECT_EQ(enabled(s, "FileSave"), r.fileSave);
        EXPECT_EQ(enabled(s, "FileSaveAs"), r.fileSaveAs);
        EXPECT_EQ(enabled(s, "FileImport"), r.fileImport);
        EXPECT_EQ(enabled(s, "FileExport"), r.fileExport);
        EXPECT_EQ(text(s, "FileNew"), r.newText);
    }
}

TEST(MenuEnabling, BouquetPaneOpenCaptionFollowsTheOptionKey) {
    MenuInputs in = inputs(0, Gen::E2, true);
    EXPECT_EQ(text(MenuEnabling::compute(in), "FileOpen"), LanguageConstants::kOpenSettingFolder());
    // Nothing else changes between the two calls, so the new caption can come only from the option
    // key.
    in.optionKey = true;
    EXPECT_EQ(text(MenuEnabling::compute(in), "FileOpen"), LanguageConstants::kAppendUserSettingFolder());
}

TEST(MenuEnabling, ReceiverMenuTicksOnlyTheCurrentOnlineReceiver) {
    MenuInputs in = inputs(1, Gen::E2, true);
    in.boxCount = 3;
    in.boxMenuEntries = 3;
    in.boxIndex = 1;
    MenuStates s = MenuEnabling::compute(in);
    // The keys join the item name and its member number, counted from zero. Comparing with
    // std::optional<bool>(false) asks for an explicit untick; an unset value would not be equal to
    // it.
    EXPECT_EQ(s.value("DreamboxBox#0").checked, std::optional<bool>(false));
    EXPECT_EQ(s.value("DreamboxBox#1").checked, std::optional<bool>(true));
    EXPECT_EQ(s.value("DreamboxBox#2").checked, std::optional<bool>(false));

    // boxIndex is still 1, yet the selected receiver must lose its tick too, because the tick
    // stands for a receiver that is both current and online.
    in.offline = true;
    s = MenuEnabling::compute(in);
    for (const char* k : {"DreamboxBox#0", "DreamboxBox#1", "DreamboxBox#2"})
        EXPECT_EQ(s.value(k).checked, std::optional<bool>(false)) << k;

    // Fewer entries than rows, or no row selected: the missing entries are left alone.
    in.offline = false;
    // The table still has three rows but the menu holds one entry, and the selected row 2 lies
    // beyond it. compute must produce no state for entries 1 and 2, which don't exist in the menu,
    // and must untick entry 0.
    in.boxMenuEntries = 1;
    in.boxIndex = 2;
    s = MenuEnabling::compute(in);
    EXPECT_FALSE(s.contains("DreamboxBox#1"));
    EXPECT_FALSE(s.contains("DreamboxBox#2"));
    EXPECT_EQ(s.value("DreamboxBox#0").checked, std::optional<bool>(false));
}

TEST(MenuEnabling, ChannelLoggingItemCaptionAndIcon) {
    namespace L = LanguageConstants;
    struct Row {
        bool fileExists, running, option;
        QString caption;
        QString icon;
    };
    // The open caption needs both the log file and the option key, and it wins even while logging
    // runs, as the row with all three flags shows. The option key without a file changes nothing:
    // a running log still offers stop, an idle one start.
    const Row rows[] = {
        {false, false, false, L::kStartChannelLogging(), ""},
        {false, false, true, L::kStartChannelLogging(), ""},
        {true, false, false, L::kStartChannelLogging(), ""},
        {false, true, false, L::kStopChannelLogging(), "StopLoggingIconPic"},
        {false, true, true, L::kStopChannelLogging(), "StopLoggingIconPic"},
        {true, true, true, L::kOpenChannelLogfile(), ""},
        {true, false, true, L::kOpenChannelLogfile(), ""},
    };
    for (const Row& r : rows) {
        MenuInputs in = inputs(0, Gen::E2, true);
        in.logFileExists = r.fileExists;
        in.loggingRunning = r.running;
        in.optionKey = r.option;
        const MenuItemState s = MenuEnabling::compute(in).value("SpecialLogging");
        EXPECT_EQ(s.text.value_or(""), r.caption);
        // The fallback "?" matches no expected icon, so compute must set the icon even where it is
        // empty. An icon left unset would fail here instead of passing as none.
        EXPECT_EQ(s.icon.value_or("?"), r.icon);
    }
}

TEST(MenuEnabling, ConvertQueueAndPiconsAndAboutCaption) {
    MenuInputs in = inputs(3, Gen::E2, true);
    // Differs from the name that inputs() fills in, so the caption below proves that About takes
    // the application name from the inputs.
    in.appName = "Maroska";
    MenuStates s = MenuEnabling::compute(in);
    EXPECT_FALSE(enabled(s, "SpecialConvertQueue"));
    EXPECT_FALSE(enabled(s, "ToolsPicon"));
    EXPECT_EQ(text(s, "AboutVeltrano"), LanguageConstants::kAbout() + " Maroska...");
    // One entry in the queue is enough to turn the item on; the first call had the default count
    // and expected it off.
    in.convertQueueCount = 1;
    in.piconsEnabled = true;
    s = MenuEnabling::compute(in);
    EXPECT_TRUE(enabled(s, "SpecialConvertQueue"));
    EXPECT_TRUE(enabled(s, "ToolsPicon"));
}

} // namespace
