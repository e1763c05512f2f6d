#pragma once
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class FtpConsole;
class Shell;
class TelnetSocketQNL;

// The command history of a console: newest first, a cursor that stops one step past each end.
struct ConsoleHistory {
    QStringList entries; // index 0 is the newest
    // -1: before the newest (nothing shown); entries.size(): past the oldest.
    qint32 cursor = -1;

    // An empty command is not stored; any other is stored again even when it is there.
    void insert(const QString& command);
    // Up arrow: the older entry to show, empty past the oldest.
    QString older();
    // Down arrow: the newer entry to show, empty before the newest.
    QString newer();
};

// The quick commands: one list for the whole program, stored under "TelnetFastMenuItems" and
// written to a text file one command a line.
namespace TelnetFastMenu {
QString preferenceKey();
// Reads the stored list into Globals::state().TelnetFastMenuItems (unchanged when absent).
void load();
void save();
// The export file: the rows joined by CR, nothing after the last.
QByteArray exportText(const QStringList& rows);
// The rows of an export file: CR and LF each end a line (so CR LF leaves an empty row).
QStringList importText(const QByteArray& bytes);
} // namespace TelnetFastMenu

// One console session on the receiver or on this computer, with no widget in it:
// - telnet: our telnet client logs in by the receiver's prompts, then every line goes to the
//   receiver's shell; the password is written to the socket only;
// - ftp: our FTP layer logs in and takes the commands of an FTP client (FtpConsole);
// - local: a line typed while no session runs starts a program of this computer (program and
//   arguments, no shell in between).
// output() carries everything to show; ended() comes once per session, however it ended.
class ConsoleSession : public QObject {
    Q_OBJECT
public:
    enum class Kind { None, Telnet, Ftp, Local };

    explicit ConsoleSession(QObject* parent = nullptr);
    ~ConsoleSession() override;

    Kind kind() const { return m_kind; }
    bool isRunning() const { return m_kind != Kind::None; }
    // Whether the receiver has accepted the login (telnet sessions).
    bool loggedIn() const;

    // A telnet session to the current receiver.
    void startTelnet();
    // An FTP session to the current receiver.
    void startFtp();
    // Starts the command line as a program with its arguments; a line that names no program
    // that can start ends at once with a message in the output.
    void startLocal(const QString& commandLine);
    // A line to the running program (telnet: CR LF after it).
    void sendLine(const QString& line);
    // Control-C.
    void interrupt();
    // Asks the program to end ("exit"); ended() follows when it has.
    void requestExit();
    // Ends the program at once; ended() does not follow.
    void kill();

    // Seconds the telnet login may take.
    int loginTimeoutSec = 10;

signals:
    void output(const QString& text);
    void ended();

private:
    void finish();
    Kind m_kind = Kind::None;
    QPointer<TelnetSocketQNL> m_telnet;
    QPointer<Shell> m_shell;
    QPointer<FtpConsole> m_ftp;
};
