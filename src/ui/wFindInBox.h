#pragma once
#include <QStringList>

#include <functional>

#include "ui/ResizeableSheetWindow.h"

class BevelButton;
class CheckBox;
class CloseButtonClass;
class DropOnRowListbox;
class GroupBox;
class Label;
class PushButton;
class TextField;
class Timer;

// Finds files and folders by name on the current receiver: one `find` over the whole file
// system through the telnet client, the printed absolute paths listed, and a chosen path
// handed to the FTP browser pane, which lists its folder and selects it.
class wFindInBox : public ResizeableSheetWindow {
    Q_OBJECT
public:
    // What the window needs of the telnet client and the FTP browser pane; the program wires
    // them when those exist.
    struct Hooks {
        // Logs in (time-out in seconds) and runs the command; the client then calls
        // myTelnetSocket_LoginSuccess, _QueueCompleted or _Error on the window.
        std::function<void(wFindInBox* window, const QString& command, int timeoutSec)> startSearch;
        // wFTP.LastSearchInBoxResults.
        std::function<void(const QStringList& paths)> storeResults;
        // wFTP.FindInBoxSearchString = name; wFTP.myFTPSocket.ListFiles(folder, false).
        std::function<void(const QString& name, const QString& folder)> showInFtp;
        // wFTP.ftpPollTimer back to repeating.
        std::function<void()> restartFtpPollTimer;
        // wFtpPicturePreview.init(path), while that window is open.
        std::function<void(const QString& path)> previewPicture;
    };
    static Hooks& hooks();

    static wFindInBox* instance(QWidget* parent = nullptr);

    // The receiver shell command of a search: the text between double quotes with '"', '\',
    // '$' and '`' escaped; a text with a line break gives the harmless "false".
    static QString FindCommand(const QString& text, bool caseSensitive, bool equals);
    // The result rows in the receiver's output: the lines that begin with "/".
    static QStringList ResultPaths(const QString& output);

    void init(const QStringList& paths);
    void DisplaySearchResult(const QString& text);
    void ShowResult();
    void SetCondition(int type);

    void pbFind_Action();
    void myTelnetSocket_LoginSuccess();
    void myTelnetSocket_QueueCompleted(const QString& result, const QString& debugText);
    void myTelnetSocket_Error(int code, const QString& message);

    Label* StaticText2;
    Label* StaticText3;
    GroupBox* GroupBox1;
    TextField* efSearch;
    BevelButton* bbSearchTypeFIB;
    CheckBox* cbCaseSensitve;
    PushButton* pbFind;
    Label* stSearchTime;
    TextField* EditField1;
    GroupBox* gbResult;
    DropOnRowListbox* lbResult;
    PushButton* pbShowResult;
    CloseButtonClass* pbClose;
    Timer* tSearchtime;

    bool SearchEquals = false;
    int TimeoutSec = 5;
    QString lastCommand() const { return m_command; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    explicit wFindInBox(QWidget* parent);
    void storePreferences();
    qint64 m_startTicks = 0;
    QString m_command;
};
