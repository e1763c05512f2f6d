#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

#include "control/ConsoleSession.h"
#include "core/GlobalsDialogs.h"

class BevelButton;
class DropOnRowListbox;
class EditFieldQNL;
class SlideRectControl;
class TextField;
class QWidget;

// The console of the control pane's Telnet page and of every extra console window: one
// session, its output, its input line with the command history, and the quick commands.
// The owner makes the controls and forwards their events here; what differs between the two
// owners is in Options.
class TelnetConsole : public QObject {
    Q_OBJECT
public:
    struct Controls {
        EditFieldQNL* out = nullptr;
        TextField* in = nullptr;
        BevelButton* execute = nullptr;
        BevelButton* exitButton = nullptr;
        BevelButton* addButton = nullptr;
        BevelButton* fastMenu = nullptr;
        DropOnRowListbox* quickList = nullptr;
        SlideRectControl* slide = nullptr;
    };
    struct Options {
        // The pane's console starts nothing while the receiver is offline and wakes the
        // receiver's telnet service first.
        bool paneConsole = false;
        // The window the questions and the editor belong to.
        std::function<QWidget*()> window;
        // A Yes/No question; true for Yes. answer: the button Return presses.
        std::function<bool(const QString& message, Globals::DefaultAnswer answer)> askYesNo;
        // After a session started (the window titles itself).
        std::function<void()> started;
    };

    TelnetConsole(const Controls& controls, Options options, QObject* parent);

    // The console's controls of an owner that names them as the Telnet page does.
    template <class Owner> static Controls controlsOf(Owner* o) {
        Controls c;
        c.out = o->efShellOut;
        c.in = o->efShellIn;
        c.execute = o->pbExecute;
        c.exitButton = o->bbExit;
        c.addButton = o->bbAddTelnetFastmenu;
        c.fastMenu = o->bbTelnetFastMenu;
        c.quickList = o->lbQuickCommands;
        c.slide = o->TelnetSlideControl;
        return c;
    }
    ~TelnetConsole() override;

    ConsoleHistory history;
    ConsoleSession* session() const { return m_session; }
    bool isRunning() const { return m_session->isRunning(); }

    // ---- session ----
    void doStartTelnet();
    // ftp: the receiver's FTP server instead of its shell. withTrigger: wake the telnet
    // service first (the pane's own button).
    void startSession(bool ftp, bool withTrigger);
    void InsertLastUsedTelnetCommand(const QString& command);
    void executeCommand();
    // The closing steps: banner, input line off (and Close Session off when forced).
    void doTelnetShellCompleted(bool forced);
    void bbExit_Action();
    // The input line opened without a session (runs programs of this computer).
    void openInputLine();
    bool efShellIn_KeyDown(const QString& key);
    void efShellIn_TextChange();
    void showOutput(const QString& text);
    void clearOutput();
    // Ends a running program at once (window closed, program quits).
    void killSession();

    // ---- quick commands ----
    void UpdateTelnetQuickCommands();
    void lbQuickCommands_Change();
    bool lbQuickCommands_MouseDown(int x, int y);
    bool lbQuickCommands_KeyDown(const QString& key);
    bool bbTelnetFastMenu_MouseDown(int x, int y);
    void bbAddTelnetFastmenu_Action();
    void toggleQuickList();
    // Opens the editor over the console's window, one row in edit when row >= 0; every list
    // is refreshed when it closes.
    void doShowEditTelnetCommands(qint32 row);

    // Refills the quick-command list of every console (the pane's and each window's).
    static void refreshAllQuickLists();
    // Every console there is (tests, quit).
    static QList<TelnetConsole*> all();

protected:
    // Notes the modifiers of each key in the input line (the key handler gets the key only).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sessionEnded();
    void appendPlain(const QString& text);
    // The receiver's password of the session: never shown, in any output of it.
    QString masked(const QString& text) const;
    void addQuickCommand(const QString& text);
    void removeQuickCommand(int index);
    Controls c;
    Options m_options;
    ConsoleSession* m_session;
    // The session was ended from here (Option + Close Session, a restart): no banner twice.
    bool m_forcedEnd = false;
    QString m_password;
    Qt::KeyboardModifiers m_keyModifiers;
};
