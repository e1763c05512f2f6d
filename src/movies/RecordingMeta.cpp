/*
 * Keeps a meta file as raw byte lines and decodes them to text on reading, so that bytes which are
 * not valid UTF-8 survive as long as their line is not edited.
 */
#include "movies/RecordingMeta.h"

#include <QStringList>

RecordingMeta RecordingMeta::fromBytes(const QByteArray& bytes) {
    RecordingMeta m;
    m.lines = bytes.split('\n');
    return m;
}

RecordingMeta RecordingMeta::madeUp(const QString& title, qint64 unixTime) {
    RecordingMeta m;
    m.lines = {QByteArrayLiteral("  "), title.toUtf8(), QByteArray(), QByteArray::number(unixTime)};
    return m;
}

QByteArray RecordingMeta::toBytes() const {
    return lines.join('\n');
}

// Lines are compared by position and as decoded text. After a line is inserted, those below it
// meet different old lines and are encoded as UTF-8 unless their texts happen to agree.
QByteArray RecordingMeta::merge(const QByteArray& original, const QString& editedText) {
    const QList<QByteArray> old = original.split('\n');
    const QStringList edited = editedText.split(QLatin1Char('\n'));
    QList<QByteArray> out;
    out.reserve(edited.size());
    for (int i = 0; i < edited.size(); ++i) {
        if (i < old.size() && QString::fromUtf8(old.at(i)) == edited.at(i))
            out.append(old.at(i));
        else
            out.append(edited.at(i).toUtf8());
    }
    return out.join('\n');
}

QString RecordingMeta::line(int i) const {
    return i >= 0 && i < lines.size() ? QString::fromUtf8(lines.at(i)) : QString();
}

void RecordingMeta::setLine(int i, const QString& text) {
    if (i < 0)
        return;
    while (lines.size() <= i)
        lines.append(QByteArray());
    if (QString::fromUtf8(lines.at(i)) != text)
        lines[i] = text.toUtf8();
}

QString RecordingMeta::text() const {
    QStringList out;
    for (const QByteArray& l : lines)
        out << QString::fromUtf8(l);
    return out.join(QLatin1Char('\n'));
}

// One or two lines become four, three become four, and four become five.
void RecordingMeta::prepareForDialog() {
    if (lines.size() >= 5)
        return;
    // Three or four lines get one more; shorter texts also get the lines up to the time.
    if (lines.size() >= 3)
        lines.append(QByteArray());
    while (lines.size() < 4)
        lines.append(QByteArray());
}

qint64 RecordingMeta::unixTime() const {
    return leadingNumber(line(3));
}

qint64 RecordingMeta::leadingNumber(const QString& text) {
    const QString t = text.trimmed();
    qsizetype end = 0;
    if (end < t.size() && (t.at(0) == QLatin1Char('-') || t.at(0) == QLatin1Char('+')))
        ++end;
    const qsizetype digits = end;
    // isDigit also accepts digits of other scripts, hence the ASCII bound. A number too large for
    // qint64 gives 0.
    while (end < t.size() && t.at(end).isDigit() && t.at(end).unicode() < 0x80)
        ++end;
    if (end == digits)
        return 0;
    return t.left(end).toLongLong();
}
