#pragma once
#include <QObject>
#include <QProcess>
#include <QStringDecoder>
#include <QStringList>

#include <optional>

// The children this program started, by process id; only these are ever killed.
namespace ChildProcesses {
// A process group whose leader has ended while others of it run on, as long as it is held.
struct LeftGroup {
    qint64 group = 0;
    quint64 hold = 0;
};

// A group leader is ended with its whole group. From here on its group is held: a process of ours
// joins it and is left unreaped, so that no other group can get its id while it is signalled.
void track(qint64 pid, bool groupLeader = false);
// Forgets the child. A leader whose group still has members leaves it held, to be ended by
// endGroup() or at quit; the group is never among running(): its id no longer names a child.
std::optional<LeftGroup> untrack(qint64 pid);
QList<qint64> running();
// Signals a group while it is held; false, and nothing sent, for any other.
bool signalGroup(qint64 group, int signal);
// Ends a left group: SIGTERM now, SIGKILL after a grace to any member that stays; then lets it go.
void endGroup(const LeftGroup& left);
// Kills every tracked child and held group (SIGTERM, then SIGKILL for any that stay) and forgets
// them.
void killAll();
} // namespace ChildProcesses

// A child process, always started as program + argument list so that no outside text
// can change what runs. Synchronous runs wait for the end and belong on worker threads;
// asynchronous and interactive runs never wait and report start failures, output and the
// end by signals. Every child is registered and killed at quit.
class Shell : public QObject {
    Q_OBJECT
public:
    enum class Mode { Synchronous, Asynchronous, Interactive };

    explicit Shell(QObject* parent = nullptr);
    ~Shell() override;

    Mode mode = Mode::Synchronous;
    // Milliseconds a synchronous run may take; -1 waits for the end.
    int timeoutMs = -1;
    // Working folder and extra environment for the child.
    QString workingDirectory;
    QStringList extraEnvironment; // "NAME=value"
    bool mergeErrorOutput = true;
    // The child leads a process group of its own, and ending it (close, the quit) ends the whole
    // group: for a child that starts others, such as a shell running a pipeline. What it left
    // running in the background once it ended is ended so too.
    bool ownProcessGroup = false;

    // Starts program with args. Synchronous: returns when it ended (or timed out), false if
    // the program could not be started. Otherwise: false when the program is not there; should
    // it fail to start all the same, completed(-1) follows with errorText() set.
    bool execute(const QString& program, const QStringList& args = {});

    // Whether program names an executable file, or one on PATH (what QProcess would start).
    static bool programFound(const QString& program);

    bool isRunning() const;
    qint64 processId() const;
    // Everything the child wrote (synchronous) or what has not been read yet (others).
    QString result() const { return m_result; }
    QString readAll();
    int exitCode() const { return m_exitCode; }
    bool timedOut() const { return m_timedOut; }
    QString errorText() const { return m_errorText; }

    void write(const QByteArray& data);
    void writeLine(const QString& line);
    void closeInput();
    // Ends the child: terminate, then kill after a short grace. Synchronous runs wait for
    // that; the others return at once and report the end by completed().
    void close();

signals:
    void dataAvailable();
    void completed(int exitCode);

private:
    void started();
    // The child, or its group while it leads one.
    void sendSignal(int number);
    // Ends the groups of ended children that still have members.
    void endLeftGroups();
    // Untracks the child; what it left of its group is ended later.
    void forgetChild();
    void onReadyRead();
    void onFinished(int exitCode, QProcess::ExitStatus status);
    void onError(QProcess::ProcessError error);

    QProcess* m_process = nullptr;
    qint64 m_pid = 0;
    bool m_tracked = false;
    QList<ChildProcesses::LeftGroup> m_leftGroups;
    QString m_result;
    int m_exitCode = -1;
    bool m_timedOut = false;
    QString m_errorText;
    // Output arrives in pieces that may end inside a UTF-8 character.
    QStringDecoder m_decoder{QStringDecoder::Utf8};
};
