// The destinations a recording move left alone, read from the telnet session's text; and the
// move's command line, whose words the receiver's shell must read back as the names given, from
// the lines the program types for it.
// The input is the session text, a line "----", then a source and a destination (one a line).
#include "../FuzzTarget.h"

#include "platform/sys/PathBytes.h"
#include "receiver/TelnetQueue.h"
#include "receiver/TelnetSocketQNL.h"

namespace {

// The words of typed lines as a POSIX shell reads them, for just what the command builders write:
// blanks, operators (";", "&&", ...; each run a word of its own), backslash escapes and
// backslash-newline joins, single quotes, double quotes with their escapes, and "$(printf '\ooo')"
// pieces. A line break that does not join two lines, or anything else, is an error.
QList<QByteArray> shellWords(const QString& text, QString* error) {
    QList<QByteArray> words;
    QByteArray word;
    bool inWord = false;
    const qsizetype n = text.size();
    const auto literal = [&](qsizetype* i) {
        const qsizetype width = text.at(*i).isHighSurrogate() && *i + 1 < n ? 2 : 1;
        word += PathBytes::encode(text.mid(*i, width));
        *i += width;
    };
    const auto fail = [&](const QString& why, qsizetype i) {
        *error = why + QStringLiteral(" at ") + QString::number(i);
        return QList<QByteArray>();
    };
    // "$(printf '...')" at text[*i]: its bytes into the word.
    const auto printfPiece = [&](qsizetype* i) {
        static const QString kOpen = QStringLiteral("$(printf '");
        if (!QStringView(text).mid(*i).startsWith(kOpen))
            return false;
        qsizetype j = *i + kOpen.size();
        while (j < n && text.at(j) != QLatin1Char('\'')) {
            if (text.at(j) == QLatin1Char('%'))
                return false;
            if (text.at(j) != QLatin1Char('\\')) {
                literal(&j);
                continue;
            }
            int value = 0;
            qsizetype k = j + 1;
            for (; k < n && k < j + 4 && text.at(k) >= QLatin1Char('0') && text.at(k) <= QLatin1Char('7');
                 ++k)
                value = value * 8 + (text.at(k).unicode() - '0');
            if (k == j + 1 || value > 0xFF)
                return false;
            word += char(value);
            j = k;
        }
        if (!QStringView(text).mid(j).startsWith(QLatin1String("')")))
            return false;
        *i = j + 2;
        return true;
    };
    const auto endWord = [&] {
        if (inWord)
            words << word;
        word.clear();
        inWord = false;
    };
    for (qsizetype i = 0; i < n;) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n')) {
            i += 2;
            continue;
        }
        if (c == QLatin1Char('\n'))
            return fail(QStringLiteral("a line break that joins nothing"), i);
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            endWord();
            ++i;
            continue;
        }
        if (QStringLiteral(";&|<>()").contains(c)) {
            endWord();
            while (i < n && QStringLiteral(";&|<>()").contains(text.at(i)))
                word += char(text.at(i++).unicode());
            inWord = true;
            endWord();
            continue;
        }
        inWord = true;
        if (c == QLatin1Char('\\')) {
            if (i + 1 >= n)
                return fail(QStringLiteral("a backslash at the end"), i);
            ++i;
            literal(&i);
        } else if (c == QLatin1Char('\'')) {
            const qsizetype close = text.indexOf(QLatin1Char('\''), i + 1);
            if (close < 0)
                return fail(QStringLiteral("an open single quote"), i);
            if (text.mid(i + 1, close - i - 1).contains(QLatin1Char('\n')))
                return fail(QStringLiteral("a line break in single quotes"), i);
            for (qsizetype j = i + 1; j < close;)
                literal(&j);
            i = close + 1;
        } else if (c == QLatin1Char('"')) {
            ++i;
            for (;;) {
                if (i >= n)
                    return fail(QStringLiteral("an open double quote"), i);
                const QChar d = text.at(i);
                if (d == QLatin1Char('"')) {
                    ++i;
                    break;
                }
                if (d == QLatin1Char('\\') && i + 1 < n) {
                    const QChar e = text.at(i + 1);
                    if (e == QLatin1Char('\n')) {
                        i += 2;
                    } else if (QStringLiteral("$`\"\\").contains(e)) {
                        ++i;
                        literal(&i);
                    } else {
                        literal(&i);
                    }
                } else if (d == QLatin1Char('$')) {
                    if (!printfPiece(&i))
                        return fail(QStringLiteral("a \"$\" this reader does not follow"), i);
                } else if (d == QLatin1Char('`')) {
                    return fail(QStringLiteral("a command substitution"), i);
                } else if (d == QLatin1Char('\n')) {
                    return fail(QStringLiteral("a line break in double quotes"), i);
                } else {
                    literal(&i);
                }
            }
        } else if (c == QLatin1Char('$')) {
            if (!printfPiece(&i))
                return fail(QStringLiteral("a \"$\" this reader does not follow"), i);
        } else if (c == QLatin1Char('`')) {
            return fail(QStringLiteral("a command substitution"), i);
        } else {
            literal(&i);
        }
    }
    endWord();
    return words;
}

} // namespace

FUZZ_TARGET(telnet_targets) {
    const QList<QByteArray> texts =
        Fuzz::parts(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), 2);
    const QString session = QString::fromUtf8(texts.at(0));
    for (const QString& target : TelnetQueue::ExistingTargets(session))
        FUZZ_CHECK(!target.contains(QLatin1Char('\n')) && !target.contains(QLatin1Char('\r')), target);

    // Names as the receiver's disk holds them: bytes that are no UTF-8 are names' own bytes too.
    const QStringList names = PathBytes::decode(texts.at(1)).split(QLatin1Char('\n'));
    const QString source = names.value(0);
    const QString destination = names.value(1);
    TelnetQueue queue;
    queue.MoveRecording(source, destination, size % 2 == 0,
                        {{source + QStringLiteral(".meta"), destination + QStringLiteral(".meta")}});
    const QString line = queue.myCommands.value(0);
    if (line == TelnetQueue::RefusedCommand())
        return 0;
    FUZZ_CHECK(!line.contains(QLatin1Char('\n')) && !line.contains(QLatin1Char('\r')), line);
    // The words as the receiver's shell reads the lines typed for the command, cut for its line
    // editor and cut as short as they go.
    QList<QByteArray> whole;
    for (const qsizetype maxBytes : {TelnetSocketQNL::kTypedLineBytes, qsizetype(24)}) {
        const QStringList lines = TelnetSocketQNL::TypedLines(line, maxBytes);
        for (const QString& typed : lines)
            FUZZ_CHECK(PathBytes::encode(typed).size() <= maxBytes, typed);
        const QString typed = lines.join(QLatin1Char('\n'));
        QString error;
        const QList<QByteArray> words = shellWords(typed, &error);
        FUZZ_CHECK(error.isEmpty(), error + QLatin1Char('\n') + typed);
        FUZZ_CHECK(words.value(3) == PathBytes::encode(destination), typed); // if [ -e destination
        FUZZ_CHECK(words.contains(PathBytes::encode(source)), typed);
        if (whole.isEmpty())
            whole = words;
        FUZZ_CHECK(words == whole, typed);
    }
    // What the session prints for a destination that is there reads back as that destination.
    const QString printed = QStringLiteral("root@box:~# ") + line + QStringLiteral("\r\n<exists> ") +
                            destination + QStringLiteral("\r\nroot@box:~# ");
    FUZZ_CHECK(TelnetQueue::ExistingTargets(printed) == QStringList{destination}, printed);
    return 0;
}
