#pragma once
#include "receiver/TelnetQueue.h"
#include "ui/ResizeableSheetWindow.h"

#include <QPointer>
#include <functional>

class CancelButtonClass;
class GroupBox;
class Label;
class TelnetSocketQNL;
class TextField;
class ccOkCancel;

// A short telnet session that creates or removes one symbolic link on the receiver. The
// login reads the receiver's prompts (the password goes nowhere else); a refused login,
// connection or command is shown, and Cancel ends the session.
class wTelnetSymlink : public ResizeableSheetWindow {
    Q_OBJECT
public:
    explicit wTelnetSymlink(QWidget* parent = nullptr);

    Label* stHeading;
    CancelButtonClass* PushButton1;
    TelnetSocketQNL* mySocket;

    // link: absolute path of the new link; target: what it points to (as typed).
    void CreateSymlink(const QString& link, const QString& target);
    void RemoveSymlink(const QString& path);

    // Failures are shown here (tests read them); the window closes afterwards.
    std::function<void(const QString& message)> showMessage;

    // The lines of the session for a link, for the log and the tests.
    static TelnetQueuePtr createQueue(const QString& link, const QString& target);
    static TelnetQueuePtr removeQueue(const QString& path);
    // The shell's complaint in the session's text ("ln: x: File exists"), or empty.
    static QString shellError(const QString& sessionText);

signals:
    // The session ended (done or not); the window closes after it.
    void finished(bool ok);

protected:
    // Every way the window closes (Cancel, Escape, the close box, File > Close) ends the session.
    void closeEvent(QCloseEvent* e) override;

private:
    void run(const QString& heading, const TelnetQueuePtr& queue);
    void end(bool ok, const QString& message);
    TelnetQueuePtr m_queue;
    bool m_ended = false;
};

class wFTP;

// The name and target of a new symbolic link in the folder the FTP browser shows.
class wNewSymLink : public ResizeableSheetWindow {
    Q_OBJECT
public:
    wNewSymLink(wFTP* pane, QWidget* parent);

    Label* stInfo;
    GroupBox* GroupBox1;
    TextField* efSymlinkName;
    GroupBox* GroupBox2;
    TextField* efSymlinkPath;
    ccOkCancel* ccOkCancel1;

    // The link's path for the pane's folder and the typed name ("/" + "x" gives "/x").
    static QString linkPath(const QString& folder, const QString& name);
    // Why a link of this name and target cannot be made, in words; empty when it can.
    static QString refusal(const QString& name, const QString& target);
    // Where a refusal is told (tests read it); a message sheet when empty. The sheet stays up.
    std::function<void(const QString& message)> showMessage;

    void ccOkCancel1_OkAction();

private:
    QPointer<wFTP> m_pane;
};
