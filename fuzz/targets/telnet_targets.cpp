// The destinations a recording move left alone, read from the telnet session's text; and the
// move's command line, whose words the receiver's shell must read back as the names given.
// The input is the session text, a line "----", then a source and a destination (one a line).
#include "../FuzzTarget.h"

#include "receiver/TelnetQueue.h"

namespace {

// The words of a line as a POSIX shell reads quoted text: single quotes keep everything,
// outside them a backslash keeps the next character; blanks and ";" end a word.
QStringList shellWords(const QString& line) {
    QStringList words;
    QString word;
    bool inWord = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == QLatin1Char('\'')) {
            const qsizetype close = line.indexOf(QLatin1Char('\''), i + 1);
            Fuzz::check(close > i, "quotes close", line);
            word += line.mid(i + 1, close - i - 1);
            inWord = true;
            i = close;
        } else if (c == QLatin1Char('\\') && i + 1 < line.size()) {
            word += line.at(++i);
            inWord = true;
        } else if (c == QLatin1Char(' ') || c == QLatin1Char(';')) {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words << word;
    return words;
}

} // namespace

FUZZ_TARGET(telnet_targets) {
    const QList<QByteArray> texts = Fuzz::parts(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), 2);
    const QString session = QString::fromUtf8(texts.at(0));
    for (const QString& target : TelnetQueue::ExistingTargets(session))
        FUZZ_CHECK(!target.contains(QLatin1Char('\n')) && !target.contains(QLatin1Char('\r')), target);

    const QStringList names = QString::fromUtf8(texts.at(1)).split(QLatin1Char('\n'));
    const QString source = names.value(0);
    const QString destination = names.value(1);
    TelnetQueue queue;
    queue.MoveRecording(source, destination, size % 2 == 0, {{source + QStringLiteral(".meta"), destination + QStringLiteral(".meta")}});
    const QString line = queue.myCommands.value(0);
    if (line == TelnetQueue::RefusedCommand())
        return 0;
    FUZZ_CHECK(!line.contains(QLatin1Char('\n')) && !line.contains(QLatin1Char('\r')), line);
    const QStringList words = shellWords(line);
    FUZZ_CHECK(words.value(3) == destination, line); // if [ -e destination
    FUZZ_CHECK(words.contains(source), line);
    // What the session prints for a destination that is there reads back as that destination.
    const QString printed = QStringLiteral("root@box:~# ") + line + QStringLiteral("\r\n<exists> ") + destination +
                            QStringLiteral("\r\nroot@box:~# ");
    FUZZ_CHECK(TelnetQueue::ExistingTargets(printed) == QStringList{destination}, printed);
    return 0;
}
