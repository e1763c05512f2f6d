#pragma once
#include <QDateTime>
#include <QStringList>
#include <functional>
#include <memory>

#include "platform/sys/Shell.h"
#include "receiver/RunFailure.h"

class QWidget;

// One run of VLC: the process, what it is for (the kind flags), for which receiver and
// service, the file it writes, when it began and is to end, and everything VLC wrote.
//
// The starter builds the argument list and calls Execute; the shell builds none of it, but
// keeps secrets off the command line (every local user can read it in the process list):
// a receiver address that carries a login reaches VLC through input(), which hands VLC a
// private playlist instead, and the viewers' login of a network stream through
// setStreamLogin(), which hands it a private config file. Both files are removed when the
// run ends, and the login is masked in ErrorLog and Globals LastVLCErrorLog.
//
// The shell stops itself when VLC ends, when the receiver refuses the stream with
// "Bad Gateway" (VLC itself keeps running then), and when VLC logs that it cannot open its
// input or write its output. What failed is told to the user from VLC's own log (through
// RunFailure; a computer-side timer's recording tells its timer list instead). Keep shells in a std::shared_ptr made by
// create(): the object is deleted through the event loop, so a list may drop a shell from
// inside the shell's own signals.
//     auto shell = VLCShell::create();
//     shell->StreamToDisk = true;
//     shell->sRef = reference;
//     shell->StreamFolderItem = file;
//     shell->Execute(Globals::state().VlcPath,
//                    {"-vvv", shell->input(address), "--intf=dummy", "--sout=file/ts:" + file});
//     VLCRuns::instance().append(shell);
class VLCShell : public Shell {
    Q_OBJECT
public:
    static std::shared_ptr<VLCShell> create();
    // The option that makes VLC write its stream as a transport stream into the file path.
    static QString fileOutput(const QString& path);
    // The VLC program to start: the located one, else "vlc" as the settings or PATH give it.
    static QString program();

    // Takes the current receiver's name and the present time (seconds set to 0); empties
    // Globals LastVLCErrorLog. Starts nothing.
    explicit VLCShell(QObject* parent = nullptr);
    ~VLCShell() override;

    QString sRef;
    bool StreamToDisk = false;
    QString StreamFolderItem; // the file a disk recording writes
    QString BoxName;
    bool PlayingFile = false;
    QDateTime CreationDate;
    QString Type;      // "Timer" for a computer-side timer's recording
    QDateTime EndDate; // invalid: the recording has no end
    bool StreamToNetwork = false;
    bool StreamToVLC = false;
    bool PlayingNetworkStream = false;
    bool StreamFileToNetwork = false;
    QString ErrorLog;
    bool PlayingBoxMovie = false;
    QString MovieName;
    bool isMacTimerShell = false;

    // The argument that makes VLC play address: the address itself, or, when it carries a
    // login (scheme://user:password@...), a private one-entry playlist (0600) that holds it.
    // title names the entry (line breaks are dropped). Empty when the playlist cannot be
    // written (ErrorLog says why).
    QString input(const QString& address, const QString& title = QString());
    // The argument that makes VLC play address as a programme of this program: a private
    // (0600) file of the program's one-entry playlist (Globals::m3uText: "#EXTM3U",
    // "#EXTINF:0,Veltrano - " and the title, the address). A login in the address stays off the
    // command line as with input(). Empty when the playlist cannot be written (ErrorLog says
    // why).
    QString playlist(const QString& address, const QString& title);
    // The login viewers must give to the network stream (VLC's sout-http-user/-pwd, and
    // sout-rtsp-user/-pwd for RTSP), passed in a private config file. Both empty: none. false
    // for a value with a line break or another control character.
    bool setStreamLogin(const QString& user, const QString& password);

    // A plain VLC run (a player of a file or an address) owned by owner: VLC plays target
    // (through input(), so a login stays off the command line; with Entry::Programme through
    // playlist() under title) with options; the shell is deleted once it has stopped and VLC
    // has ended. nullptr when VLC could not be started (the user is told).
    enum class Entry { Plain, Programme };
    static VLCShell* startPlain(QObject* owner, const QString& target, const QStringList& options,
                                const QString& title = QString(), Entry entry = Entry::Plain);

    // Starts VLC (program and arguments) and returns at once; false when it could not be
    // started (ErrorLog and errorText() say why).
    bool Execute(const QString& program, const QStringList& args);

    // false from KillStream on, while VLC may still be finishing its file (completed() follows).
    bool IsRunning() const { return !m_killed && isRunning(); }
    qint64 PID() const { return processId(); }
    // Stops the run: a network stream also stops the local players of the program's network
    // stream; the process is asked to end through the shell (SIGTERM, SIGKILL after a grace;
    // completed() tells when it has); the private files go; stopped() follows at once. Also
    // for a run that has already ended.
    void KillStream();
    // The receiver answered the stream request with "Bad Gateway".
    bool refusedByReceiver() const { return m_refused; }
    // What VLC's log says failed (message, a line break, the log's lines); empty while
    // nothing did. For a run stopped by its owner only what came before the stop.
    QString failure() const { return m_failure; }

    // What a stopping run asks of the windows around it; the defaults do without them.
    struct Hooks {
        // The main window shows the Preferences pane: no message then.
        std::function<bool()> preferencesShown;
        // Close the streaming pane's recording-length sheet, if it is open.
        std::function<void()> closeRecordingLengthSheet;
        // "This channel is not playable!" on the main window. Default: Globals::ShowInfo.
        std::function<void(const QString& message)> showNotPlayable;
        // The end-time dialog of a disk recording, modal within parent; true when it
        // changed the recording's EndDate. The application installs the recording dialogs'.
        std::function<bool(VLCShell& recording, QWidget* parent)> editRecordingEnd;
    };
    static Hooks& hooks();

    // The text with every login this run knows of, and any scheme://user:password@, taken
    // out (what ErrorLog keeps of each line).
    QString masked(const QString& text) const;

signals:
    // KillStream has run (by an owner, at the end of the process, or on "Bad Gateway").
    void stopped();

private:
    void onOutput();
    void onCompleted();
    void takeOutput(const QString& text, bool atEnd);
    void refuse();
    void fail();
    void rememberLogin(const QString& user, const QString& password, const QString& asWritten);
    QString privateFile(const QString& suffix, const QByteArray& content);
    QString configFileContent() const;
    void removePrivateFiles();

    QString m_pending; // output after the last line end, held back until its line is whole
    QStringList m_secrets;
    QStringList m_privateFiles;
    QString m_streamUser, m_streamPassword;
    bool m_refused = false;
    RunFailure m_watch{RunFailure::Program::Vlc};
    QString m_failure;
    bool m_inKill = false;
    bool m_killed = false; // KillStream has run
};
