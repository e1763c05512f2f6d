#include "core/GlobalsStrings.h"

#include "core/GlobalsFiles.h"
#include "platform/sys/PathBytes.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QRandomGenerator>

namespace Globals {

qsizetype CountFields(const QString& text, const QString& separator) {
    if (text.isEmpty())
        return 0;
    if (separator.isEmpty())
        return 1;
    return text.count(separator, Qt::CaseInsensitive) + 1;
}

QString NthField(const QString& text, const QString& separator, qsizetype n) {
    if (n < 1 || text.isEmpty())
        return QString();
    if (separator.isEmpty())
        return n == 1 ? text : QString();
    qsizetype start = 0;
    for (qsizetype i = 1; i < n; ++i) {
        const qsizetype p = text.indexOf(separator, start, Qt::CaseInsensitive);
        if (p < 0)
            return QString();
        start = p + separator.size();
    }
    const qsizetype end = text.indexOf(separator, start, Qt::CaseInsensitive);
    return end < 0 ? text.mid(start) : text.mid(start, end - start);
}

double Val(const QString& text) {
    const QString s = text.trimmed();
    qsizetype i = 0;
    const qsizetype n = s.size();
    auto digit = [&](qsizetype k) { return k < n && s.at(k).isDigit() && s.at(k).unicode() < 128; };
    if (i < n && (s.at(i) == QLatin1Char('-') || s.at(i) == QLatin1Char('+')))
        ++i;
    const qsizetype numberStart = i;
    while (digit(i))
        ++i;
    if (i < n && s.at(i) == QLatin1Char('.')) {
        ++i;
        while (digit(i))
            ++i;
    }
    if (i == numberStart || (i == numberStart + 1 && s.at(numberStart) == QLatin1Char('.')))
        return 0.0;
    if (i < n && (s.at(i) == QLatin1Char('e') || s.at(i) == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        if (j < n && (s.at(j) == QLatin1Char('-') || s.at(j) == QLatin1Char('+')))
            ++j;
        if (digit(j)) {
            while (digit(j))
                ++j;
            i = j;
        }
    }
    bool ok = false;
    const double v = s.left(i).toDouble(&ok);
    return ok ? v : 0.0;
}

qint32 ValInt32(const QString& text) {
    const double v = Val(text);
    if (!(v == v) || v >= 2147483647.0 || v <= -2147483648.0)
        return 0;
    return qint32(v);
}

QString Remove(const QString& text, const QString& part) {
    if (part.isEmpty())
        return text;
    const qsizetype p = text.indexOf(part, 0, Qt::CaseInsensitive);
    if (p < 0)
        return text;
    QString s = text;
    return s.remove(p, part.size());
}

QString RemoveAll(const QString& text, const QString& part) {
    if (part.isEmpty())
        return text;
    QString s = text;
    return s.remove(part, Qt::CaseInsensitive);
}

void RemoveChar(QString& text, const QString& part) {
    text = RemoveAll(text, part);
}

QString RemoveMultibleSpaces(const QString& text) {
    QString s = text;
    while (s.contains(QStringLiteral("  ")))
        s.replace(QStringLiteral("  "), QStringLiteral(" "));
    return s;
}

QString ReplaceText(const QString& text, qsizetype position, const QString& newText) {
    const qsizetype pos = std::max<qsizetype>(position, 1);
    const qsizetype restFrom = pos - 1 + newText.size();
    QString out = text.left(pos - 1) + newText;
    if (restFrom < text.size())
        out += text.mid(restFrom);
    return out;
}

QString NthFieldReplace(const QString& text, const QString& separator, qsizetype n, const QString& value) {
    const qsizetype count = CountFields(text, separator);
    if (n < 1 || n > count)
        return text;
    QString out;
    for (qsizetype i = 1; i <= count; ++i) {
        out += i == n ? value : NthField(text, separator, i);
        if (i < count)
            out += separator;
    }
    return out;
}

QString RemoveLastNthField(const QString& text, const QString& separator, bool dropTrailingSeparator) {
    const qsizetype count = CountFields(text, separator);
    QString out;
    for (qsizetype i = 1; i < count; ++i)
        out += NthField(text, separator, i) + separator;
    if (dropTrailingSeparator)
        out.chop(separator.size());
    return out;
}

QString RemoveFirstPart(const QString& text, const QString& separator, qsizetype n) {
    qsizetype pos = 0; // 0-based search position
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype p = separator.isEmpty() ? -1 : text.indexOf(separator, pos, Qt::CaseInsensitive);
        // A failed search goes back to the first character.
        pos = p < 0 ? 0 : p + 1;
    }
    return text.mid(pos);
}

QString FileNameSave(const QString& text) {
    QString s = text;
    s.remove(QLatin1Char(':'));
    s.replace(QStringLiteral("&amp;"), QStringLiteral("+"), Qt::CaseInsensitive);
    return SafeFileName(s);
}

QString getSuffix(const QString& fileName) {
    const qsizetype p = fileName.lastIndexOf(QLatin1Char('.'));
    if (p < 0)
        return QString();
    return fileName.mid(p);
}

QString Suffix(const QString& fileName, bool withDot) {
    const QString s = getSuffix(fileName);
    return withDot ? s : s.mid(1);
}

QString Suffix(const QFileInfo& item) {
    return getSuffix(item.fileName());
}

QString RemoveSuffix(const QString& text, const QString& separator) {
    if (CountFields(text, separator) < 2)
        return text;
    const QString last = NthField(text, separator, CountFields(text, separator));
    return text.left(text.size() - last.size() - 1);
}

QString ReplaceSuffix(const QString& fileName, const QString& newSuffix) {
    return RemoveSuffix(fileName, QStringLiteral(".")) + newSuffix;
}

bool Contains(const QString& text, const QString& part) {
    return text.contains(part, Qt::CaseInsensitive);
}

bool BeginWith(const QString& text, const QString& prefix) {
    return text.startsWith(prefix, Qt::CaseInsensitive);
}

bool Equals(const QString& text, const QString& other) {
    return text.compare(other, Qt::CaseSensitive) == 0;
}

bool StringCompare(const QString& text, const QString& other) {
    return Equals(text, other);
}

QString BooleanToString(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

bool StringToBoolean(const QString& text) {
    return text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

QString AsString(qint32 number) {
    return QString::number(number);
}

QString AsString(double number) {
    return QString::number(number, 'g', QLocale::FloatingPointShortest);
}

QString QuotedString(const QString& text, bool single) {
    const QChar q = single ? QLatin1Char('\'') : QLatin1Char('"');
    return q + text + q;
}

namespace {
// The byte text[i] stands for when the shell has to make it itself (see ShellQuoted), else -1.
int typedAsOctal(const QString& text, qsizetype i) {
    const char16_t c = text.at(i).unicode();
    if (c == u'\n' || c == u'\r' || c == 0)
        return -1;
    if (c < 0x20 || c == 0x7F)
        return int(c);
    if (PathBytes::isKeptByteAt(text, i))
        return int(c - 0xDC00);
    return -1;
}

// "$(printf '\ooo...')" for the run of such bytes at text[*i]; *i ends after the run.
QString printfRun(const QString& text, qsizetype* i) {
    QString out = QStringLiteral("$(printf '");
    for (int b; *i < text.size() && (b = typedAsOctal(text, *i)) >= 0; ++*i)
        out += QLatin1Char('\\') + QString::number(b, 8).rightJustified(3, QLatin1Char('0'));
    return out + QStringLiteral("')");
}
} // namespace

QString ShellQuoted(const QString& text) {
    QString out = QStringLiteral("'");
    for (qsizetype i = 0; i < text.size();) {
        if (typedAsOctal(text, i) >= 0) {
            out += QStringLiteral("'\"") + printfRun(text, &i) + QStringLiteral("\"'");
            continue;
        }
        if (text.at(i) == QLatin1Char('\''))
            out += QStringLiteral("'\\''");
        else
            out += text.at(i);
        ++i;
    }
    return out + QLatin1Char('\'');
}

QString ShellDoubleQuoted(const QString& text) {
    QString out = QStringLiteral("\"");
    for (qsizetype i = 0; i < text.size();) {
        if (typedAsOctal(text, i) >= 0) {
            out += printfRun(text, &i);
            continue;
        }
        const QChar c = text.at(i);
        if (c == QLatin1Char('"') || c == QLatin1Char('\\') || c == QLatin1Char('$') || c == QLatin1Char('`'))
            out += QLatin1Char('\\');
        out += c;
        ++i;
    }
    return out + QLatin1Char('"');
}

qsizetype ControlCharacterAt(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text.at(i).unicode() < 0x20 || text.at(i).unicode() == 0x7F)
            return i;
    return -1;
}

QString ControlCharacterName(QChar c) {
    const char16_t u = c.unicode();
    QString name;
    switch (u) {
    case 0x00:
        name = QStringLiteral("NUL");
        break;
    case 0x09:
        name = QStringLiteral("a tab");
        break;
    case 0x0A:
        name = QStringLiteral("a line feed");
        break;
    case 0x0D:
        name = QStringLiteral("a carriage return");
        break;
    case 0x1B:
        name = QStringLiteral("Escape");
        break;
    case 0x7F:
        name = QStringLiteral("Delete");
        break;
    default:
        name = u < 0x20 ? QStringLiteral("Control-") + QChar(u'@' + u) : QString(c);
    }
    return name + QStringLiteral(" (byte 0x") +
           QString::number(u, 16).toUpper().rightJustified(u > 0xFF ? 4 : 2, QLatin1Char('0')) +
           QLatin1Char(')');
}

QString BracketString(const QString& text) {
    return QLatin1Char('(') + text + QLatin1Char(')');
}

QString ShownLines(const QString& text) {
    if (!text.contains(QLatin1Char('\r')))
        return text;
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

QString FillUpString(const QString& text, qsizetype length, const QString& fill, bool inFront) {
    if (text.size() == length)
        return text;
    const qsizetype times = std::max<qsizetype>(0, length - text.size());
    const QString filler = fill.repeated(times);
    return inFront ? filler + text : text + filler;
}

QString FormatHex(const QString& hexText, qsizetype width) {
    return FillUpString(hexText, width, QStringLiteral("0"), true).toLower();
}

QString TruncateString(const QString& text, int width, int code, const QFont& font) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return text;
    const QFontMetrics fm(font);
    return fm.elidedText(text, code == 0x4000 ? Qt::ElideMiddle : Qt::ElideRight, width);
}

QString GeneratePassword(qint32 count) {
    if (count < 0)
        return QString();
    QRandomGenerator* rng = QRandomGenerator::system();
    QList<int> classes;
    for (qint32 i = 0; i <= count; ++i)
        classes.append(int(rng->bounded(3)));
    QString out;
    for (int c : classes) {
        switch (c) {
        case 0:
            out += QChar(u'0' + rng->bounded(10));
            break;
        case 1:
            out += QChar(u'A' + rng->bounded(26));
            break;
        default:
            out += QChar(u'a' + rng->bounded(26));
        }
    }
    return out;
}

QString ConvertContainerSeparator() {
    return QStringLiteral("\r") + QChar(0) + QStringLiteral("PRESET_CONTAINER: ") + QChar(0);
}

QString ConvertPresetSeparator() {
    return QStringLiteral("\r") + QChar(0) + QStringLiteral("PRESET: ") + QChar(0);
}

} // namespace Globals
