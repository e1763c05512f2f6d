// Module state, field functions and bouquet references.
#include <QRandomGenerator>

#include "channels/BouquetsModule.h"
#include "channels/BouquetsModuleInternal.h"
#include "channels/ChannelsHost.h"
#include "channels/SettingsSetCheck.h"
#include "core/ChannelFiles.h"
#include "core/GlobalsStrings.h"
#include "receiver/Dreambox.h"

namespace BouquetsModule {
namespace {
State g_bouquetsState;
ChannelsHost g_defaultHost;
ChannelsHost* g_host = nullptr;
} // namespace

State& state() {
    return g_bouquetsState;
}
void reset() {
    g_bouquetsState = State();
    SettingsSetCheck::reset();
}

ChannelsHost& host() {
    return g_host ? *g_host : g_defaultHost;
}
void setHost(ChannelsHost* h) {
    g_host = h;
}

namespace detail {

QString fieldCI(const QString& text, const QString& separator, qsizetype n) {
    return Globals::NthField(text, separator, n);
}

qsizetype fieldCountCI(const QString& text, const QString& separator) {
    if (separator.isEmpty())
        return 1;
    qsizetype count = 1;
    for (qsizetype start = 0;;) {
        const qsizetype at = text.indexOf(separator, start, Qt::CaseInsensitive);
        if (at < 0)
            return count;
        ++count;
        start = at + separator.size();
    }
}

QString removeFirst(const QString& text, const QString& part) {
    const qsizetype at = text.indexOf(part, 0, Qt::CaseInsensitive);
    if (at < 0 || part.isEmpty())
        return text;
    return ChannelFiles::joined(QStringView(text).left(at), QStringView(text).mid(at + part.size()));
}

void removeFirstIn(QString& text, QLatin1StringView part) {
    const qsizetype at = part.isEmpty() ? -1 : ChannelFiles::indexOfWord(text, part);
    if (at >= 0)
        text.remove(at, part.size());
}

} // namespace detail

QString GetFirstNthFieldString(const QString& text, const QString& separator) {
    return detail::fieldCI(text, separator, 1);
}

QString GetLastNthFieldString(const QString& text, const QString& separator, qint32 n) {
    const qsizetype index = detail::fieldCountCI(text, separator) - n;
    return index < 1 ? QString() : detail::fieldCI(text, separator, index);
}

QString GetRemovedFirstNthField(const QString& text, const QString& separator) {
    const qsizetype at = separator.isEmpty() ? -1 : text.indexOf(separator, 0, Qt::CaseInsensitive);
    return at < 0 ? QString() : text.mid(at);
}

QString GetEmbeddedString(const QString& text, const QString& startMarker, const QString& endMarker) {
    const QString end = endMarker.isEmpty() ? startMarker : endMarker;
    if (startMarker.isEmpty())
        return {};
    const qsizetype a = text.indexOf(startMarker, 0, Qt::CaseInsensitive);
    if (a < 0)
        return {};
    const qsizetype from = a + startMarker.size();
    const qsizetype b = text.indexOf(end, from, Qt::CaseInsensitive);
    if (b < 0)
        return {};
    return text.mid(from, b - from);
}

bool isMarker(const QString& line) {
    const QString rest = detail::removeFirst(line, QStringLiteral("#SERVICE:"));
    return detail::fieldCI(rest, QStringLiteral(":"), 2) == QLatin1String("64");
}

bool HexExists(const QString& id) {
    const auto& box = Dreambox::state();
    for (const BouquetList* list : {&box.UserTvBouquet, &box.UserRadioBouquet}) {
        for (const auto& bouquet : *list) {
            if (detail::fieldCI(bouquet->Service, QStringLiteral("."), 2).compare(id, Qt::CaseInsensitive) ==
                0)
                return true;
        }
    }
    return false;
}

QString GetFreeHex() {
    for (;;) {
        const quint32 n = QRandomGenerator::global()->bounded(1000u, 1048576u);
        const QString id = QString::number(n, 16);
        if (!HexExists(id))
            return id;
    }
}

QString GetNewBouquetServiceName(const QString& kind) {
    QString extension;
    if (!kind.isEmpty()) {
        extension = QLatin1Char('.') + kind;
    } else if (host().userTvViewDown()) {
        extension = QStringLiteral(".tv");
    } else if (host().userRadioViewDown()) {
        extension = QStringLiteral(".radio");
    }
    if (!Dreambox::isEnigma1() && !Dreambox::isEnigma2())
        return {};
    const QString id = GetFreeHex();
    if (Dreambox::isE1cableBox()) {
        return QStringLiteral("4097:7:0:") + id +
               QStringLiteral(":0:0:0:0:0:0:/var/tuxbox/config/enigma/cable/userbouquet.") + id + extension;
    }
    if (Dreambox::isEnigma1()) {
        return QStringLiteral("4097:7:0:") + id +
               QStringLiteral(":0:0:0:0:0:0:/var/tuxbox/config/enigma/userbouquet.") + id + extension;
    }
    return QStringLiteral("1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.") + id + extension +
           QStringLiteral("\" ORDER BY bouquet");
}

QString CleanedServiceReference(const QString& reference) {
    // The rename part starts at the first "::": a new name may hold "::" itself, and cutting
    // at the last one would leave part of the name in the reference (and cut again at every
    // save).
    const qsizetype first = reference.indexOf(QLatin1String("::"));
    return first < 0 ? reference : reference.left(first + 1);
}

bool ChannelInUse(const QString& reference) {
    const auto& box = Dreambox::state();
    for (const BouquetList* list : {&box.UserTvBouquet, &box.UserRadioBouquet}) {
        for (const auto& bouquet : *list) {
            for (const auto& channel : bouquet->Channels) {
                if (CleanedServiceReference(channel->Service).compare(reference, Qt::CaseInsensitive) == 0)
                    return true;
            }
        }
    }
    for (const auto& alternative : g_bouquetsState.myAlternatives) {
        for (const QString& ref : alternative->sRefs) {
            if (ref.compare(reference, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

QSet<QString> ChannelsInUse() {
    QSet<QString> used;
    const auto& box = Dreambox::state();
    for (const BouquetList* list : {&box.UserTvBouquet, &box.UserRadioBouquet}) {
        for (const auto& bouquet : *list) {
            for (const auto& channel : bouquet->Channels)
                used.insert(CleanedServiceReference(channel->Service).toLower());
        }
    }
    for (const auto& alternative : g_bouquetsState.myAlternatives) {
        for (const QString& ref : alternative->sRefs)
            used.insert(ref.toLower());
    }
    return used;
}

} // namespace BouquetsModule
