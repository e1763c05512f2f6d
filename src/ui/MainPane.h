#pragma once
#include <QString>
#include <QWidget>

#include <functional>

struct MenuInputs;
struct RunningJobs;

// What the main window needs of the receiver when it prepares the panes for it.
struct ReceiverInfo {
    bool enigma1 = false;
    bool enigma2 = false;
    bool openWebif = false;
    bool internet = false;
    // 0-3, already range-checked (a profile may carry anything).
    int tvFormat = 0;
    // The remote-control model, already range-checked.
    int remoteModel = 0;
    QString name;
};

// One pane of the main window (a tab of ToolsPanel, or the about page). The main window
// talks to its panes only through these operations; a pane overrides what it has and leaves
// the rest doing nothing.
class MainPane : public QWidget {
    Q_OBJECT
public:
    MainPane(const QString& caption, QWidget* parent = nullptr);

    QString caption() const { return m_caption; }

    // Every pane switch, whichever tab comes to the front: stop the pane's timers and close
    // its connections (refresh timers, spinner preview, FTP connection and poll timer).
    virtual void stopForSwitch() {}
    // The pane came to the front by a switch: bring it up to date from the current receiver
    // (load when empty, focus, restart its refresh). Not called while the receiver is
    // offline, unless the Option key is held.
    virtual void showPane() {}
    // Another pane came to the front (after stopForSwitch).
    virtual void hidePane() {}
    // The current receiver changed: empty what was loaded from the last one and set the
    // receiver-dependent controls.
    virtual void initForReceiver(const ReceiverInfo&) {}
    // After initForReceiver, when this pane's tab is the one shown: load it again.
    virtual void reloadForReceiver() {}

    // The pane's own tab panel (control: tpControl, EPG: EpgPanel, preferences: tpPrefs).
    // A pane with a tab panel overrides both; the default only remembers the value.
    virtual int subTab() const { return m_subTab; }
    virtual void setSubTab(int tab) { m_subTab = tab; }

    // A named operation asked for by the main window: the menu commands it hands to the
    // shown pane ("FileNew", "FileOpen", "FileSaveAs", "FileExport", "FileImport",
    // "EditCopy", "EditPaste", "EditFind") and the few operations named in wMain.h. True
    // when the pane did it.
    virtual bool command(const QString&) { return false; }

    // The state the menu enabling reads of this pane.
    virtual void fillMenuInputs(MenuInputs&) const {}
    // What still runs in this pane, for the quit question.
    virtual void collectRunningJobs(RunningJobs&) const {}
    // Quit, before the question: end what never survives a quit (refresh thread, console).
    virtual void quitCleanUp() {}
    // Quit goes on: stop what runs. everything false: nothing was listed (stop the
    // players only); true: the user agreed to stop all.
    virtual void stopForQuit(bool /*everything*/) {}

    // The main window was shown (its splitters take their saved positions), and is being
    // resized (its splitters stay inside their bounds).
    virtual void windowShown() {}
    virtual void windowResizing() {}

    // The bouquet editor's settings source, shown in the window title on its tab.
    virtual QString titleDetail() const { return QString(); }

signals:
    // The pane asks the main window to show a tab of ToolsPanel (0 bouquets ... 6 preferences).
    void showTabRequested(int tab);

private:
    QString m_caption;
    int m_subTab = 0;
};

// A pane not built yet: an empty page with its caption. The about page's stand-in keeps
// the about pane's way back to the tools: an OK button (leave).
class PlaceholderPane : public MainPane {
    Q_OBJECT
public:
    PlaceholderPane(const QString& caption, QWidget* parent = nullptr, std::function<void()> leave = {});
};

// Makes a pane on its page; registered per tab before the main window is created.
using PaneFactory = std::function<MainPane*(QWidget* page)>;
