#pragma once
// The protocol side of FTPSocket: one libcurl easy handle (so one control connection, kept open
// between actions) driven by a worker thread of its own. Jobs come in from the GUI thread; results
// go back as Events through the post function, in the order they happen. Only FTPSocket uses this.
#include "platform/ftp/FTPListItemOriginal.h"
#include "platform/ftp/FTPQueue.h"
#include "platform/ftp/FTPResponse.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringConverter>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class QFile;
class QSaveFile;

namespace ftpinternal {

struct Settings {
    QString host;
    int port = 21;
    QString user;
    QString password;
    int timeoutSeconds = 30;
    int connectTimeoutSeconds = 10;
    QStringConverter::Encoding encoding = QStringConverter::Utf8;
};

struct Event {
    enum Kind {
        Progress,          // a = task, b = status
        Transfer,          // x = done, y = total, z = bytes per second
        LoggedIn,          // a = the folder the server put us in
        LoginFailed,       // response
        ListReceived,      // a = folder, b = listing text, f1 = all files
        FileComplete,      // a = remote, b = local, f1 custom, f2 text, f3 upload, f4 resumed
        DirectoryComplete, // a = remote, b = local, f1 custom, f2 text, f3 upload
        DirectoryCreated,  // a = remote
        DeleteSuccess,     // a = remote, f1 = folder
        RenameSuccess,     // a = from, b = to
        ChangedDirectory,  // a = folder
        ProtocolError,     // response
        TCPError,          // code
        TimedOut,          // command, response
        ActionStarted,     // index
        ActionFinished,    // index, f1 = ran to its end, response, list = the items it left out
        QueueCompleted,    // f1 = stopped early
        JobDone,           // nothing to report (a keep-alive answered)
        Ended,             // the thread has ended: nothing of this connection writes a file any more
    };
    Kind kind = JobDone;
    quint64 generation = 0;
    bool last = false;         // the job's final event: the socket is free again when it arrives
    bool sessionEnded = false; // the connection is gone
    QString a, b;
    QStringList list;
    QStringList notes; // ActionFinished: the files whose mode the server did not take
    double x = 0, y = 0, z = 0;
    bool f1 = false, f2 = false, f3 = false, f4 = false;
    int code = 0;
    int index = -1;
    FTPResponse response;
    FTPCommand command;
};

struct Job {
    enum Kind { Login, List, Pwd, Cwd, Rename, Queue, Quit, Drop };
    Kind kind = Login;
    quint64 id = 0;
    quint64 generation = 0;
    QString path, path2;
    bool allFiles = false;
    QList<FTPAction> actions;
    bool stopOnError = true;
    bool viaPartFile = false; // FTPQueue::UploadsViaPartFile
    bool freshConnection = false; // the server dropped the last one: do not reuse it
};

// Commands and replies of a socket, the password masked; shared by its successive connections.
class Transcript {
public:
    void append(const QString& line);
    QStringList lines() const;
    void clear();

private:
    mutable std::mutex m_mutex;
    QStringList m_lines;
};

// Owns its worker thread: destroying the engine ends the connection (without goodbye) and joins
// the thread, so the engine must not be destroyed on that thread. Engines still alive when the
// application object goes are stopped and joined then.
class Engine {
public:
    using Post = std::function<void(Event)>;
    static std::shared_ptr<Engine> start(const Settings& settings, Post post,
                                         std::shared_ptr<Transcript> transcript);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    void submit(Job job);
    void abortJob(quint64 jobId); // the running job stops; it reports nothing more
    void abortCurrentAction();    // the running action of a queue fails; the queue goes on
    // Drops waiting jobs, aborts the running one, ends the thread. The part file of an upload it
    // stopped is still removed (within the time-outs), unless hard: the engine goes now.
    void shutdown(bool sendQuit, bool hard = false);
    bool waitFinished(int ms); // true once the thread has ended
    void join();               // shuts down hard unless ended, and joins the thread
    int controlSocket() const { return m_fd.load(); } // -1 while a job runs or when unknown

    // For the libcurl callbacks (defined in the source file).
    struct Request;
    struct Outcome;
    struct PerformState;
    void onLine(PerformState& st, bool incoming, const QByteArray& line);
    bool abortRequested(const PerformState& st) const;
    void emitEvent(Event e);
    // An event that carries no more than texts and a flag (see Event::Kind for what they mean);
    // emitLast marks it as the job's final event.
    void emitEvent(Event::Kind kind, const QString& a = {}, const QString& b = {}, bool f1 = false);
    void emitLast(Event::Kind kind, const QString& a = {}, const QString& b = {}, bool f1 = false);
    void progress(const QString& task, const QString& status);
    // libcurl's sockets go through these, so that a shutdown can cut them.
    int openSocket(int family, int type, int protocol);
    void closeSocket(int fd);

private:
    Engine(const Settings& settings, Post post, std::shared_ptr<Transcript> transcript);
    void run();
    void execute(const Job& job);
    void reportNoHandle();
    void closeConnection(bool sendQuit);
    void cutConnections();

    Outcome perform(const Request& request);
    // Reports a failed perform as the matching event; false when it was an abort (nothing said).
    bool reportFailure(const Outcome& o, bool last, bool duringLogin = false);
    // Reports a failed step and hands back the answer it failed with (the local error, or what
    // broke the connection or kept it silent, if any); always false, so a step can return it.
    bool fail(const Outcome& o, FTPResponse& response, bool last = false);
    // What a connection that was cut or fell silent did, for the user; empty for other failures.
    QString brokenText(const Outcome& o) const;
    bool failLocally(const QString& error, FTPResponse& response);
    // A local file or folder that cannot be written (what: its text, %1 the path) and why: a name
    // the disk refuses is left out in a walk (true), anything else fails.
    bool cannotWrite(const QString& what, const QString& local, const QString& why, bool inWalk,
                     FTPResponse& response);

    // Path handling
    QString resolve(const QString& path) const;
    QByteArray encode(const QString& text) const;
    QString decode(const QByteArray& bytes) const;
    bool safe(const QString& path, Outcome* o) const;
    // Whether a name can go into a transfer's address: libcurl refuses one with a control
    // character there, before anything is sent, and names nothing.
    bool carried(const QString& path, Outcome* o) const;

    // Jobs
    void doLogin();
    void doList(const Job& job);
    void doPwd();
    void doCwd(const Job& job);
    void doRename(const Job& job);
    void doQueue(const Job& job);
    bool runAction(const FTPAction& a, bool stopOnError, FTPResponse& response);

    // Steps of actions; each reports its own events and returns false on failure.
    bool simpleCommands(const QList<QByteArray>& commands, FTPResponse& response, QString* pwd = nullptr,
                        bool last = true);
    bool listFolder(const QString& folder, QList<FTPListItemOriginal>& entries, FTPResponse& response,
                    bool report = true);
    // In a folder's walk (downloadFile with inWalk, downloadTree below the top), a file or folder
    // whose name the local disk refuses is left out and the walk goes on: true, as if it arrived.
    bool downloadFile(const QString& remote, const QString& local, const FTPAction& a, bool inWalk,
                      FTPResponse& response);
    bool uploadFile(const QString& local, const QString& remote, const FTPAction& a, FTPResponse& response);
    // listed: the entries of the remote folder, where the caller has them (a folder's walk).
    bool sendFile(QFile& source, const QString& local, const QString& remote, const FTPAction& a,
                  FTPResponse& response, const QList<FTPListItemOriginal>* listed = nullptr);
    // Where an upload that replaces lands: the file itself, or the file a link names (links followed).
    struct Landing {
        QString path;
        bool exists = false;
        QString mode; // of the file there, as SITE CHMOD takes it; empty when unknown
        QStringList namesBeside;
    };
    bool findLanding(const QString& remote, const QList<FTPListItemOriginal>* listed, Landing& landing,
                     FTPResponse& response);
    // The upload goes to a hidden part file beside its landing, renamed over it once complete.
    bool sendViaPartFile(QFile& source, const QString& local, const QString& remote, const FTPAction& a,
                         const QList<FTPListItemOriginal>* listed, FTPResponse& response);
    // Commands whose outcome is nobody's business but the caller's: no events. With ignoreJobAbort
    // they go on after the job was stopped or the connection closed (a hard stop still ends them).
    bool quietCommands(const QList<QByteArray>& commands, bool ignoreJobAbort = false);
    // leftSize: the bytes sent into the part file; a part file whose removal could not reach the
    // server is then removed at the next login to it.
    void removeQuietly(const QString& remote, qint64 leftSize = -1);
    void removeLeftParts();
    QString serverKey() const;
    // After a refused SITE CHMOD: names the file with its mode before and now, unless they match.
    void noteModeNotKept(const Landing& landing);
    bool downloadTree(const QString& remote, const QString& local, const FTPAction& a, bool stopOnError,
                      int depth, FTPResponse& response);
    bool uploadTree(const QString& local, const QString& remote, const FTPAction& a, bool stopOnError,
                    int depth, FTPResponse& response);
    bool deleteFile(const QString& remote, FTPResponse& response);
    bool deleteTree(const QString& remote, int depth, FTPResponse& response);
    bool jobAborted() const;
    // A local file or folder this queue has written already that the disk takes local for under
    // another spelling (a disk blind to letter case); empty when there is none.
    // *why is set where it cannot be told whether the disk takes local for the earlier one.
    QString writtenAs(const QString& local, QString* why) const;
    void written(const QString& local);
    // An item a folder action passes over and goes on: named at the action's end.
    void leaveOut(const QString& why) { m_leftOut << why; }
    // After a failed item of a folder action: true when the walk stops there, else the item is left out.
    bool stopsWalk(const QString& item, bool stopOnError, const FTPResponse& response);
    // Success events of transfers: the final Transfer figure, then FileComplete / DirectoryComplete.
    void fileDone(const QString& remote, const QString& local, const FTPAction& a, qint64 size, bool upload);
    void directoryDone(const QString& remote, const QString& local, const FTPAction& a, bool upload);

    Settings m_settings;
    Post m_post;
    std::shared_ptr<Transcript> m_transcript;
    void* m_curl = nullptr;
    QString m_cwd = QStringLiteral("/");

    // Current job, for events and aborts
    quint64 m_jobGeneration = 0;
    std::atomic<quint64> m_currentJob{0};
    std::atomic<quint64> m_abortJob{0};
    std::atomic<bool> m_abortAll{false};
    std::atomic<qint64> m_actionSeq{0};
    std::atomic<qint64> m_abortAction{-1};
    std::atomic<int> m_fd{-1};
    std::atomic<bool> m_hardStop{false};
    bool m_clearing = false; // a part file is being removed (under m_socketsMutex)
    bool m_dead = false; // the connection failed for good; the thread ends after this job
    bool m_freshConnection = false;
    bool m_viaPartFile = false; // the running queue's uploads replace via part files
    // What the running queue has written locally, by folder and upper-case name.
    QHash<QString, QStringList> m_written;
    // What the running action has left out, each item with why.
    QStringList m_leftOut;
    // Files of the running action that the server gave another mode than they had, each with
    // its mode before and now.
    QStringList m_modesNotKept;
    // The folders that a run of file uploads of a part-file queue has listed, so that the run lists
    // each folder once; names the run has added since (mode unknown) are kept beside.
    struct ListedFolder {
        QList<FTPListItemOriginal> entries;
        QStringList added;
    };
    QHash<QString, ListedFolder> m_listedFolders;
    QString m_serverFileMode; // what a new file gets on this server, once seen (SITE CHMOD digits)

    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<Job> m_jobs;
    bool m_finished = false;
    std::thread m_thread;
    std::mutex m_socketsMutex;
    std::vector<int> m_sockets;
};

} // namespace ftpinternal
