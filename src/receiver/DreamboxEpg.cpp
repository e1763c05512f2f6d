// Programme-guide requests: Enigma2 event lists and the Enigma1 service EPG and zap page.
#include "receiver/DreamboxEpg.h"

#include "receiver/Bouquet.h"
#include "core/GlobalsParse.h"
#include "receiver/DreamboxBouquets.h"
#include "receiver/DreamboxDetail.h"
#include "receiver/ScriptLiterals.h"

#include <QHash>
#include <QStringDecoder>

namespace Dreambox {

namespace {

QString lineBreaks(const QString& text) {
    QString t = text;
    t.replace(QChar(0x8A), QChar('\n'));
    return t;
}

struct EventTexts {
    QString id, start, duration, title, description, extended, service, serviceName;
    bool read(Globals::TagParser& p) {
        id = p.ParseKey("e2eventid");
        start = p.ParseKey("e2eventstart");
        duration = p.ParseKey("e2eventduration");
        title = p.Text("e2eventtitle");
        description = p.Text("e2eventdescription");
        extended = p.Text("e2eventdescriptionextended");
        service = p.Text("e2eventservicereference");
        serviceName = p.Text("e2eventservicename");
        return id != notFound();
    }
};

void fill(EpgClass& e, const EventTexts& t, EpgCleanup cleanup) {
    e.ID = leadingInt(t.id);
    e.Start = leadingInt(t.start);
    e.Duration = leadingInt(t.duration);
    e.Service = t.service;
    e.ServiceName = t.serviceName;
    e.Title = t.title;
    // Texts are decoded as they are read; only the DVB line breaks differ by request.
    if (cleanup == EpgCleanup::AsSent) {
        e.Description = t.description;
        e.DescriptionExtended = t.extended;
    } else {
        e.Description = lineBreaks(t.description);
        e.DescriptionExtended = lineBreaks(t.extended);
    }
}

void appendAnswer(EpgList& list, const QString& command, qint32 timeout, EpgCleanup cleanup) {
    list << readEpgAnswer(getUrlTextFromBox(command, timeout), cleanup);
}

// Web interfaces older than 1.7.1 (compared as texts) know no now/next list.
bool oldWebInterface() {
    if (isOpenWebIF())
        return false;
    return state().BoxWebinterface.compare("1.7.1", Qt::CaseInsensitive) < 0;
}

} // namespace

EpgList readEpgAnswer(const QString& answer, EpgCleanup cleanup) {
    EpgList out;
    Globals::TagParser p(answer);
    EventTexts t;
    while (p.NextRecord(QStringLiteral("e2event"))) {
        if (!t.read(p))
            continue;
        auto e = std::make_shared<EpgClass>();
        fill(*e, t, cleanup);
        out << e;
    }
    return out;
}

void getEpgFromBouquet(EpgList& list, const QString& bouquetReference, bool radio, quint64 infoOwner,
                       UserBouquetLists lists) {
    if (isEnigma1()) {
        getEpgFromBouquetE1(list, bouquetReference, radio);
        return;
    }
    if (!isEnigma2())
        return;
    if (oldWebInterface() || !bouquetReference.contains("FROM BOUQUET", Qt::CaseInsensitive) ||
        state().StreamToolOptimize)
        getEpgFromBouquetE2(list, bouquetReference, radio, infoOwner, lists);
    else
        getEpgNowNext(list, bouquetReference);
}

void getEpgFromBouquetE2(EpgList& list, const QString& bouquetReference, bool radio, quint64 infoOwner,
                         UserBouquetLists lists) {
    try {
        const EpgList events =
            readEpgAnswer(getUrlTextFromBox("/web/epgbouquet?bRef=" + QueryValue(bouquetReference), 60),
                          EpgCleanup::LineBreaks);
        State& s = state();
        if (lists == UserBouquetLists::ReadWhenEmpty) {
            if (s.UserTvBouquet.isEmpty())
                getUserBouquets(false, infoOwner);
            if (s.UserRadioBouquet.isEmpty())
                getUserBouquets(true, infoOwner);
        }
        const auto& bouquets = radio ? s.UserRadioBouquet : s.UserTvBouquet;
        std::shared_ptr<Bouquet> bouquet;
        for (const auto& b : bouquets)
            if (b && b->Service.compare(bouquetReference, Qt::CaseInsensitive) == 0) {
                bouquet = b;
                break;
            }
        if (!bouquet)
            return;
        // The last event of the answer for a service wins.
        QHash<QString, std::shared_ptr<EpgClass>> byService;
        for (const auto& e : events)
            byService.insert(e->Service.toLower(), e);
        for (const auto& channel : bouquet->Channels) {
            if (!channel)
                continue;
            auto entry = std::make_shared<EpgClass>();
            entry->ServiceName = channel->Name;
            entry->Service = channel->Service;
            if (const auto found = byService.value(channel->Service.toLower())) {
                entry->Start = found->Start;
                entry->Duration = found->Duration;
                entry->Title = found->Title;
                entry->Description = found->Description;
                entry->DescriptionExtended = found->DescriptionExtended;
            }
            list << entry;
        }
        doSetPlayableFlag(bouquetReference, list);
    } catch (const std::exception&) {
        // What was appended stays; the pane shows it without playable flags.
    }
}

void getEpgNowNext(EpgList& list, const QString& bouquetReference) {
    try {
        Globals::TagParser p(getUrlTextFromBox("/web/epgnownext?bRef=" + QueryValue(bouquetReference), 10));
        EventTexts now, next;
        while (p.NextRecord(QStringLiteral("e2event")) && now.read(p)) {
            // An odd last event has no partner: its next texts are all missing.
            p.NextRecord(QStringLiteral("e2event"));
            next.read(p);
            auto e = std::make_shared<EpgClass>();
            fill(*e, now, EpgCleanup::LineBreaks);
            if (now.start.trimmed().compare("none", Qt::CaseInsensitive) == 0) {
                e->Title.clear();
                e->Description.clear();
                e->DescriptionExtended.clear();
            }
            EpgClass n;
            fill(n, next, EpgCleanup::LineBreaks);
            if (next.start.trimmed().compare("none", Qt::CaseInsensitive) == 0) {
                n.Title.clear();
                n.Description.clear();
                n.DescriptionExtended.clear();
            }
            e->NextID = n.ID;
            e->NextStart = n.Start;
            e->NextDuration = n.Duration;
            e->NextTitle = n.Title;
            e->NextDescription = n.Description;
            e->NextDescriptionExtended = n.DescriptionExtended;
            e->NextService = n.Service;
            e->NextServiceName = n.ServiceName;
            list << e;
        }
        doSetPlayableFlag(bouquetReference, list);
    } catch (const std::exception&) {
    }
}

void getEpgFromService(EpgList& list, const QString& serviceReference) {
    if (isEnigma2())
        getEpgFromServiceE2(list, serviceReference);
    else if (isEnigma1())
        getEpgFromServiceE1(list, serviceReference);
    guiCloseInfo();
}

void getEpgFromServiceE2(EpgList& list, const QString& serviceReference) {
    appendAnswer(list, "/web/epgservice?sRef=" + QueryValue(serviceReference), 60, EpgCleanup::AsSent);
}

EpgList getMultiEpgE2(const QString& bouquetReference, qint32 moment) {
    EpgList list;
    const QString ref = QueryValue(bouquetReference);
    if (moment == 0)
        appendAnswer(list, "/web/epgnow?bRef=" + ref, 60, EpgCleanup::LineBreaks);
    else if (moment == 1)
        appendAnswer(list, "/web/epgnext?bRef=" + ref, 60, EpgCleanup::LineBreaks);
    else
        appendAnswer(list, "/web/epgbouquet?bRef=" + ref + "&time=" + QString::number(moment), 60,
                     EpgCleanup::LineBreaks);
    return list;
}

void getEpgFromSearch(EpgList& list, const QString& searchText, const QString& serviceReference) {
    if (isEnigma1())
        return;
    appendAnswer(list,
                 "/web/epgsearch?search=" + QueryValue(searchText) + "&sRef=" + QueryValue(serviceReference),
                 60, EpgCleanup::AsSent);
}

void getEpgSimilar(EpgList& list, const QString& serviceReference, const QString& eventId) {
    if (isEnigma1())
        return;
    appendAnswer(list,
                 "/web/epgsimilar?sRef=" + QueryValue(serviceReference) + "&eventid=" + QueryValue(eventId),
                 60, EpgCleanup::AsSent);
}

// --- Enigma1 ---------------------------------------------------------------------------------

void getEpgFromServiceE1(EpgList& list, const QString& reference) {
    Globals::TagParser p(getUrlTextFromBox("/xml/serviceepg?ref=" + QueryValue(reference), 60));
    for (;;) {
        const QString date = p.ParseKey("date");
        p.ParseKey("time");
        const QString duration = p.ParseKey("duration");
        const QString description = p.Text("description");
        const QString start = p.ParseKey("start");
        const QString details = p.Text("details");
        if (date == notFound() || cutOff(p))
            break;
        auto e = std::make_shared<EpgClass>();
        e->ID = -1;
        e->Start = leadingInt(start);
        e->Duration = leadingInt(duration);
        e->Title = description;
        e->DescriptionExtended = details;
        e->Service = reference;
        list << e;
    }
}

namespace {

// The zap page comes in UTF-8 or in Latin-1 (degree signs as one byte).
QString zapPageText(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(bytes);
}

struct ZapBouquet {
    QString name, reference;
    QStringList channelNames, channelRefs;
};

// The elements of the array that follows key, searched from pos; pos moves past the array, so
// the next search starts outside every string read. Empty when the key or the array is missing.
QStringList arrayAfter(const QString& page, const QString& key, qsizetype& pos) {
    const qsizetype k = page.indexOf(key, pos);
    if (k < 0)
        return {};
    const QString open = "new Array(";
    const qsizetype a = page.indexOf(open, k + key.size());
    if (a < 0)
        return {};
    qsizetype end = -1;
    QStringList items = scriptArray(page, a + open.size(), &end);
    pos = end < 0 ? page.size() : end;
    return items;
}

} // namespace

void getEpgFromBouquetE1(EpgList& list, const QString& bouquetReference, bool radio) {
    const QString page = zapPageText(getBytesFromBox(
        QStringLiteral("/body?mode=zap&zapmode=") + (radio ? "1" : "0") + "&zapsubmode=" + "4", 60));

    // The page's script holds its lists as array literals: they are read as literals, so that a
    // ";", a ")" or a quote inside a name stays part of the name.
    qsizetype pos = 0;
    if (page.indexOf("var bouquets = new Array(") < 0 || page.indexOf("var bouquetRefs = new Array(") < 0)
        return;
    QList<ZapBouquet> bouquets;
    for (const QString& name : arrayAfter(page, "var bouquets =", pos))
        bouquets << ZapBouquet{name, {}, {}, {}};
    const qsizetype afterNames = pos;
    const QStringList refs = arrayAfter(page, "var bouquetRefs =", pos);
    if (pos == afterNames)
        return;
    if (refs.size() != bouquets.size())
        guiBeep();
    for (qsizetype i = 0; i < bouquets.size() && i < refs.size(); ++i) {
        QString ref = refs[i];
        ref.replace("%2e", ".", Qt::CaseInsensitive);
        ref.replace("%2f", "/", Qt::CaseInsensitive);
        bouquets[i].reference = ref;
    }

    // Channel names and references of every bouquet: all name arrays come first, then all
    // reference arrays.
    for (qsizetype k = 0; k < bouquets.size(); ++k)
        bouquets[k].channelNames = arrayAfter(page, "channels[" + QString::number(k) + "]", pos);
    for (qsizetype k = 0; k < bouquets.size(); ++k)
        bouquets[k].channelRefs = arrayAfter(page, "channelRefs[" + QString::number(k) + "]", pos);

    for (const ZapBouquet& b : bouquets) {
        if (b.reference.compare(bouquetReference, Qt::CaseInsensitive) != 0)
            continue;
        for (qsizetype j = 0; j < b.channelNames.size(); ++j) {
            const QString& text = b.channelNames[j];
            auto e = std::make_shared<EpgClass>();
            const qsizetype dash = text.indexOf(" - ");
            e->ServiceName = dash < 0 ? text : text.left(dash);
            const QString rest = dash < 0 ? QString() : text.mid(dash + 3);
            const qsizetype close = rest.indexOf(") ");
            if (close >= 0) {
                e->Title = rest.mid(close + 2);
                e->CreateStartAndDurationFromString(rest.left(close + 1));
            }
            e->Service = b.channelRefs.value(j);
            list << e;
        }
        return;
    }
}

void ShowE1MultiEPG(const QString& bouquetReference) {
    // No login in the address: the browser would get the password on its command line, which
    // every user of the computer can read. The receiver's page asks for it instead.
    const QString url = "http://" + BoxIpHtml() + "/getMultiEPG?ref=" + QueryValue(bouquetReference);
    onGuiThread([url] {
        if (hooks().openUrl)
            hooks().openUrl(url);
    });
}

} // namespace Dreambox
