#include "channels/DbService.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

#include "channels/ChannelContext.h"
#include "core/ChannelFiles.h"
#include "channels/ServiceModul.h"
#include "core/LanguageConstants.h"

using ChannelFiles::field;

QString DbService::ValueUpperRow(int n) const {
    return field(UpperRow, u":", n).toString();
}

QString DbService::ServiceID() const {
    return ValueUpperRow(1);
}
QString DbService::TransponderNameSpace() const {
    return ValueUpperRow(2);
}
QString DbService::TransponderID() const {
    return ValueUpperRow(3);
}
QString DbService::NetworkID() const {
    return ValueUpperRow(4);
}
QString DbService::TypeNumString() const {
    return ValueUpperRow(5);
}
qint32 DbService::ServiceType() const {
    return ChannelFiles::leadingDecimal(field(UpperRow, u":", 5));
}
qint32 DbService::ServiceNumber() const {
    return ChannelFiles::leadingDecimal(field(UpperRow, u":", 6));
}
QString DbService::Name_Space() const {
    return ChannelFiles::clearHex(field(UpperRow, u":", 2));
}

QString DbService::ServiceTypeString() const {
    switch (ServiceType()) {
    case 1:
        return QStringLiteral("TV");
    case 2:
        return QStringLiteral("Radio");
    case 4:
        return QStringLiteral("NVod");
    case 25:
        return QStringLiteral("Tv HD");
    case 211:
        return QStringLiteral("Sub Channel");
    default:
        return QStringLiteral("Data");
    }
}

QString DbService::Type() const {
    return ChannelContext::filterCategory(TypeNumString());
}

void DbService::setLines(QStringView upper, QStringView name, QStringView lower) {
    // Each line ends in a null character, as every string's data does.
    QString block(upper.size() + name.size() + lower.size() + 3, Qt::Uninitialized);
    char16_t* at = reinterpret_cast<char16_t*>(block.data());
    for (const QStringView line : {upper, name, lower}) {
        at = std::copy(line.utf16(), line.utf16() + line.size(), at);
        *at++ = u'\0';
    }
    setLinesIn(block, 0, upper.size(), name.size(), lower.size());
}

void DbService::setLinesIn(QString& block, qsizetype at, qsizetype upper, qsizetype name, qsizetype lower) {
    UpperRow = ChannelFiles::sharedPart(block, at, upper);
    Name = ChannelFiles::sharedPart(block, at + upper + 1, name);
    LowerRow = ChannelFiles::sharedPart(block, at + upper + name + 2, lower);
}

QString DbService::DisplayName() const {
    if (Name.isEmpty())
        return LanguageConstants::kNoName();
    // One look at the name: it is asked for every bouquet entry read.
    if (std::none_of(Name.cbegin(), Name.cend(),
                     [](QChar c) { return c.unicode() == 0x86 || c.unicode() == 0x87; }))
        return Name;
    QString name = Name;
    name.remove(QChar(0x86));
    name.remove(QChar(0x87));
    return name.isEmpty() ? LanguageConstants::kNoName() : name;
}

namespace {

// A service reference made in place: it is made for every service of a database and for every
// bouquet entry looked up, so it goes through no string of its own.
using RefText = QVarLengthArray<char16_t, 96>;

// Takes the reference's characters into its hash without keeping them.
struct RefHash {
    ChannelFiles::ReferenceHasher hasher;
    void append(char16_t u) { hasher.add(u); }
    void append(const char16_t* text, qsizetype size) {
        for (qsizetype i = 0; i < size; ++i)
            hasher.add(text[i]);
    }
};

template <class Out> void append(Out& out, QStringView text) {
    out.append(text.utf16(), text.size());
}

// A hexadecimal field without its leading zeros; "0" when nothing is left.
template <class Out> void appendClearHex(Out& out, QStringView field) {
    qsizetype i = 0;
    while (i < field.size() && field.at(i) == QLatin1Char('0'))
        ++i;
    if (i == field.size())
        out.append(u'0');
    else
        append(out, field.mid(i));
}

// "1:0:type:service id:transport stream id:network id:namespace:0:0:0:" from one scan of the
// key line "service id:namespace:transport stream id:network id:type:number".
template <class Out> void makeServiceRef(QStringView row, Out& out) {
    QStringView fields[5];
    qsizetype start = 0;
    for (int f = 0; f < 5 && start <= row.size(); ++f) {
        qsizetype end = start;
        while (end < row.size() && row.at(end) != QLatin1Char(':'))
            ++end;
        fields[f] = row.mid(start, end - start);
        start = end + 1;
    }
    append(out, u"1:0:");
    char16_t hex[8];
    int n = 0;
    for (unsigned type = unsigned(ChannelFiles::leadingDecimal(fields[4]));; type >>= 4) {
        hex[sizeof hex / sizeof *hex - ++n] = u"0123456789ABCDEF"[type & 0xF];
        if (type < 16)
            break;
    }
    out.append(hex + sizeof hex / sizeof *hex - n, n);
    for (const int f : {0, 2, 3, 1}) {
        out.append(u':');
        appendClearHex(out, fields[f]);
    }
    append(out, u":0:0:0:");
}

} // namespace

QString DbService::ServiceRef() const {
    if (!mysRef.isEmpty())
        return mysRef;
    RefText ref;
    makeServiceRef(UpperRow, ref);
    mysRef = QString(reinterpret_cast<const QChar*>(ref.constData()), ref.size());
    return mysRef;
}

quint64 DbService::ServiceRefHash() const {
    if (!myRefHash) {
        // Made for every service of a database: the reference is not kept for it.
        if (!mysRef.isEmpty()) {
            myRefHash = ChannelFiles::referenceHash(mysRef);
        } else {
            RefHash hash;
            makeServiceRef(UpperRow, hash);
            myRefHash = hash.hasher.value();
        }
    }
    return myRefHash;
}

void DbService::appendServiceRef(QString& out) const {
    if (!mysRef.isEmpty()) {
        out += mysRef;
        return;
    }
    RefText ref;
    makeServiceRef(UpperRow, ref);
    out += QStringView(ref.constData(), ref.size());
}

namespace {

// Letter case ignored; references are ASCII in practice, which needs no case folding.
bool sameIgnoringCase(QStringView a, QStringView b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a.at(i).unicode();
        const char16_t y = b.at(i).unicode();
        if (x == y)
            continue;
        if (x >= 128 || y >= 128)
            return a.compare(b, Qt::CaseInsensitive) == 0;
        const char16_t lower = x | 0x20;
        if (lower != (y | 0x20) || lower < u'a' || lower > u'z')
            return false;
    }
    return true;
}

} // namespace

bool DbService::hasServiceRef(QStringView reference) const {
    if (!mysRef.isEmpty())
        return sameIgnoringCase(mysRef, reference);
    RefText ref;
    makeServiceRef(UpperRow, ref);
    return sameIgnoringCase(QStringView(ref.constData(), ref.size()), reference);
}

void DbService::getLowerRowValues() {
    getLowerRowValues(nullptr);
}

namespace {
QString pooled(QStringView value, DbService::TextPool* pool) {
    if (!pool)
        return value.toString();
    const auto it = pool->constFind(value);
    if (it != pool->constEnd())
        return *it;
    QString text = value.toString();
    // The key looks into the pooled text itself, which never changes.
    pool->insert(QStringView(text), text);
    return text;
}
} // namespace

bool DbService::isBlankOnly(QStringView text) {
    return std::all_of(text.cbegin(), text.cend(), isBlank);
}

QStringView DbService::withoutEndBlanks(QStringView text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text.at(start)))
        ++start;
    while (end > start && isBlank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

QString DbService::flagsText(qint32 flags) {
    return QString::number(quint32(flags), 16);
}

namespace {

// Calls f(entry, raw) for each entry of a data line: entry without blanks (blanks mean nothing
// in the coded entries), raw as it stands.
template <class F> void forEachEntry(QStringView line, F f) {
    // Plain scans: data lines are short, and every one of a database is read. Only an entry
    // with blanks (mostly the provider's) is copied without them.
    QString compact;
    qsizetype start = 0;
    while (start < line.size()) {
        qsizetype comma = start;
        bool blanks = false;
        for (; comma < line.size() && line.at(comma) != QLatin1Char(','); ++comma)
            blanks = blanks || DbService::isBlank(line.at(comma));
        const QStringView raw = line.mid(start, comma - start);
        start = comma + 1;
        QStringView entry = raw;
        if (blanks) {
            compact.resize(raw.size());
            QChar* out = compact.data();
            for (const QChar c : raw) {
                if (!DbService::isBlank(c))
                    *out++ = c;
            }
            compact.resize(out - compact.constData());
            entry = compact;
        }
        if (entry.size() >= 2 && entry.at(1) == QLatin1Char(':'))
            f(entry, raw);
    }
}

// The identifier of a "c:" entry that caches one of the five PIDs ("00" to "04"); empty for
// any other.
QStringView cachedPidId(QStringView entry) {
    const QStringView value = field(entry, u":", 2);
    if (value.size() != 6 || value.at(0) != QLatin1Char('0') || value.at(1) < QLatin1Char('0') ||
        value.at(1) > QLatin1Char('4'))
        return {};
    return value.left(2);
}

// What the editor takes an entry without blanks for: 'p' the provider, '0' to '4' one of the
// five cached PIDs (video to AC3), 'c' a CA system ("C:", whatever its digits) or another "c:"
// entry, 0 any other.
char kindOf(QStringView entry) {
    const QChar first = entry.at(0);
    if (first.toLower() == QLatin1Char('p'))
        return 'p';
    if (first == QLatin1Char('c')) {
        const QStringView id = cachedPidId(entry);
        return id.isEmpty() ? 'c' : char(id.at(1).unicode());
    }
    return first == QLatin1Char('C') ? 'c' : 0;
}

// kindOf of one entry as it stands, blanks and all.
char kindOfRaw(QStringView raw) {
    char kind = 0;
    forEachEntry(raw, [&kind](QStringView entry, QStringView) { kind = kindOf(entry); });
    return kind;
}

} // namespace

void DbService::getLowerRowValues(TextPool* pool) {
    myEncrypted = false;
    forEachEntry(LowerRow, [&](QStringView entry, QStringView raw) {
        const char kind = kindOf(entry);
        if (kind == 'p') {
            // Everything after "p:", a colon in the name included; the provider keeps its own
            // blanks ("Das Erste").
            const QStringView own = DbService::withoutEndBlanks(raw);
            Provider = pooled(own.mid(own.indexOf(QLatin1Char(':')) + 1), pool);
        } else if (kind == 'c' && entry.startsWith(QLatin1String("C:"))) {
            myEncrypted = true;
        }
    });
    flags = flagsRead(LowerRow);
}

QString DbService::cachedPid(QStringView id) const {
    QString pid;
    forEachEntry(LowerRow, [&](QStringView entry, QStringView) {
        if (entry.at(0) == QLatin1Char('c') && cachedPidId(entry) == id)
            pid = field(entry, u":", 2).right(4).toString();
    });
    return pid;
}

QString DbService::VideoPID() const {
    return cachedPid(u"00");
}
QString DbService::AudioPID() const {
    return cachedPid(u"01");
}
QString DbService::TeletextPID() const {
    return cachedPid(u"02");
}
QString DbService::PcrPID() const {
    return cachedPid(u"03");
}
QString DbService::AC3PID() const {
    return cachedPid(u"04");
}

QStringList DbService::OtherPIDs() const {
    QStringList other;
    forEachEntry(LowerRow, [&](QStringView entry, QStringView) {
        if (kindOf(entry) == 'c')
            other << entry.toString();
    });
    return other;
}

void DbService::ClearAllValues() {
    Provider.clear();
    mysRef.clear();
    myRefHash = 0;
    flags = 0;
    myEncrypted = false;
}

namespace {

// The texts one after another.
QString concat(std::initializer_list<QStringView> parts) {
    qsizetype size = 0;
    for (const QStringView p : parts)
        size += p.size();
    QString out;
    out.reserve(size);
    for (const QStringView p : parts)
        out += p;
    return out;
}

bool isHexDigit(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

quint32 hexDigitValue(QChar c) {
    const char16_t u = c.unicode();
    return u <= u'9' ? u - u'0' : (u | 0x20) - u'a' + 10;
}

// The white space scanf passes over before a number: the C locale's, ASCII only.
bool isCSpace(QChar c) {
    switch (c.unicode()) {
    case u' ':
    case u'\t':
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
        return true;
    default:
        return false;
    }
}

// The number scanf's "%x" takes from the start of text: white space, a sign, "0x" before a
// digit, hexadecimal digits ("0xg" is 0, followed by "xg").
struct HexNumber {
    bool found = false;
    quint32 value = 0;
    qsizetype minus = -1; // where a '-' stands
    qsizetype digits = 0; // the digits stand in [digits, end)
    qsizetype end = 0;
};

HexNumber scanHex(QStringView text) {
    HexNumber n;
    qsizetype i = 0;
    while (i < text.size() && isCSpace(text.at(i)))
        ++i;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        if (text.at(i) == QLatin1Char('-'))
            n.minus = i;
        ++i;
    }
    if (i + 2 < text.size() && text.at(i) == QLatin1Char('0') &&
        text.at(i + 1).toLower() == QLatin1Char('x') && isHexDigit(text.at(i + 2)))
        i += 2;
    n.digits = i;
    quint64 value = 0;
    bool over = false;
    for (; i < text.size() && isHexDigit(text.at(i)); ++i) {
        value = value * 16 + hexDigitValue(text.at(i));
        if (value > 0xffffffffu) {
            over = true;
            value = 0xffffffffu;
        }
    }
    n.end = i;
    n.found = n.end > n.digits;
    // strtoul of a 32-bit processor: too large is the largest number, whatever the sign.
    n.value = over ? 0xffffffffu : n.minus >= 0 ? 0u - quint32(value) : quint32(value);
    return n;
}

// One entry the receiver reads: it starts at `at`, its text at at + 2, and it ends at `end` (the
// comma after it, or the end of the line).
struct ReadEntry {
    qsizetype at;
    qsizetype end;
};

// How the receiver reads a data line. It works on the line's bytes (UTF-8): it reads an entry
// while the second byte of what is left is ':' (a character outside ASCII never has that one),
// takes "f:" entries for the flags and passes over what it does not know.
struct ReceiverRead {
    // The entries it reads, when asked for.
    QVarLengthArray<ReadEntry, 12> entries;
    // Where it stopped reading; -1 when it read up to the end of the line.
    qsizetype stop = -1;
    // The entry it has its flags from (at -1: none); how many "f:" entries give it a number.
    ReadEntry flagsEntry{-1, -1};
    int numbers = 0;
    quint32 flags = 0;

    explicit ReceiverRead(QStringView line, bool listEntries = false) {
        const qsizetype size = line.size();
        qsizetype pos = 0;
        while (pos < size) {
            if (line.at(pos).unicode() >= 0x80 || pos + 1 >= size || line.at(pos + 1) != QLatin1Char(':')) {
                stop = pos;
                return;
            }
            const qsizetype comma = line.indexOf(QLatin1Char(','), pos);
            // An empty entry before one that starts with ':' is read from its comma on: its text is
            // the rest of the line, and the next one starts a character later.
            const qsizetype end = comma < 0 || comma == pos ? size : comma;
            if (line.at(pos) == QLatin1Char('f')) {
                const HexNumber n = scanHex(line.mid(pos + 2, end - pos - 2));
                if (n.found) {
                    flags = n.value;
                    flagsEntry = {pos, end};
                    ++numbers;
                }
            }
            if (listEntries)
                entries.append({pos, end});
            pos = comma < 0 ? size : comma + 1;
        }
    }
};

// Leading zeros of digits, all but the last digit.
qsizetype leadingZeros(QStringView digits) {
    qsizetype zeros = 0;
    while (zeros + 1 < digits.size() && digits.at(zeros) == QLatin1Char('0'))
        ++zeros;
    return zeros;
}

// text (what follows "f:") with the number the receiver takes from it changed to flags. Its white
// space, '+', "0x", leading zeros and whatever follows stay; so does the case of each letter digit
// where a letter stood before (else that of the letters, lower case when mixed or none), so that a
// change undone gives text back. A '-' goes.
QString rewrittenNumber(QStringView text, quint32 flags) {
    const HexNumber n = scanHex(text);
    const QStringView old = text.mid(n.digits, n.end - n.digits);
    bool upper = false;
    bool lower = false;
    for (const QChar c : old) {
        upper = upper || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
        lower = lower || (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
    }
    QString digits(leadingZeros(old), QLatin1Char('0'));
    digits += QString::number(flags, 16);
    for (qsizetype k = 1; k <= digits.size(); ++k) {
        QChar& c = digits[digits.size() - k];
        if (c <= QLatin1Char('9'))
            continue;
        const QChar before = k <= old.size() ? old.at(old.size() - k) : QChar(u'0');
        const bool up = before > QLatin1Char('9') ? before <= QLatin1Char('F') : upper && !lower;
        if (up)
            c = c.toUpper();
    }
    const qsizetype from = n.minus >= 0 ? n.minus : n.digits;
    return concat({text.left(from), digits, text.mid(n.end)});
}

// line without the entry [at, end) and one comma next to it.
QString withoutEntry(QStringView line, qsizetype at, qsizetype end) {
    QString out = line.toString();
    if (end < line.size())
        out.remove(at, end + 1 - at);
    else if (at > 0)
        out.truncate(at - 1);
    else
        out.clear();
    return out;
}

} // namespace

qint32 DbService::flagsRead(QStringView line) {
    return qint32(ReceiverRead(line).flags);
}

QString DbService::withFlags(QStringView line, qint32 flags) {
    const ReceiverRead read(line);
    const quint32 wanted = quint32(flags);
    if (read.flags == wanted)
        return line.toString();
    if (read.flagsEntry.at >= 0) {
        const ReadEntry e = read.flagsEntry;
        // The receiver writes no entry for no flags: one that gave it a number goes, unless
        // another then gives it one.
        if (wanted == 0 && read.numbers == 1) {
            QString out = withoutEntry(line, e.at, e.end);
            if (flagsRead(out) == 0)
                return out;
        }
        const qsizetype at = e.at + 2;
        QString out =
            concat({line.left(at), rewrittenNumber(line.mid(at, e.end - at), wanted), line.mid(e.end)});
        if (quint32(flagsRead(out)) != wanted)
            out = concat({line.left(at), flagsText(flags), line.mid(e.end)});
        return out;
    }
    // No entry gives the receiver a number: one goes where it stops reading, or after the last.
    const QString entry = QStringLiteral("f:") + flagsText(flags);
    QString out;
    if (read.stop >= 0)
        out = concat({line.left(read.stop), entry, u",", line.mid(read.stop)});
    else if (line.isEmpty())
        out = entry;
    else if (line.endsWith(QLatin1Char(',')))
        out = concat({line, entry, u","});
    else
        out = concat({line, u",", entry});
    // Where it stops at an entry it reached from an empty one, the receiver reads it first.
    if (quint32(flagsRead(out)) != wanted)
        out = concat({entry, u",", line});
    return out;
}

QString DbService::withProvider(QStringView line, QStringView provider) {
    QStringView shown;
    bool found = false;
    forEachEntry(line, [&](QStringView entry, QStringView raw) {
        if (kindOf(entry) == 'p') {
            shown = raw;
            found = true;
        }
    });
    if (!found)
        return line.isEmpty() ? concat({u"p:", provider}) : concat({u"p:", provider, u",", line});
    // What the editor shows: everything after the first ':' up to the blanks at the end.
    const QStringView own = withoutEndBlanks(shown);
    const qsizetype from = own.data() - line.data() + own.indexOf(QLatin1Char(':')) + 1;
    const qsizetype to = own.data() - line.data() + own.size();
    return concat({line.left(from), provider, line.mid(to)});
}

QString DbService::withPid(QStringView line, int n, QStringView digits) {
    const char id = char('0' + n);
    QList<QStringView> shown;
    forEachEntry(line, [&](QStringView entry, QStringView raw) {
        if (kindOf(entry) == id)
            shown << raw;
    });
    if (digits.isEmpty()) {
        QString out = line.toString();
        // From the last, so that the places of the others stay.
        for (auto it = shown.crbegin(); it != shown.crend(); ++it) {
            const qsizetype at = it->data() - line.data();
            out = withoutEntry(out, at, at + it->size());
        }
        return out;
    }
    if (!shown.isEmpty()) {
        // The one the editor shows, the last: its PID is the last four of the six characters after
        // "c:", blanks passed over.
        const QStringView raw = shown.last();
        const qsizetype base = raw.data() - line.data();
        QString out = line.toString();
        qsizetype seen = 0;
        qsizetype next = 0;
        for (qsizetype i = 0; i < raw.size() && next < digits.size(); ++i) {
            if (isBlank(raw.at(i)))
                continue;
            if (seen++ >= 4)
                out[base + i] = digits.at(next++);
        }
        return out;
    }
    // A new one goes after the provider and the lower PIDs the receiver reads, where it writes
    // them; else first.
    const QString entry = concat({u"c:0", QString(QLatin1Char(id)), digits});
    const ReceiverRead read(line, true);
    qsizetype after = -1;
    for (const ReadEntry& e : read.entries) {
        const char kind = line.at(e.at) == QLatin1Char(',') ? 0 : kindOfRaw(line.mid(e.at, e.end - e.at));
        if (kind == 'p' || (kind >= '0' && kind < id))
            after = e.end;
    }
    if (after < 0)
        return line.isEmpty() ? entry : concat({entry, u",", line});
    return concat({line.left(after), u",", entry, line.mid(after)});
}

void DbService::ChangeFlags(qint32 bit, bool clear) {
    const qint32 o = flags;
    const qint32 t = clear ? (o & ~bit) : (o | bit);
    // A value that stays leaves the line as it was ("f:0001" is not rewritten as "f:1").
    if (t == o)
        return;
    LowerRow = withFlags(LowerRow, t);
    getLowerRowValues();
}

void DbService::setKeepFlag(bool b) {
    ChangeFlags(kFlagKeep, b);
}
void DbService::setHideFlag(bool b) {
    ChangeFlags(kFlagHide, b);
}
void DbService::setUsePIDsFlag(bool b) {
    ChangeFlags(kFlagUsePIDs, b);
}
void DbService::setNewFlag(bool b) {
    ChangeFlags(kFlagNew, b);
}

bool DbService::isKeepedService() const {
    return flags & kFlagKeep;
}
bool DbService::isHiddenService() const {
    return flags & kFlagHide;
}
bool DbService::isUsePIDsService() const {
    return flags & kFlagUsePIDs;
}
bool DbService::isNewService() const {
    return (flags & kFlagNew) == kFlagNew;
}

bool DbService::Encrypted() const {
    return myEncrypted;
}

bool DbService::CompareChanged() const {
    return myCompared != nullptr;
}

void DbService::setCompared(const QString& name, const QString& provider) {
    if (name.isEmpty() && provider.isEmpty())
        myCompared.reset();
    else
        myCompared = std::make_shared<const std::pair<QString, QString>>(name, provider);
}

std::shared_ptr<TransponderClass> DbService::GetMyTransponder() const {
    const quint32 tsid = ChannelFiles::leadingHex(field(UpperRow, u":", 3));
    const qint32 position = qint32(std::lround(SatPosition));
    myTransponderStored = ServiceModul::FindBoxTransponder(tsid, position);
    return myTransponderStored;
}

std::shared_ptr<TransponderClass> DbService::myTransponder() const {
    return myTransponderStored ? myTransponderStored : GetMyTransponder();
}

QString DbService::Frequency() const {
    return myTransponder()->Frequency();
}
QString DbService::SymbolRate() const {
    return myTransponder()->SymbolRate();
}
QString DbService::Polarisation() const {
    return myTransponder()->Polarisation(false);
}
QString DbService::FEC() const {
    return myTransponder()->FEC();
}

QString DbService::SatPositionString() const {
    return ServiceModul::GetSatPositionStringFromSatPosition(qint32(std::lround(SatPosition)));
}
