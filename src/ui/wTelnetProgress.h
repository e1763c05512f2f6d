#pragma once
#include <QPointer>
#include <QString>

#include <functional>

#include "receiver/TelnetQueue.h"
#include "ui/ResizeableSheetWindow.h"

class FTPListing;
class FTPSocket;
class Label;
class ProgressBar;
class PushButton;
class TelnetSocketQNL;
class Timer;

// The sheet that follows a queue of copy and move commands run by a TelnetSocketQNL. It
// measures from outside the telnet session: over its own FTP connection it reads the source
// file's size once, then lists the destination folder every second and shows the growing
// destination file: the hidden copy a recording's move or copy writes until it is whole
// (TelnetQueue::HiddenCopyName), else the file under its real name (a rename, a plain copy).
// Callers (movie manager, FTP browser) call init from the socket's QueueChanged event and show
// the window; they close it at QueueCompleted.
class wTelnetProgress : public ResizeableSheetWindow {
    Q_OBJECT
public:
    // The open window, or a new one (on the main window) when none is open.
    static wTelnetProgress* instance();

    explicit wTelnetProgress(QWidget* parent = nullptr);
    ~wTelnetProgress() override;

    QPointer<TelnetSocketQNL> myTelnetSocket;
    QString mySourceFile;
    QString mySourcePath;
    QString myDestinationFile;
    // The name of the destination's hidden copy, watched before the real name.
    QString myHiddenDestinationFile;
    QString myDestinationPath;
    bool CheckDestinationSize = false;
    double SourceSize = 0;
    qint32 StartTicks = 0;

    ProgressBar* ProgressBar1;
    PushButton* PushButton1;
    Label* stAction;
    Label* stProgress;
    FTPSocket* myFTPSocket;
    ProgressBar* ProgressBar2;
    Timer* myFtpTimer;
    Label* stTimeRemain;
    Label* stTransfer;

    // Sets the window up for the command at index, which the socket is about to send.
    void init(TelnetSocketQNL* socket, const TelnetQueuePtr& queue, qint32 index);

    void PushButton1_Action();
    void myFTPSocket_LoggedIn();
    void myFTPSocket_ListReceived(const FTPListing& listing);
    void myFtpTimer_Action();

    // The Stop question (Globals::AskYesNo with kReallyStopProgress); replaceable for tests.
    std::function<bool(QWidget* window)> askReallyStop;
    // The folder part and the name part of a path as the window derives them.
    static QString FolderOf(const QString& path);
    static QString NameOf(const QString& path);

protected:
    void closeEvent(QCloseEvent* e) override;
    void Event_Close();

private:
    void CreateControls();
    bool m_closed = false;
};
