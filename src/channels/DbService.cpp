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
// The receiver reads the entries of a data line up to the first that does not have ':' second.
bool stopsTheReceiver(QStringView raw) {
    return raw.size() < 2 || raw.at(1) != QLatin1Char(':');
}
} // namespace

QString DbService::dataLine(const QStringList& entries, qint32 flags) {
    QStringList out;
    out.reserve(entries.size() + 1);
    qsizetype flagsAt = -1;
    for (const QString& entry : entries) {
        if (isBlankOnly(entry))
            continue;
        if (flagsAt < 0 && stopsTheReceiver(entry))
            flagsAt = out.size();
        out << entry;
    }
    if (flags != 0)
        out.insert(flagsAt < 0 ? out.size() : flagsAt, QStringLiteral("f:") + flagsText(flags));
    return out.join(QLatin1Char(','));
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

// entryKind of an entry without blanks.
char kindOf(QStringView entry) {
    const char16_t kind = entry.at(0).toLower().unicode();
    if (kind == u'p' || kind == u'f')
        return char(kind);
    if (kind == u'c') {
        const QStringView id = cachedPidId(entry);
        return id.isEmpty() ? 'c' : char(id.at(1).unicode());
    }
    return 0;
}

} // namespace

char DbService::entryKind(QStringView entry) {
    char kind = 0;
    forEachEntry(entry, [&kind](QStringView e, QStringView) { kind = kindOf(e); });
    return kind == 'c' ? 0 : kind;
}

void DbService::getLowerRowValues(TextPool* pool) {
    myEncrypted = false;
    forEachEntry(LowerRow, [&](QStringView entry, QStringView raw) {
        const char kind = kindOf(entry);
        if (kind == 'p') {
            // Everything after "p:", a colon in the name included; the provider keeps its own
            // blanks ("Das Erste").
            const QStringView own = DbService::withoutEndBlanks(raw);
            Provider = pooled(own.mid(own.indexOf(QLatin1Char(':')) + 1), pool);
        } else if (kind == 'f') {
            flags = qint32(ChannelFiles::leadingHex(field(entry, u":", 2)));
        } else if (kind == 'c' && entry.startsWith(QLatin1String("C:"))) {
            myEncrypted = true;
        }
    });
}

QString DbService::cachedPid(QStringView id) const {
    QString pid;
    forEachEntry(LowerRow, [&](QStringView entry, QStringView) {
        if (entry.at(0).toLower() == QLatin1Char('c') && cachedPidId(entry) == id)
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
        if (entry.at(0).toLower() == QLatin1Char('c') && cachedPidId(entry).isEmpty())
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

bool isHexDigit(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

// The digits of a flags entry as the receiver writes it, blanks around allowed ("f:40", " F : 0040 ");
// empty for one of another form ("f:4 0", "f:40x", "f:40:1").
QStringView plainFlagsDigits(QStringView raw) {
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < raw.size() && DbService::isBlank(raw.at(i)))
            ++i;
    };
    const auto take = [&](char16_t c) {
        skipBlanks();
        if (i >= raw.size() || raw.at(i).toLower() != QChar(c))
            return false;
        ++i;
        skipBlanks();
        return true;
    };
    if (!take(u'f') || !take(u':'))
        return {};
    const qsizetype start = i;
    while (i < raw.size() && isHexDigit(raw.at(i)))
        ++i;
    const QStringView digits = raw.mid(start, i - start);
    skipBlanks();
    return i == raw.size() ? digits : QStringView();
}

// Leading zeros of digits, all but the last digit.
qsizetype leadingZeros(QStringView digits) {
    qsizetype zeros = 0;
    while (zeros + 1 < digits.size() && digits.at(zeros) == QLatin1Char('0'))
        ++zeros;
    return zeros;
}

// The flags entry raw with the value flags. One of the receiver's form keeps its blanks, its
// letter, its leading zeros and capital digits, so that the change undone gives it back.
QString rewrittenFlags(QStringView raw, qint32 flags) {
    const QStringView digits = plainFlagsDigits(raw);
    QString value = DbService::flagsText(flags);
    if (digits.isEmpty())
        return QStringLiteral("f:") + value;
    if (std::any_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'A' && c <= u'F'; }))
        value = value.toUpper();
    const qsizetype at = digits.data() - raw.data();
    return raw.left(at).toString() + QString(leadingZeros(digits), QLatin1Char('0')) + value + raw.mid(at + digits.size()).toString();
}

// The entries of a data line, which of them are flags entries, and where the receiver stops
// reading other entries (-1: it reads them all).
struct FlagsPlace {
    QList<QStringView> entries;
    QList<qsizetype> flags;
    qsizetype stop = -1;

    explicit FlagsPlace(QStringView line) {
        if (!line.isEmpty())
            entries = line.split(QLatin1Char(','));
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (DbService::entryKind(entries.at(i)) == 'f')
                flags << i;
            else if (stop < 0 && stopsTheReceiver(entries.at(i)))
                stop = i;
        }
    }
    // A single flags entry where the receiver reads it is changed where it stands.
    bool inPlace() const { return flags.size() == 1 && (stop < 0 || flags.first() < stop); }
};

} // namespace

bool DbService::flagChangesUndoExactly(QStringView line) {
    const FlagsPlace place(line);
    if (place.flags.isEmpty())
        return true;
    if (!place.inPlace())
        return false;
    const QStringView digits = plainFlagsDigits(place.entries.at(place.flags.first()));
    DbService read;
    read.LowerRow = line.toString();
    read.getLowerRowValues();
    return read.flags != 0 && digits.mid(leadingZeros(digits)) == flagsText(read.flags);
}

void DbService::ChangeFlags(qint32 bit, bool clear) {
    const qint32 o = flags;
    const qint32 t = clear ? (o & ~bit) : (o | bit);
    // A value that stays leaves the line as it was ("f:0001" is not rewritten as "f:1").
    if (t == o)
        return;
    // The flags entries as the reader takes them ("f :e" too), so that a provider name holding
    // "f:" is never taken for one. Every other entry stays as it stands, empty ones included.
    const FlagsPlace place(LowerRow);
    const bool inPlace = place.inPlace();
    const QString added = QStringLiteral("f:") + flagsText(t);
    QStringList out;
    out.reserve(place.entries.size() + 1);
    for (qsizetype i = 0; i < place.entries.size(); ++i) {
        const QStringView entry = place.entries.at(i);
        if (place.flags.contains(i)) {
            if (inPlace && t != 0)
                out << rewrittenFlags(entry, t);
            continue;
        }
        if (!inPlace && i == place.stop && t != 0)
            out << added;
        out << entry.toString();
    }
    if (!inPlace && place.stop < 0 && t != 0)
        out << added;
    LowerRow = out.join(QLatin1Char(','));
    flags = 0;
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
