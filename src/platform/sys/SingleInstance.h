#pragma once
// One running program per preference folder. The first start of a folder holds it until it
// ends: a lock on the folder itself and on a file in it, whatever the environment of each start
// says of runtime or temp folders. A file can be replaced under its name, the folder cannot: a
// start that finds the folder held never runs beside its program, whatever file has the name
// meanwhile. A later start hands its documents to that program over the local socket the lock
// file names (in the runtime folder of the program that holds it) and ends, so two programs
// never write one preference file over each other. Another preference folder (the demo's) is
// another program. A start that cannot hand its documents over (the program runs on another
// computer with the folder, cannot take them, or does not answer: stopped, as Ctrl+Z stops it,
// or busy on its GUI thread for longer than a program that ends may take) says who holds the
// folder, and where, and which documents it did not open; a program that answers later never
// opens them. A holder whose lock file was replaced under its name (also by a FIFO, a socket or a
// device, which no start or holder opens), emptied, or written over is still found by its socket,
// and writes its record again under the name at its next look; one whose socket was removed, or
// replaced by a socket nobody listens on, listens there again then.
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>

class QLocalSocket;
class QSocketNotifier;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& prefsFolder, QObject* parent = nullptr);
    ~SingleInstance() override;

    enum class Outcome {
        Running,    // this start is the folder's program
        HandedOver, // the folder's program took the documents; this start ends
        Failed,     // the folder's program did not take them; error() says why
        Cancelled,  // cancel() ended the wait; error() names what was not opened
    };
    // Holds the folder, or hands the documents (made absolute) to the program that holds it.
    // Waits a little when that program is starting or ending, and while it runs but is busy (its
    // process is seen running, not stopped). A lock file that is a link, no regular file (never
    // opened: a FIFO's open would not return), or one this user cannot open, is refused, unless the
    // folder's program is found where this start would listen itself. The holder's socket is tried
    // whatever host name its record gives: the computer may have been renamed, or this start runs
    // in a container. A record that leads nowhere, or to another folder's program, is read again
    // until it has stood longer than a look of the holder's (which writes its own record again);
    // meanwhile the holder is tried where this start would listen itself.
    // take(), then nameItself() where this start holds the folder.
    Outcome claim(const QStringList& documents);
    // claim() without naming this program: it holds the folder, and a start waits until
    // nameItself(). Makes no object of Qt's, so it may run on another thread while the object's own
    // shows that the start waits.
    Outcome take(const QStringList& documents);
    // Listens for the documents of later starts and names this program in the lock file; on the
    // object's own thread, after take() answered Running.
    void nameItself();
    // Ends the waits of a take() under way (from any thread): it withdraws what it offered, and
    // answers Cancelled unless the documents were handed over already.
    void cancel();
    QString error() const { return m_error; }
    // This program holds the folder: no other program of it runs (a claim that could not guard
    // the folder runs without holding it).
    bool holdsFolder() const;
    // After a claim that failed for the folder's program on this computer, which did not take the
    // documents (stopped, or busy, starting or ending for longer than a start waits): whether it
    // has gone since and nothing holds the folder now, so that a start told why may run after all.
    // A look that does not wait.
    bool holderGone() const;

    // Takes no more documents (at quit): a start from now on waits until this program has ended.
    void stopListening();

    // What has the holder look at its socket and its lock file time after time (look runs on its
    // thread), from nameItself() on: the program's own looks every second; a test puts its own, to
    // have the holder look when it says.
    using Looks = std::function<void(QObject* holder, const std::function<void()>& look)>;
    static Looks& looks();

    // The file in the folder that its program holds locked for as long as it runs, and which
    // names the program's socket, computer, process and user. The system lets go of the lock
    // when the program ends, however it ends; the program removes the file as it ends, and one
    // that a killed program left is taken by the next start.
    static QString lockPath(const QString& prefsFolder);
    // Where a program of the folder listens when it is started in this environment.
    static QString socketPath(const QString& prefsFolder);
    // The state letter of the process in /proc/PID/stat ('R', 'S', 'T' when stopped, ...), or 0
    // where it cannot be read (no such process, or none that this system shows).
    static char processState(qint64 pid);

signals:
    // Another start's documents, absolute paths; empty when it had none. Only documents of a
    // start that still waited for the answer.
    void handedOver(const QStringList& documents);
    // During claim() (on its thread): the folder's program runs but does not answer yet, or
    // does not name itself yet, and this start waits for it; the text says who it is and why
    // the start waits; again only where that changes.
    void waiting(const QString& text);

private:
    // Listens at m_socket, where nothing has the name or a socket that nobody listens on (which is
    // removed); never where another program listens.
    bool listen();
    // Whether the name m_socket still leads to the socket this program listens on.
    bool socketNamed() const;
    // Takes the connections waiting on the socket.
    void acceptConnections();
    // Closes the socket, and removes its name where it still leads to it.
    void closeListener();
    // The holder's look: at its socket, then at its lock file.
    void look();
    // Listens again where the socket's name no longer leads to this program's socket (removed,
    // replaced), and names a socket in the record only while it listens.
    void keepListening();
    enum class Handed {
        Taken,       // the holder has them
        Unreachable, // nothing listens on the socket
        Silent,      // it listens but does not answer (stopped, or not seen); the offer is withdrawn
        Busy,        // it runs but did not answer for as long as a start waits; withdrawn
        Gone,        // the holder went away meanwhile, or is going (a zombie, dying): it was ending
        Cancelled,   // cancel() came first; the offer is withdrawn
    };
    // waiting is called once the start waits for a holder that runs but is busy, with its process;
    // peer, where given, is set to the holder's process (0 where this system does not show it).
    Handed handOver(const QString& socket, const QStringList& documents,
                    const std::function<void(qint64)>& waiting, qint64* peer);
    // The outcome of a hand-over to a program of the folder that listens at one of sockets (this
    // user's own), tried in turn, where its lock file does not lead to it (replaced under its name,
    // emptied, written over). None where none listens there.
    std::optional<Outcome> toHolderAt(const QStringList& sockets, const QStringList& documents);
    // Whether socket is where a program of this folder listens, in whatever runtime folder.
    bool isFoldersSocket(const QString& socket) const;
    // The holder's look at its lock file: where the name leads to another file, or the file holds
    // anything but this program's record, the record is written again under the name.
    void keepRecord();
    // m_record whole under the name of the lock file, which m_lock has now.
    void writeRecord(const QByteArray& lockFile);
    void readFrom(QLocalSocket* socket);
    enum class Woken { Ready, TimedOut, Cancelled };
    // Waits until fd (none where negative) is ready for events, for at most ms, or until cancel().
    Woken waitFor(int fd, short events, qint64 ms) const;
    // Tells that the start waits, and for whom, where it has not said so yet.
    void tellWaiting(const QString& text);
    Outcome cancelled(const QStringList& documents);

    QString m_folder;
    int m_lock = -1;
    int m_folderLock = -1; // the folder itself, held with m_lock
    std::atomic<bool> m_cancelled = false;
    int m_cancelPipe[2] = {-1, -1};
    QString m_toldWaiting; // what the claim under way said of its wait

    QString m_socket;                              // where this program listens; empty where it cannot at all
    int m_listenFd = -1;                           // listening there, unless negative
    quint64 m_socketDevice = 0, m_socketInode = 0; // of the file the socket was bound to
    QSocketNotifier* m_listenNotifier = nullptr;
    bool m_named = false; // nameItself() ran
    QByteArray m_record;  // what the lock file says of this program; empty once it names it no more
    // Offers answered, each waiting for its start's confirmation.
    QHash<QLocalSocket*, QStringList> m_offers;
    QString m_error;
    bool m_unanswered = false; // the claim failed for a holder that did not take the documents
};
