#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class Shell;

// This computer's NFS exports (exports(5)) as the NFS mount window needs them: reading the
// exports file (readable without rights), building export lines that give one receiver, and
// only it, access, and replacing the file. Replacing needs root, so it runs through pkexec or
// sudo, and only after the user agreed; the NFS server then re-reads it with "exportfs -ra".
namespace NfsExports {

// One line of the exports file with the folder it exports.
struct Entry {
    QString line;
    QString path;
};

// "/etc/exports".
QString ExportsFile();
// Every line of the text that is not blank, in order (comments included, so that writing
// the rows back keeps them).
QList<Entry> Parse(const QString& text);
// The exported folder of a line: its first field, double quotes and octal escapes undone.
QString ExportPath(const QString& line);
// The line that exports path to client only, read-write, every access mapped to the given
// user and group (the receiver works as root; it gets this user's rights, not root's).
QString ExportLine(const QString& path, const QString& client, uint uid, uint gid);
// A receiver address usable as an export client (host name, IPv4 or IPv6 address).
bool ValidClient(const QString& client);
// Lines joined by LF, no line end after the last.
QString ExportsText(const QStringList& lines);
// The program that gives root rights here: nothing when the program runs as root, else
// pkexec or "sudo -n" when found. Empty answer with ok false: none available.
QStringList ElevationCommand(bool* ok);

// Replaces the exports file with a prepared file and makes the NFS server take it, then asks
// showmount which folders the server exports. Ends in finished(): ok false with the reason
// when a step failed; ok true with a warning text when the server does not list a folder.
class Writer : public QObject {
    Q_OBJECT
public:
    struct Config {
        QString target = ExportsFile();
        bool autoElevate = true; // ElevationCommand(); otherwise `elevate` as given
        QStringList elevate;
        QString copyProgram = QStringLiteral("cp");
        QString exportfsProgram = QStringLiteral("exportfs");
        QString showmountProgram = QStringLiteral("showmount");
        QString showmountHost = QStringLiteral("127.0.0.1");
    };

    explicit Writer(QObject* parent = nullptr);
    ~Writer() override;
    Config config;

    // Why the exports cannot be replaced here (no pkexec/sudo, no exportfs); empty when they can.
    QString CannotRunReason() const;
    // Starts the steps; expected lists the folders the server should export afterwards.
    void start(const QString& preparedFile, const QStringList& expected);
    bool isRunning() const { return m_step != 0; }

signals:
    void finished(bool ok, const QString& message);

private:
    void run(const QStringList& command);
    void stepDone(int exitCode);
    void fail(const QString& message);
    QString program(const QString& name) const;

    Shell* m_shell;
    int m_step = 0;
    QString m_prepared;
    QStringList m_expected;
    QStringList m_elevate;
};

} // namespace NfsExports
