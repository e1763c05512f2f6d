#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>
#include <QStringList>

#include <atomic>
#include <memory>

// Downloads package files from the feeds into a folder, one after the other, off the GUI
// thread. Only http and https addresses are fetched; a file is named after the last part of
// the feed's file name, made safe; an answer that is not 2xx, an error or Cancel leaves no
// file behind.
class FeedDownload : public QObject {
    Q_OBJECT
public:
    struct Item {
        QString url;
        QString fileName; // as the feed gives it ("./x.ipk", "sub/x.ipk", "../x.ipk")
    };
    FeedDownload(const QList<Item>& items, const QString& folder, QObject* parent = nullptr);
    ~FeedDownload() override;

    // The file an item goes to in the folder; empty when its name leaves nothing usable.
    static QString targetPath(const QString& folder, const QString& feedFileName);
    // A new hidden file beside target, made empty under a name no item had; empty (errno set) when
    // none could be made.
    // With lockFd, the new file is held locked through *lockFd (-1 where it could not be) until
    // the caller closes it.
    static QString partBeside(const QString& target, int* lockFd = nullptr);
    // Removes the hidden files that downloads of target cut short left beside it (none that a
    // running download holds, and nothing else).
    static void removeLeftParts(const QString& target);
    static bool addressAllowed(const QString& url);

    void start();
    void cancel();
    int count() const { return int(m_items.size()); }

signals:
    // Package index (from 1) of the count, and the file name shown.
    void started(int index, int count, const QString& fileName);
    void progress(qint64 received, qint64 total);
    // One package ended: its file, or the reason it failed.
    void itemDone(int index, bool ok, const QString& pathOrError);
    void finished(int succeeded, const QStringList& errors);

private:
    void runNext();
    QList<Item> m_items;
    QString m_folder;
    int m_next = 0;
    int m_succeeded = 0;
    QStringList m_errors;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    QPointer<QThread> m_worker; // the download running now
};
