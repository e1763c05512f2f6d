/*
 * Turns a snapshot of the program's state into captions, enabled flags, visibility, check marks
 * and icons for menu items, then puts them on the real menu bar. The work is split in two: compute
 * reads only its input and fills a map without touching a widget, and apply walks that map and
 * changes the actions. Within compute, general defaults are written first and the block for the
 * shown pane overwrites some of them, so the last write to a field wins. A field that no step
 * writes stays unset, and apply then leaves that property of the action alone.
 */
#include "mainwindow/MenuEnabling.h"

#include "core/AppTexts.h"
#include "core/BundleResourcesPictures.h"
#include "core/LanguageConstants.h"
#include "mainwindow/MenuBar1.h"

#include <QAction>
#include <QIcon>
#include <QMenuBar>

namespace MenuEnabling {

namespace {

const QString kDots = QStringLiteral("...");

// Collects the result of one run. Each setter writes a single field, so an item can get its
// caption in one step and its enabled flag in another.
class Builder {
public:
    MenuStates states;
    // The hash's operator[] inserts an empty state on first use, so naming an item here is enough
    // to put it in the result. Later calls for the same name change that same entry.
    MenuItemState& at(const QString& name) { return states[name]; }
    void text(const QString& name, const QString& t) { at(name).text = t; }
    void enabled(const QString& name, bool on) { at(name).enabled = on; }
    void visible(const QString& name, bool on) { at(name).visible = on; }
};

} // namespace

MenuStates compute(const MenuInputs& in) {
    Builder b;
    const bool e1 = in.enigma1;
    const bool e2 = in.enigma2;
    const bool online = !in.offline;
    const int pane = in.toolsPanel;
    namespace L = LanguageConstants;

    // 1. Fixed captions and firmware-only items.
    b.text("AboutVeltrano", L::kAbout() + QStringLiteral(" ") + in.appName + kDots);
    b.enabled("SpecialMountFolderinBox", e2);
    b.enabled("ToolsMovieTags", e2);
    b.text("EditPreferences", L::kPreferences() + kDots);
    b.text("ToolsTimer", L::kBoxTimer() + kDots);
    b.text("ToolsMacTimer", L::kMacTimer() + kDots);
    b.text("ToolsBouquet", L::kBouquets() + kDots);
    b.text("ToolsSubChannels", L::kSubchannel() + kDots);
    b.text("ToolsAudioTracks", L::kAudioTracks() + kDots);
    b.text("ToolsControl#0", L::kControl() + kDots);
    b.text("ToolsControl#1", L::kScreenshot() + kDots);
    b.text("ToolsMessage", L::kMessage() + kDots);
    b.text("ToolsZapStream", L::kStreaming() + kDots);
    b.text("ToolsQuickControl", L::kQuickControl() + kDots);
    b.text("ToolsTeletext", L::kTeletext() + kDots);

    // 2.
    b.visible("FileBoxFiles", pane == 0);
    b.enabled("ToolsPicon", in.piconsEnabled);

    // 3. Receiver menu: only the current receiver's entry, only while online.
    for (int i = 0; i < in.boxCount && i < in.boxMenuEntries; ++i)
        b.at(QStringLiteral("DreamboxBox#%1").arg(i)).checked = false;
    // The loop above has cleared the entries, so at most one ends up checked. An index of -1, or
    // one past either limit, checks none: with 3 receivers but 2 menu entries, index 2 is left
    // out. Offline, the current receiver's entry is written as false.
    if (in.boxIndex >= 0 && in.boxIndex < in.boxMenuEntries && in.boxIndex < in.boxCount)
        b.at(QStringLiteral("DreamboxBox#%1").arg(in.boxIndex)).checked = online;

    // 4. Channel logging.
    if (in.logFileExists && in.optionKey) {
        // This case is tested first, so with a log file present and the option key down the item
        // offers to open the file even while logging runs.
        b.text("SpecialLogging", L::kOpenChannelLogfile());
        // An empty name is still a set value and makes apply remove the icon. Leaving the field
        // unset would keep the stop icon from an earlier run.
        b.at("SpecialLogging").icon = QString();
    } else if (!in.loggingRunning) {
        b.text("SpecialLogging", L::kStartChannelLogging());
        b.at("SpecialLogging").icon = QString();
    } else {
        b.text("SpecialLogging", L::kStopChannelLogging());
        b.at("SpecialLogging").icon = QStringLiteral("StopLoggingIconPic");
    }

    // 5.
    b.enabled("SpecialConvertQueue", in.convertQueueCount > 0);
    b.enabled("Specialenigma2logging", e2 && online);
    b.visible("FileNewTab", pane == 5);

    // 6. Defaults of the File and Edit items. Undo and Redo are off until an undo-capable
    // field with the focus names its step.
    b.text("EditUndo", AppTexts::kUndo());
    // These defaults have to stand before the switch. On pane 3 with epgPanel 0, for example,
    // nothing below touches FileNew, so it keeps its plain caption and stays disabled.
    b.enabled("EditUndo", false);
    b.text("EditRedo", AppTexts::kRedo());
    b.enabled("EditRedo", false);
    b.text("FileSaveAs", L::kSaveAs());
    b.enabled("FileSaveAs", false);
    b.enabled("FileSave", false);
    b.visible("FileSpecial", false);
    b.text("FileNew", L::kNew());
    b.enabled("FileNew", false);
    b.text("FileImport", L::kImport() + kDots);
    b.enabled("FileImport", false);
    b.enabled("FileExport", false);
    b.text("FileExport", L::kExport());
    // Copy and Paste get only a caption here. Their enabled flag is written just in the pane cases
    // that decide it; otherwise the action keeps the one it has.
    b.text("EditCopy", L::kCopy());
    b.text("EditPaste", L::kPaste());
    b.enabled("FileOpen", false);
    b.enabled("BoxFilesSatellitexml", false);
    b.enabled("BoxFilesTerrestrialxml", false);

    // 7. Receiver-dependent tools and the last defaults.
    b.enabled("ToolsTeletext", e1 && online);
    b.enabled("ToolsTimeshiftSave", e2 && online);
    b.enabled("ToolsPlugins", e2 && online);
    b.text("FileClose", L::kClose());
    b.visible("ToolsChannelInfo", false);
    b.enabled("ToolsWebTV", online);
    b.text("FileOpen", L::kOpen());

    // 8. By the shown pane.
    switch (pane) {
    case 0:
        b.text("FileImport", L::kImportUserBouquets());
        b.enabled("FileImport", in.putInBoxEnabled);
        b.text("FileSaveAs", L::kSaveUserSettings());
        b.enabled("FileSaveAs", in.putInBoxEnabled);
        b.enabled("FileSave", in.putInBoxEnabled);
        // The option key changes only the caption; the item is enabled either way.
        b.text("FileOpen", in.optionKey ? L::kAppendUserSettingFolder() : L::kOpenSettingFolder());
        b.enabled("FileOpen", true);
        b.text("FileNew", L::kNewUserBouquet() + kDots);
        b.enabled("FileNew", true);
        b.enabled("BoxFilesSatellitexml", true);
        b.enabled("BoxFilesTerrestrialxml", true);
        break;
    case 1:
        b.enabled("FileOpen", true);
        b.text("FileOpen", L::kStreamMovieFileToNetwork());
        b.enabled("FileExport", true);
        b.text("FileExport", L::kExportVLCStreamPlaylist());
        if (in.streamListFocused) {
            b.text("EditCopy", L::kCopy() + QStringLiteral(" (Stream URL)"));
            b.enabled("EditCopy", true);
        }
        break;
    case 2:
        // Values of tpControl other than 0, 2 and 4 fall through the chain and keep the defaults.
        if (in.tpControl == 0) {
            b.text("FileExport", L::kExportScreenshot());
            b.text("FileSaveAs", L::kSaveScreenshot());
            b.enabled("FileSaveAs", in.screenshot);
            b.enabled("EditCopy", in.screenshot);
            b.enabled("FileExport", in.screenshot);
            b.text("EditCopy", L::kCopyScreenshot());
            b.text("FileNew", L::kNewScreenshot());
            b.enabled("FileNew", true);
        } else if (in.tpControl == 2) {
            b.text("FileSaveAs", L::kSaveTelnetSessionAlsText());
            b.enabled("FileSaveAs", true);
        } else if (in.tpControl == 4) {
            b.enabled("EditPaste", in.clipboardHasPicture);
            b.text("FileOpen", L::kOpenPicture() + kDots);
            b.enabled("FileOpen", true);
            b.enabled("EditCopy", in.bootlogo);
            b.text("FileExport", L::kExportLogo() + kDots);
            // Export needs a boot logo and is off while cropBootlogo is set, whereas Copy above
            // needs only the logo.
            b.enabled("FileExport", !in.cropBootlogo && in.bootlogo);
        }
        break;
    case 3:
        if (in.epgPanel == 1 || in.epgPanel == 2) {
            b.text("FileNew", L::kCreateNewTimer());
            b.enabled("FileNew", true);
        }
        break;
    case 4:
        b.enabled("EditFind", true);
        b.text("FileExport", L::kExportMovie());
        // Index 0 is a valid row, so the test is >= 0; a negative index means no movie is chosen.
        b.enabled("FileExport", in.moviesIndex >= 0);
        b.text("FileOpen", L::kUploadMovieToCurrentLocation());
        b.enabled("FileOpen", in.movieLocationsSelected == 1);
        b.text("FileSaveAs", L::kSaveMovieListAsText());
        b.enabled("FileSaveAs", in.moviesCount > 0);
        break;
    case 5:
        b.text("FileNew", L::kNewSymLink());
        b.enabled("FileNew", true);
        // Only the caption changes, replacing the default set in step 7.
        b.text("FileClose", L::kCloseTab());
        break;
    case 6:
        if (in.tpPrefs == 0) {
            b.text("FileNew", L::kNewBox());
            b.enabled("FileNew", true);
            b.text("FileImport", L::kImportBoxProviles());
            b.text("FileExport", L::kExportBoxProfiles());
            b.enabled("FileImport", true);
            b.enabled("FileExport", true);
        }
        break;
    default:
        break;
    }
    return b.states;
}

// The hash has no fixed order, which does no harm because compute writes each item under one key
// only.
void apply(QMenuBar* bar, const MenuStates& states) {
    for (auto it = states.constBegin(); it != states.constEnd(); ++it) {
        const QString& key = it.key();
        const qsizetype hash = key.indexOf('#');
        // "ToolsControl#1" has its hash at 12, giving the name "ToolsControl" and member 1. A key
        // without a hash gives -1 and is looked up by name alone.
        QAction* a = hash < 0 ? MenuBar1::item(bar, key)
                              : MenuBar1::item(bar, key.left(hash), key.mid(hash + 1).toInt());
        if (!a)
            continue;
        const MenuItemState& s = it.value();
        if (s.text)
            a->setText(*s.text);
        // The test asks whether the field was set, not what it holds, so a stored false does reach
        // setEnabled.
        if (s.enabled)
            a->setEnabled(*s.enabled);
        if (s.visible)
            a->setVisible(*s.visible);
        if (s.checked) {
            // A check mark needs a checkable action, so this comes before setChecked. Entries
            // whose value is false become checkable too.
            a->setCheckable(true);
            a->setChecked(*s.checked);
        }
        if (s.icon) {
            // Built once, when the first state with an icon field arrives, and reused by later
            // runs. The stored name is not looked up: any text that isn't empty selects this one
            // icon.
            static const QIcon stopIcon = QIcon(StopLoggingIconPic());
            a->setIcon(s.icon->isEmpty() ? QIcon() : stopIcon);
        }
    }
}

} // namespace MenuEnabling
