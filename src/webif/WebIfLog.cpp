#include "webif/WebIfLog.h"

#include "platform/sys/OwnedThreads.h"
#include "platform/sys/PathBytes.h"
#include "core/GlobalsFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QThreadPool>

namespace WebIfLog {

QString cell(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c == QChar(0x2028) || c == QChar(0x2029))
            c = QLatin1Char(' ');
    }
    return out;
}

QList<Row> parse(const QByteArray& bytes) {
    QList<Row> rows;
    if (bytes.isEmpty())
        return rows;
    const QString text = QString::fromUtf8(bytes);
    for (const QString& line : text.split(QLatin1Char('\r'))) {
        const QStringList parts = line.split(QChar(0));
        rows.append({parts.value(0), parts.value(1), parts.value(2)});
    }
    return rows;
}

QByteArray join(const QList<Row>& rows, QChar separator) {
    QStringList lines;
    for (const Row& r : rows)
        lines << r.value(0) + separator + r.value(1) + separator + r.value(2);
    return lines.join(QLatin1Char('\r')).toUtf8();
}

QString filePath() {
    return Globals::Veltrano_Folder() + QLatin1Char('/') + QLatin1String(kFileName);
}

QMutex& fileLock() {
    static QMutex lock;
    return lock;
}

bool writePrivate(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    return PathBytes::writeFile(path, bytes, nullptr, PathBytes::Access::Private);
}

bool writeCopy(const QString& path, const QByteArray& bytes) {
    return PathBytes::writeFile(path, bytes, nullptr, PathBytes::Access::PrivateIfNew);
}

namespace {
// One writer at a time, in the order the rows came.
QThreadPool& writer() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(1);
        p->setExpiryTimeout(5000);
        // Rows still being written are written before the program ends.
        OwnedThreads::atEnd([p] { p->waitForDone(); });
        return p;
    }();
    return *pool;
}
} // namespace

void appendToFile(const QList<Row>& rows) {
    const QString path = filePath();
    writer().start([rows, path] {
        QMutexLocker lock(&fileLock());
        // What took the log's name, or a log that cannot be read, is left as it is: the rows are
        // lost as ones that cannot be written.
        // Read without waiting (a FIFO under its name would hold the writer for ever); a log that
        // cannot be read whole is not written over.
        const std::optional<QByteArray> bytes = PathBytes::readIfThere(path);
        if (!bytes)
            return;
        QList<Row> all = parse(*bytes);
        all += rows;
        if (all.size() > kMaxRows)
            all.remove(0, all.size() - kMaxRows);
        writePrivate(path, join(all, QChar(0)));
    });
}

void waitForFile() {
    writer().waitForDone();
}

} // namespace WebIfLog
