// Orbital positions, transponders and their display texts.
#include "channels/BouquetsModule.h"
#include "core/ChannelFiles.h"
#include "channels/ChannelsHost.h"
#include "channels/ServiceModul.h"
#include "core/LanguageConstants.h"

#include <QMutex>

namespace ServiceModul {

// The upper 16 bits of the namespace hold the position in tenths of a degree. For "00C00000" the
// shift leaves 0x00C0 = 192, which is 19.2 degrees east. The value is signed before the shift, so
// 0xFFFF0000 gives -1 and 0xEEEE0000 gives -4370, two values that NonSatelliteName tests for.
qint32 GetSatPositionFromNamespace(QStringView nameSpace) {
    const qint32 value = qint32(ChannelFiles::leadingHex(nameSpace));
    const qint32 p = value >> 16;
    // Western positions are stored as 3600 minus their tenths: 3592 becomes -8, or 0.8 degrees
    // west. Exactly 1800 stays east.
    return p > 1800 ? p - 3600 : p;
}

// The result is whole tenths held in a double, so GetSatpositionStringFromServiceRef loses nothing
// when it casts it back to an integer.
double GetSatpositionFromServiceRef(const QString& serviceReference) {
    return GetSatPositionFromNamespace(
        ChannelFiles::clearHex(ChannelFiles::field(serviceReference, u":", 7)));
}

QString GetSatpositionStringFromServiceRef(const QString& serviceReference) {
    return GetSatPositionStringFromSatPosition(qint32(GetSatpositionFromServiceRef(serviceReference)));
}

// Takes tenths of a degree, negative for west: 192 gives "19.2°E" and -50 gives "5°W", without a
// ".0". Cable and terrestrial positions are answered by name first, so position 0 does not reach
// the number formatting.
QString GetSatPositionStringFromSatPosition(qint32 position) {
    if (const QString other = NonSatelliteName(position); !other.isEmpty())
        return other;
    // Widened to 64 bits before the sign is turned, because negating the lowest qint32 would
    // overflow.
    const qint64 a = position < 0 ? -qint64(position) : position;
    QString text = QString::number(a / 10);
    if (a % 10 != 0)
        text += QLatin1Char('.') + QString::number(a % 10);
    return text + (position < 0 ? QStringLiteral("°W") : QStringLiteral("°E"));
}

void GetAllTransponders(const QString& sectionBody) {
    TransponderList list;
    const QStringList pieces = sectionBody.split(QStringLiteral("\n/\n"));
    for (const QString& piece : pieces) {
        // Skips scraps too short to be an entry, such as the empty piece left after a closing
        // separator.
        if (piece.size() <= 5)
            continue;
        auto t = std::make_shared<TransponderClass>();
        const QStringView v(piece);
        t->UpperRow = ChannelFiles::field(v, u"\n", 1).toString();
        t->LowerRow = ChannelFiles::field(v, u"\n", 2).toString();
        list.append(std::move(t));
    }
    // The state gets the new list in one step, after all pieces are read. The next
    // FindBoxTransponder then sees another list and builds its index anew.
    state().myBoxTransponder = std::move(list);
    SetAllBoxTransponder();
}

// Changes no transponder data; it puts the host's satellite button back to the text for all
// satellites.
void SetAllBoxTransponder() {
    BouquetsModule::host().setSatelliteButton(LanguageConstants::kAllSatellites());
}

namespace {

// The first transponder of each id and position, made once per transponder list: a service
// looks its transponder up when first asked, and a view over 50,000 services asks for all of
// them at once. The index holds the list it was made from, so a list replaced or given other
// entries (which detaches it) is never mistaken for the indexed one; transponders themselves
// are made whole when their section is read and not edited afterwards.
struct TransponderIndex {
    // This copy shares its storage with the state's list and keeps it alive, so a later list
    // cannot turn up at the same address and pass for this one.
    TransponderList source;
    QHash<quint64, std::shared_ptr<TransponderClass>> first;
};

// The id fills the upper half and the position the lower. The cast to quint32 matters for western
// positions: -1 must become 0xFFFFFFFF, as sign extension to 64 bits would overwrite the id.
quint64 transponderKey(quint32 transponderId, qint32 position) {
    return (quint64(transponderId) << 32) | quint32(position);
}

// The mutex guards the index, not the list it is made from, so the list must not change while this
// runs. Callers get shared ownership and can go on using an older index after another thread has
// replaced it.
std::shared_ptr<const TransponderIndex> transponderIndex() {
    static QMutex mutex;
    static std::shared_ptr<const TransponderIndex> index;
    const TransponderList& list = state().myBoxTransponder;
    QMutexLocker lock(&mutex);
    if (!index || index->source.constData() != list.constData() || index->source.size() != list.size()) {
        auto made = std::make_shared<TransponderIndex>();
        made->source = list;
        made->first.reserve(list.size());
        for (const auto& t : list) {
            const quint64 key = transponderKey(ChannelFiles::leadingHex(t->TransponderID()), t->SatPosition());
            // Of several transponders with the same key the earliest in the list is kept, as a
            // search from the front would find it.
            if (!made->first.contains(key))
                made->first.insert(key, t);
        }
        // Published only when complete, and const from here on, so lookups can read it after the
        // lock is released.
        index = std::move(made);
    }
    return index;
}

} // namespace

std::shared_ptr<TransponderClass> FindBoxTransponder(quint32 transponderId, qint32 position) {
    const std::shared_ptr<const TransponderIndex> index = transponderIndex();
    if (const auto found = index->first.constFind(transponderKey(transponderId, position)); found != index->first.cend())
        return found.value();
    // A miss gives a new, default-made transponder instead of null. It belongs to the caller alone
    // and is not added to the list or the index.
    return std::make_shared<TransponderClass>();
}

QString GetTransponderFECString(const QString& value) {
    if (value.isEmpty())
        return {};
    if (value == QLatin1String("0"))
        return QStringLiteral("auto");
    const qint32 n = ChannelFiles::leadingDecimal(value);
    // Codes 1 to 3 are the numerator itself: "3" gives "3/4". Zero has already been answered as
    // "auto".
    if (n < 4)
        return value + QLatin1Char('/') + QString::number(n + 1);
    switch (n) {
    case 4:
        return QStringLiteral("5/6");
    case 5:
    case 6:
        // 5 gives "7/8" and 6 gives "8/9"; in the next pair 7 gives "3/5" and 8 gives "4/5".
        return QString::number(n + 2) + QLatin1Char('/') + QString::number(n + 3);
    case 7:
    case 8:
        return QString::number(n - 4) + QStringLiteral("/5");
    case 9:
        return QStringLiteral("9/10");
    case 15:
        return QStringLiteral("None");
    // Codes 10 to 14 and those above 15 have no text.
    default:
        return {};
    }
}

QString GetTransponderInversionString(const QString& value) {
    switch (ChannelFiles::leadingDecimal(value)) {
    case 0:
        return QStringLiteral("Off");
    case 1:
        return QStringLiteral("On");
    case 2:
        return QStringLiteral("Unknown");
    default:
        return {};
    }
}

QString GetTransponderModulationString(const QString& value) {
    switch (ChannelFiles::leadingDecimal(value)) {
    case 0:
        return QStringLiteral("Auto");
    case 1:
        return QStringLiteral("QPSK");
    case 2:
        return QStringLiteral("M8PSK");
    case 3:
        return QStringLiteral("QAM16");
    default:
        return value + QStringLiteral(" ???");
    }
}

QString GetTransponderRollOffString(const QString& value) {
    switch (ChannelFiles::leadingDecimal(value)) {
    case 0:
        return QStringLiteral("0.35");
    case 1:
        return QStringLiteral("0.25");
    case 2:
        return QStringLiteral("0.20");
    default:
        return {};
    }
}

QString GetTransponderPolarisationString(const QString& value, bool shortForm) {
    if (value.isEmpty())
        return {};
    if (value == QLatin1String("0"))
        return shortForm ? QStringLiteral("H") : LanguageConstants::kHorizontal();
    if (value == QLatin1String("1"))
        return shortForm ? QStringLiteral("V") : LanguageConstants::kVertical();
    if (value == QLatin1String("2"))
        return shortForm ? QStringLiteral("L") : QStringLiteral("CircularLeft");
    if (value == QLatin1String("3"))
        return shortForm ? QStringLiteral("R") : QStringLiteral("CircularRight");
    return QStringLiteral("???");
}

} // namespace ServiceModul
