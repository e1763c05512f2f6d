/*
 * Turns the receiver's answer into text, the text into a list of tags, and the list back into
 * bytes.
 */
#include "movies/tools/MovieTagFile.h"

#include "core/GlobalsFiles.h"

namespace MovieTagFile {

QStringList parse(const QString& text) {
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList tags;
    for (const QString& line : t.split(QLatin1Char('\n'))) {
        const QString tag = line.trimmed();
        if (!tag.isEmpty())
            tags << tag;
    }
    return tags;
}

QByteArray compose(const QStringList& tags) {
    return tags.join(QLatin1Char('\n')).toUtf8();
}

// An empty string means there are no tags yet, nullopt that the list is unknown. Callers have to
// test the optional itself, or they could overwrite a list they failed to read.
std::optional<QString> fromAnswer(int status, const QByteArray& data) {
    if (status == 200) {
        const QString text = QString::fromUtf8(data);
        // Some firmware answers a missing file with a message naming it, under 200: no tags yet.
        if (text.contains(Globals::MovieTagsPath()))
            return QString();
        return text;
    }
    if (status == 404)
        return QString();
    return std::nullopt;
}


} // namespace MovieTagFile
