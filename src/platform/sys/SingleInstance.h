#pragma once
// One running program per preference folder. The first start of a folder holds it until it
// ends; a later start hands its documents to that program over a local socket in the user's
// runtime folder and ends, so two programs never write one preference file over each other.
// Another preference folder (the demo's) is another program.
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& prefsFolder, QObject* parent = nullptr);
    ~SingleInstance() override;

    enum class Outcome {
        Running,    // this start is the folder's program
        HandedOver, // the folder's program took the documents; this start ends
        Failed,     // the folder's program did not take them; error() says why
    };
    // Holds the folder, or hands the documents (made absolute) to the program that holds it.
    // Waits a little when that program is starting or ending.
    Outcome claim(const QStringList& documents);
    QString error() const { return m_error; }
    // This program holds the folder: no other program of it runs (a claim that could not guard
    // the folder runs without holding it).
    bool holdsFolder() const;

    // Takes no more documents (at quit): a start from now on waits until this program has ended.
    void stopListening();

    // Where a folder's program listens; its lock file is beside it.
    static QString socketPath(const QString& prefsFolder);

signals:
    // Another start's documents, absolute paths; empty when it had none.
    void handedOver(const QStringList& documents);

private:
    bool listen();
    bool handOver(const QStringList& documents, int waitMs);
    void readFrom(QLocalSocket* socket);

    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    QString m_error;
};
