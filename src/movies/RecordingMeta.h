#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// A recording's ".meta" file on an Enigma2 receiver: lines split at LF alone (a CR stays in
// its line): 0 service reference, 1 title, 2 a second text, 3 the recording time in Unix
// seconds, 4 the tags joined by "+", and whatever the receiver keeps after them. Lines are
// kept as bytes, so a line nobody edits goes back exactly as it came. No widget in here.
class RecordingMeta {
public:
    QList<QByteArray> lines;

    static RecordingMeta fromBytes(const QByteArray& bytes);
    // For a recording without a meta file: "  ", the title, an empty line and the time.
    static RecordingMeta madeUp(const QString& title, qint64 unixTime);

    QByteArray toBytes() const;
    // The edited text (lines joined by LF) over the original bytes: every line whose text did
    // not change keeps its bytes.
    static QByteArray merge(const QByteArray& original, const QString& editedText);

    QString line(int i) const;
    void setLine(int i, const QString& text);
    QString text() const;

    // The dialog's reading: at least four lines (the time line read as 0 when missing), and
    // a tags line only when the file had five or more; without one an empty line is added.
    void prepareForDialog();
    bool hasTagsLine() const { return lines.size() >= 5; }

    // The leading number of the time line (0 when it starts with none).
    qint64 unixTime() const;
    void setUnixTime(qint32 seconds) { setLine(3, QString::number(seconds)); }
    // Tags with blanks in place of "+", and back.
    QString tags() const { return line(4).replace(QLatin1Char('+'), QLatin1Char(' ')); }
    void setTags(const QString& shown) { setLine(4, QString(shown).replace(QLatin1Char(' '), QLatin1Char('+'))); }

    // The leading whole number of a text ("12abc" 12, "abc" 0, "-5" -5).
    static qint64 leadingNumber(const QString& text);
};
