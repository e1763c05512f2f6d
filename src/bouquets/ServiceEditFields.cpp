#include "bouquets/ServiceEditFields.h"

#include <QRegularExpression>

#include <algorithm>

#include "channels/DbService.h"
#include "core/ChannelFiles.h"

namespace ServiceEditFields {

namespace {

constexpr qint32 kEditorFlags = DbService::kFlagKeep | DbService::kFlagHide | DbService::kFlagUsePIDs |
                                DbService::kFlagNew;

const char* const kPidName[PidCount] = {"video", "audio", "teletext", "PCR", "AC3"};

// The receiver's hexadecimal digits in lower case. Only ASCII letters are changed: a full case
// mapping makes two characters of some ("İ"), and a PID shown would no longer read as one.
QString lowerDigits(QString text) {
    for (QChar& c : text) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return text;
}

// line without the entries the editor takes for PID n. A hand edit may have put a blank before
// (or into) such an entry, and the receiver stops reading at it: taken away, the receiver would
// read on into entries it passed over, and a flag entry found there would count, so that keeping
// the flags shown would rewrite or drop it. The blank then stays before the next entry, so the
// receiver stops where it did and the entries after it stay as they stand.
QString withoutPid(const QString& line, int n) {
    const QString plain = DbService::withPid(line, n, QString());
    if (DbService::flagsRead(plain) == DbService::flagsRead(line))
        return plain;
    // Where the first entry taken away stood: the start of the entry in which the lines part.
    qsizetype same = 0;
    while (same < plain.size() && plain.at(same) == line.at(same))
        ++same;
    const qsizetype at = same == 0 ? 0 : line.lastIndexOf(QLatin1Char(','), same - 1) + 1;
    const qsizetype comma = line.indexOf(QLatin1Char(','), at);
    const QStringView gone = QStringView(line).mid(at, comma < 0 ? line.size() - at : comma - at);
    const auto blank = std::find_if(gone.begin(), gone.end(), [](QChar c) { return DbService::isBlank(c); });
    if (blank == gone.end() || at >= plain.size())
        return plain;
    QString kept = plain;
    kept.insert(at, *blank);
    return DbService::flagsRead(kept) == DbService::flagsRead(line) ? kept : plain;
}

bool hasLineBreak(const QString& text) {
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

} // namespace

bool Fields::operator==(const Fields& o) const {
    for (int i = 0; i < PidCount; ++i)
        if (pids[i] != o.pids[i])
            return false;
    return serviceID == o.serviceID && nameSpace == o.nameSpace && transponderID == o.transponderID &&
           networkID == o.networkID && typeNr == o.typeNr && number == o.number && name == o.name &&
           provider == o.provider && keep == o.keep && hide == o.hide && usePids == o.usePids && isNew == o.isNew;
}

Fields fromService(const DbService& s) {
    Fields f;
    f.serviceID = s.ServiceID();
    f.nameSpace = s.Name_Space().toLower().rightJustified(8, QLatin1Char('0'));
    f.transponderID = s.TransponderID();
    f.networkID = s.NetworkID();
    f.typeNr = QString::number(s.ServiceType());
    f.number = QString::number(s.ServiceNumber());
    f.name = s.DisplayName();
    f.provider = s.Provider;
    f.pids[Video] = s.VideoPID();
    f.pids[Audio] = s.AudioPID();
    f.pids[Teletext] = s.TeletextPID();
    f.pids[Pcr] = s.PcrPID();
    f.pids[Ac3] = s.AC3PID();
    f.keep = s.flags & DbService::kFlagKeep;
    f.hide = s.flags & DbService::kFlagHide;
    f.usePids = s.flags & DbService::kFlagUsePIDs;
    f.isNew = (s.flags & DbService::kFlagNew) == DbService::kFlagNew;
    return f;
}

QString checkEntry(Entry kind, const QString& text) {
    static const QRegularExpression pid(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9A-Fa-f]{1,4}")));
    static const QRegularExpression decimal(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,9}")));
    switch (kind) {
    case Entry::Name:
        return hasLineBreak(text) ? QStringLiteral("A channel name cannot hold a line break.") : QString();
    case Entry::Provider:
        if (hasLineBreak(text))
            return QStringLiteral("A provider name cannot hold a line break.");
        if (text.contains(QLatin1Char(',')))
            return QStringLiteral("A provider name cannot hold a comma: the receiver reads it as the end of the "
                                  "provider.");
        return QString();
    case Entry::TypeNumber:
        return decimal.match(text).hasMatch() ? QString()
                                              : QStringLiteral("The service type is a decimal number, such as 1 or 25.");
    case Entry::Pid:
        // Blanks only leave the PID out.
        return DbService::isBlankOnly(text) || pid.match(text).hasMatch()
                   ? QString()
                   : QStringLiteral("A PID is written with 1 to 4 hexadecimal digits, such as 1ff.");
    }
    return QString();
}

QString check(const Fields& f) {
    QString problem = checkEntry(Entry::Name, f.name);
    if (problem.isEmpty())
        problem = checkEntry(Entry::Provider, f.provider);
    if (problem.isEmpty())
        problem = checkEntry(Entry::TypeNumber, f.typeNr);
    for (int i = 0; problem.isEmpty() && i < PidCount; ++i) {
        problem = checkEntry(Entry::Pid, f.pids[i]);
        if (!problem.isEmpty())
            problem = QStringLiteral("The %1 PID: ").arg(QLatin1String(kPidName[i])) + problem;
    }
    return problem;
}

qint32 flagNumber(qint32 stored, const Fields& f) {
    qint32 boxes = 0;
    if (f.keep)
        boxes |= DbService::kFlagKeep;
    if (f.hide)
        boxes |= DbService::kFlagHide;
    if (f.usePids)
        boxes |= DbService::kFlagUsePIDs;
    if (f.isNew)
        boxes |= DbService::kFlagNew;
    return (stored & ~kEditorFlags) | boxes;
}

QString flagText(qint32 flags) {
    return DbService::flagsText(flags);
}

Lines build(const DbService& stored, const Fields& loaded, const Fields& now) {
    Lines out{stored.UpperRow, stored.Name, stored.LowerRow};
    if (now.typeNr != loaded.typeNr) {
        QStringList fields = stored.UpperRow.split(QLatin1Char(':'));
        while (fields.size() < 6)
            fields << QString();
        fields[4] = now.typeNr;
        out.upper = fields.join(QLatin1Char(':'));
    }
    if (now.name != loaded.name)
        out.name = now.name;
    bool lowerChanged = now.provider != loaded.provider || now.keep != loaded.keep || now.hide != loaded.hide ||
                        now.usePids != loaded.usePids || now.isNew != loaded.isNew;
    for (int i = 0; i < PidCount; ++i)
        lowerChanged = lowerChanged || now.pids[i] != loaded.pids[i];
    if (!lowerChanged)
        return out;

    // What was edited changes where it stands; every other byte of the line stays (empty and
    // blank entries, odd spellings, what the receiver does not read), so that it reads as before.
    QString lower = stored.LowerRow;
    if (now.provider != loaded.provider)
        lower = DbService::withProvider(lower, now.provider);
    for (int i = 0; i < PidCount; ++i) {
        if (now.pids[i] == loaded.pids[i])
            continue;
        if (DbService::isBlankOnly(now.pids[i]))
            lower = withoutPid(lower, i);
        else
            lower =
                DbService::withPid(lower, i, lowerDigits(now.pids[i]).rightJustified(4, QLatin1Char('0')));
    }
    // The receiver reads the flag number the editor shows, also where a PID entry that went
    // changed how far it reads.
    out.lower = DbService::withFlags(lower, flagNumber(stored.flags, now));
    return out;
}

} // namespace ServiceEditFields
