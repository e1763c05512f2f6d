/*
 * Builds the movie list's export formats as UTF-8 bytes in memory; write() then puts such bytes on
 * disk.
 */
#include "movies/MovieListFiles.h"

#include <QSaveFile>

#include <algorithm>

namespace MovieListFiles {

QByteArray textList(const QStringList& titles) {
    QStringList sorted = titles;
    // Titles that differ only in case are ordered by character code, which makes the result
    // independent of the input order: "News" comes before "news".
    std::stable_sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    QString text;
    for (int i = 0; i < sorted.size(); ++i) {
        // Sorting has made equal titles neighbours, so comparing with the previous one is enough.
        // Of "News" and "news" only "News" is written.
        if (i == 0 || sorted[i].compare(sorted[i - 1], Qt::CaseInsensitive) != 0)
            text += sorted[i] + QLatin1Char('\n');
    }
    return text.toUtf8();
}

QByteArray vlcPlaylist(const QList<Entry>& entries) {
    QString text = QStringLiteral("#EXTM3U\n");
    for (const Entry& e : entries) {
        QString title = e.title;
        // In an #EXTINF line a comma parts the length from the title, so the title's own commas
        // go. "A-B, C" becomes "A—B C".
        title.replace(QLatin1Char('-'), QChar(0x2014));
        title.remove(QLatin1Char(','));
        // A line break in a title would start a line of its own in the list.
        title.replace(QLatin1Char('\r'), QLatin1Char(' '));
        title.replace(QLatin1Char('\n'), QLatin1Char(' '));
        text += QStringLiteral("#EXTINF:-1, ") + title + QLatin1Char('\n') + e.address + QLatin1Char('\n');
    }
    return text.toUtf8();
}

QByteArray player3DPlaylist(const QList<Entry>& entries) {
    QString text;
    for (int i = 0; i < entries.size(); ++i) {
        text += entries[i].title + QChar(0) + entries[i].address;
        if (i + 1 < entries.size())
            text += QLatin1Char('\n');
    }
    return text.toUtf8();
}

bool write(const QString& path, const QByteArray& data, QString* error) {
    QSaveFile file(path);
    // Only commit() replaces the target; if an earlier step fails, the old file stays.
    if (file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

} // namespace MovieListFiles
