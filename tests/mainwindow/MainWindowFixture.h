/*
 * Builds the window with its outside effects replaced by entries in one list of strings, which
 * tests compare or search by position to prove the order of events. SetUp() first destroys the old
 * window and resets the global state, then installs pane factories and hooks, and only then
 * creates the window, which depends on both. The hooks read the fixture's answer fields at the
 * moment they are called, so a test can change an answer between two commands. Pane entries start
 * with the tab's number, as in "4: show"; the others start with a word such as "ask: " or "info:
 * ".
 */
#pragma once
// A fresh main window for each test, with panes that record what the window asks of them
// and every dialog, file opening and outside program recorded instead of shown.
#include "core/QuarnPrefs.h"
#include "core/GlobalsState.h"
#include "mainwindow/ChannelLogger.h"
#include "mainwindow/MenuBar1.h"
#include "mainwindow/wMain.h"
#include "platform/ui/TabPanel.h"
#include "receiver/BoxesTable.h"
#include "receiver/Dreambox.h"
#include "receiver/ReceiverQueue.h"

#include <QAction>
#include <QMenuBar>
#include <QStringList>

#include <gtest/gtest.h>

// Records into one shared log, so the order across panes and dialogs shows.
class RecordingPane : public MainPane {
public:
    // The log is borrowed, so it has to outlive the pane; the fixture owns it and destroys the
    // window in TearDown().
    RecordingPane(int tab, QStringList* log, QWidget* parent)
        : MainPane(QString::number(tab), parent), m_tab(tab), m_log(log) {}
    void stopForSwitch() override { add("stop"); }
    void showPane() override { add("show"); }
    void hidePane() override { add("hide"); }
    // Keeps the receiver's data as passed, so tests can check the values the window worked out
    // from the profile.
    void initForReceiver(const ReceiverInfo& info) override {
        lastInfo = info;
        add("init");
    }
    void reloadForReceiver() override { add("reload"); }
    // The call is logged even when commandResult is false, so a refused command can be told from
    // one that was not sent.
    bool command(const QString& name) override {
        add("command " + name);
        return commandResult;
    }
    // Only the Bouquets pane adds to the menu's inputs; the others leave them untouched.
    void fillMenuInputs(MenuInputs& in) const override {
        if (m_tab == wMain::Bouquets) {
            in.putInBoxEnabled = settingsLoaded;
            in.piconsEnabled = settingsLoaded;
        }
    }
    // Values are or-ed in, so a pane with nothing running does not wipe out a job that another
    // pane has reported.
    void collectRunningJobs(RunningJobs& jobs) const override {
        jobs.bouquetsChanged |= running.bouquetsChanged;
        jobs.streamToDisk |= running.streamToDisk;
        jobs.streamToNetwork |= running.streamToNetwork;
        jobs.movieDownload |= running.movieDownload;
    }
    void quitCleanUp() override { add("quitCleanUp"); }
    void stopForQuit(bool everything) override {
        add(everything ? "stopForQuit all" : "stopForQuit players");
    }

    ReceiverInfo lastInfo;
    RunningJobs running;
    bool settingsLoaded = false;
    bool commandResult = true;

private:
    void add(const QString& what) { m_log->append(QString::number(m_tab) + ": " + what); }
    int m_tab;
    QStringList* m_log;
};

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The window goes before the factories and hooks it was made with are cleared.
        wMain::destroy();
        wMain::clearPaneFactories();
        // The hooks are static and hold lambdas that capture a fixture; ones left from an earlier
        // test would point to an object that is gone.
        wMain::hooks() = wMain::Hooks();
        BoxesTable::reset();
        Dreambox::reset();
        Globals::reset();
        QuarnPrefs::reset();
        Globals::state().App_Name = "Veltrano";
        for (int tab = 0; tab < 7; ++tab)
            wMain::setPaneFactory(tab, [this, tab](QWidget* page) {
                auto* p = new RecordingPane(tab, &log, page);
                // A plain pointer for the tests, not to be used after wMain::destroy(); a fixture
                // that makes a new window has to clear or refill the array.
                panes[tab] = p;
                return p;
            });
        wMain::Hooks& h = wMain::hooks();
        h.askYesNo = [this](const QString& message, const QString& explanation,
                            Globals::DefaultAnswer answer) {
            log << "ask: " + message + " | " + explanation;
            // Kept beside the log because the text entry does not show which button Return would
            // press.
            askedDefaults << answer;
            return answerYes;
        };
        h.showInfo = [this](const QString& m) { log << "info: " + m; };
        // Answers before it returns, so whatever follows the check is already in the log when the
        // command that caused it ends.
        h.checkBoxAvailable = [this](std::function<void(bool)> done) {
            log << "check receiver";
            done(receiverAnswers);
        };
        h.optionKey = [this] { return optionKey; };
        h.clipboardHasPicture = [] { return false; };
        h.openFile = [this](const QString& path) { log << "open " + path; };
        h.chooseLogFile = [this] { return logFileChoice; };
        h.startProgram = [this](const QString& program, const QStringList& args) {
            log << "start " + (QStringList{program} + args).join(' ');
            return true;
        };
        h.quitApplication = [this] { log << "quit application"; };
        h.openToolWindow = [this](const QString& window, const QVariant&) {
            log << "tool " + window;
            return true;
        };
        w = wMain::instance();
        // These tests talk to the seven panes; how they come to be built is tested apart.
        w->buildAllPanes();
        // Drops what building the window and its panes logged, so a test starts with an empty
        // list.
        log.clear();
    }
    void TearDown() override {
        // Receiver work still queued ends while the window is there to take its results.
        ReceiverQueue::waitForIdle();
        wMain::destroy();
        wMain::clearPaneFactories();
        wMain::hooks() = wMain::Hooks();
        BoxesTable::reset();
        Dreambox::reset();
    }

    // Without an index the item is looked up by name alone; an index picks one entry of a menu
    // array, such as the second receiver with 1.
    QAction* item(const QString& name, int index = -1) {
        return index < 0 ? MenuBar1::item(w->menuBar(), name) : MenuBar1::item(w->menuBar(), name, index);
    }
    void addBoxes(int n) {
        for (int i = 0; i < n; ++i)
            BoxesTable::instance().AddRow({QString("Box %1").arg(i + 1), QString("10.0.0.%1").arg(i + 1),
                                           "80", "root", "", "dm7080", "enigma2"});
    }
    // Keeps the log's order. An empty prefix matches every entry, which tests use to get the whole
    // list and filter it by other text.
    QStringList entries(const QString& prefix) const {
        QStringList found;
        for (const QString& l : log)
            if (l.startsWith(prefix))
                found << l;
        return found;
    }

    wMain* w = nullptr;
    // Indexed by tab number, the same numbers that wMain::Movies and its like stand for.
    RecordingPane* panes[7] = {};
    QStringList log;
    bool answerYes = true;
    // The button Return would press in each question asked.
    QList<Globals::DefaultAnswer> askedDefaults;
    bool receiverAnswers = true;
    bool optionKey = false;
    // Left empty, it acts as a cancelled file dialog, and logging does not start.
    QString logFileChoice;
};
