#include "core/GlobalsDialogs.h"
#include "platform/sys/OwnedThreads.h"
#include "core/GlobalsParse.h"
#include "receiver/Bouquet.h"
#include "receiver/BoxesPrefs.h"
#include "receiver/BoxesTable.h"
#include "receiver/Dreambox.h"
#include "receiver/DreamboxBouquets.h"
#include "receiver/GlobalsPrograms.h"
#include "receiver/ReceiverQueue.h"
#include "webif/WebIfPages.h"

#include <QMetaObject>
#include <QThread>

#include <optional>
#include <stdexcept>
#include <utility>

namespace WebIfModule {

namespace {

const QList<std::shared_ptr<Bouquet>>& modeBouquets() {
    return state().RadioMode ? Dreambox::state().UserRadioBouquet : Dreambox::state().UserTvBouquet;
}

QString option(int indent, const QString& value, const QString& text, bool selected, bool disabled) {
    QString line = tabs(indent) + QStringLiteral("<option value=\"") + value + QLatin1Char('"');
    if (selected)
        line += QStringLiteral(" selected");
    if (disabled)
        line += QStringLiteral(" disabled");
    return line + QLatin1Char('>') + Globals::StringToHTML(text) + QStringLiteral("</option>\n");
}

// The mode's bouquets from the receiver when they are empty; then next.
void fetchBouquetsIfEmpty(const std::function<void()>& next) {
    if (!modeBouquets().isEmpty()) {
        next();
        return;
    }
    const bool radio = state().RadioMode;
    // Its progress shows only where no progress of the desktop's does, and its end closes only
    // what it showed: a receiver check the user started stays up with its Cancel.
    const quint64 infoOwner = Globals::NewInfoOwner();
    ReceiverQueue::postKeepingResult(
        context(),
        [radio, infoOwner] {
            Dreambox::getUserBouquets(radio, infoOwner);
            return Dreambox::state();
        },
        [next, infoOwner](const Dreambox::State& snapshot) {
            if (Dreambox::sameReceiver(snapshot, Dreambox::state()))
                Dreambox::adopt(snapshot, Dreambox::Adopt::UserBouquets);
            Globals::CloseInfoAside(infoOwner);
            next();
        });
}

// Which receivers of the list can be chosen: not reached over the internet, and answering a
// ping (all answer when the program's own receiver is one reached over the internet). The pings
// run together beside the GUI thread.
void usableBoxes(const std::function<void(const QList<bool>&)>& done) {
    const BoxesTable& table = BoxesTable::instance();
    const int count = int(state().myBoxes.size());
    auto usable = std::make_shared<QList<bool>>(count, false);
    auto left = std::make_shared<int>(0);
    // The rows to ping by their address; an address cell may be empty, or null in a short row.
    QList<std::optional<QString>> toPing(count);
    for (int row = 0; row < count; ++row) {
        if (table.Cell(row, BoxesPrefs::Internet) == QLatin1String("1"))
            continue;
        if (Dreambox::state().BoxIsInternet) {
            (*usable)[row] = true;
            continue;
        }
        toPing[row] = table.Cell(row, BoxesPrefs::Address);
        ++*left;
    }
    if (*left == 0) {
        done(*usable);
        return;
    }
    const auto ping = hooks().ping;
    QObject* ctx = context();
    for (int row = 0; row < count; ++row) {
        if (!toPing.at(row))
            continue;
        const QString address = *toPing.at(row);
        QThread* t = QThread::create([ctx, ping, address, row, usable, left, done] {
            const bool answers = ping ? ping(address, 5) : Globals::CheckPing(address, 5);
            QMetaObject::invokeMethod(
                ctx,
                [row, answers, usable, left, done] {
                    (*usable)[row] = answers;
                    if (--*left == 0)
                        done(*usable);
                },
                Qt::QueuedConnection);
        });
        OwnedThreads::start(t);
    }
}

// Why the receiver choice of the request now being answered was refused, for its page; taken by
// the receiver list that page builds at once.
QString& refusedChoiceNotice() {
    static QString notice;
    return notice;
}

} // namespace

qint32 rowOfPageChoice(qint32 n) {
    // The number is the one the page offered; the desktop may have moved, added or removed rows since.
    // Before any page was built, the numbers are the list's own.
    const BoxesTable& table = BoxesTable::instance();
    const QStringList offered = state().myBoxes.isEmpty() ? table.names() : state().myBoxes;
    if (n < 0 || n >= offered.size())
        return -1;
    if (n < table.ListCount() && table.Cell(n, BoxesPrefs::Name) == offered.at(n))
        return n;
    return qint32(table.names().indexOf(offered.at(n)));
}

bool boxChoiceRefused(qint32 n) {
    const BoxesTable& table = BoxesTable::instance();
    const qint32 row = rowOfPageChoice(n);
    // The switch would drop the desktop's unsaved bouquet changes, or change the receiver under a
    // question there, and no web request asks there.
    return row >= 0 && row != table.ListIndex() && !table.webChoiceRefusal().isEmpty();
}

bool refuseBoxChoice(qint32 row) {
    // Refused, and said on the page of this request alone.
    if (!boxChoiceRefused(row))
        return false;
    refusedChoiceNotice() = BoxesTable::instance().webChoiceRefusal();
    return true;
}

QString tabs(qint32 count) {
    return count < 1 ? QString() : QString(count, QLatin1Char('\t'));
}

bool isMarker(const QString& reference) {
    return reference.split(QLatin1Char(':')).value(1) == QLatin1String("64");
}

std::shared_ptr<Bouquet> UserTvOrRadioBouquet(qint32 index) {
    const auto& list = modeBouquets();
    if (index < 0 || index >= list.size())
        return nullptr;
    return list.at(index);
}

bool boxName(qint32 n, QString* name) {
    // The page's names, of rows the list still has.
    const qint32 row = rowOfPageChoice(n);
    if (row < 0)
        return false;
    *name = BoxesTable::instance().Cell(row, BoxesPrefs::Name);
    return true;
}

bool bouquetName(qint32 n, QString* name) {
    const auto b = UserTvOrRadioBouquet(n);
    if (!b)
        return false;
    *name = b->Name;
    return true;
}

bool channelName(qint32 n, QString* name) {
    const auto b = UserTvOrRadioBouquet(state().LastSelectedBouquet);
    if (!b || n < 0 || n >= b->Channels.size())
        return false;
    *name = b->Channels.at(n)->Name;
    return true;
}

QString htmlBoxes(const QList<bool>& usable) {
    QString out;
    const State& s = state();
    for (int i = 0; i < s.myBoxes.size(); ++i)
        out += option(6, QString::number(i), s.myBoxes.at(i), i == s.LastSelectedBoxNumber, !usable.value(i));
    return out;
}

void getHtmlBoxes(const std::function<void(const QString& boxes, const QString& notice)>& done) {
    State& s = state();
    BoxesTable& table = BoxesTable::instance();
    if (s.myBoxes.isEmpty())
        s.LastSelectedBoxNumber = table.ListIndex();
    // The web interface's choice as its last page named it. The names are taken as the list has
    // them now: the desktop may have added, removed, renamed or moved receivers since, and an
    // option names the row its number chooses. A choice whose row moved is found by its name;
    // one that is gone leaves the desktop's receiver in use.
    const QString chosen = s.myBoxes.value(s.LastSelectedBoxNumber);
    s.myBoxes = table.names();
    if (!chosen.isNull() && s.myBoxes.value(s.LastSelectedBoxNumber) != chosen) {
        const qsizetype at = s.myBoxes.indexOf(chosen);
        s.LastSelectedBoxNumber = at >= 0 ? qint32(at) : table.ListIndex();
    }
    const QString notice = std::exchange(refusedChoiceNotice(), QString());
    if (table.ListIndex() != s.LastSelectedBoxNumber) {
        // The web interface's earlier choice, where the desktop switched since. While the switch
        // back would drop the desktop's unsaved bouquet changes, or change the receiver under a
        // question there, the page follows the desktop: this request chose nothing, so it is told
        // nothing. So it does where that choice names no row any more (the desktop removed it):
        // selecting it would leave the program with no receiver.
        const bool rowLeft = s.LastSelectedBoxNumber >= 0 && s.LastSelectedBoxNumber < table.ListCount();
        if (!rowLeft || !table.webChoiceRefusal().isEmpty())
            s.LastSelectedBoxNumber = table.ListIndex();
        else
            table.setListIndex(s.LastSelectedBoxNumber);
    }
    fetchBouquetsIfEmpty([done, notice] {
        usableBoxes([done, notice](const QList<bool>& usable) { done(htmlBoxes(usable), notice); });
    });
}

QString withNotice(const QString& page, const QString& notice) {
    static const QString heading = QStringLiteral("</h1>");
    const qsizetype end = page.indexOf(heading, 0, Qt::CaseInsensitive);
    if (notice.isEmpty() || end < 0)
        return page;
    QString out = page;
    out.insert(end + heading.size(),
               QStringLiteral("\n<p class=\"message\">") + Globals::StringToHTML(notice) + QStringLiteral("</p>"));
    return out;
}

QString getHtmlBouquets() {
    QString out;
    const auto& list = modeBouquets();
    for (int i = 0; i < list.size(); ++i)
        out += option(5, QString::number(i), list.at(i)->Name, i == state().LastSelectedBouquet, false);
    return out;
}

QString getHtmlChannels() {
    const auto b = UserTvOrRadioBouquet(state().LastSelectedBouquet);
    if (!b)
        return {};
    QString out =
        option(4, QString(), QStringLiteral("-SELECT CHANNEL-"), state().LastSelectedChannel == 0, false);
    for (int i = 0; i < b->Channels.size(); ++i) {
        const Bouquet& c = *b->Channels.at(i);
        if (isMarker(c.Service))
            out +=
                option(4, QString::number(i), QStringLiteral(">") + c.Name + QLatin1Char(':'), false, true);
        else
            out += option(4, QString::number(i), c.Name, false, false);
    }
    return out;
}

QString getHtmlSubChannels() {
    const std::shared_ptr<Bouquet> subs =
        state().mySubChannels ? state().mySubChannels : std::make_shared<Bouquet>();
    QString out = option(3, QStringLiteral("-1"), QStringLiteral("-SUBCHANNEL-"), true, false);
    for (int i = 0; i < subs->Channels.size(); ++i)
        out += option(3, QString::number(i), subs->Channels.at(i)->Name, false, false);
    return out;
}

void chooseBox(qint32 row) {
    // A refused choice changes nothing: the pages keep their bouquet and channel; nor does one of
    // a row the list no longer has.
    const qint32 now = rowOfPageChoice(row);
    if (now < 0 || refuseBoxChoice(row))
        return;
    State& s = state();
    // The list as it is now, which the number chosen is one of.
    s.myBoxes = BoxesTable::instance().names();
    s.LastSelectedBoxNumber = now;
    s.LastSelectedBouquet = 0;
    s.LastSelectedChannel = 0;
    s.mySubChannels = std::make_shared<Bouquet>();
}

void SelectBox(const QString& query, const Reply& reply) {
    chooseBox(WebQuery::number(WebQuery::firstValue(query)));
    WebTvRadioPage(reply);
}

void SelectBouquet(const QString& query, const Reply& reply) {
    State& s = state();
    s.LastSelectedBouquet = WebQuery::number(WebQuery::firstValue(query));
    s.LastSelectedChannel = 0;
    s.mySubChannels = std::make_shared<Bouquet>();
    WebTvRadioPage(reply);
}

void SelectChannel(const QString& query, const Reply& reply) {
    State& s = state();
    s.doZap = false;
    s.LastSelectedSubChannel = -1;
    for (const WebQuery::Field& f : WebQuery::fields(query)) {
        if (f.key.compare(QLatin1String("SelectedChannel"), Qt::CaseInsensitive) == 0)
            s.LastSelectedChannel = WebQuery::number(f.value);
        else if (f.key.compare(QLatin1String("SelectedSubChannel"), Qt::CaseInsensitive) == 0)
            s.LastSelectedSubChannel = WebQuery::number(f.value);
        else if (f.key.compare(QLatin1String("doZap"), Qt::CaseInsensitive) == 0)
            s.doZap = f.value.compare(QLatin1String("Checked"), Qt::CaseInsensitive) == 0;
    }
    if (Dreambox::isEnigma1())
        s.doZap = true;

    // Stale pages and hand-made queries: a choice that names nothing fails before anything runs.
    QString service;
    if (s.LastSelectedSubChannel > -1) {
        if (!s.mySubChannels || s.LastSelectedSubChannel >= s.mySubChannels->Channels.size())
            throw std::out_of_range("sub-channel");
        const Bouquet& sub = *s.mySubChannels->Channels.at(s.LastSelectedSubChannel);
        service = sub.Service;
        WebIfModule::logLine(WebIfModule::shared().PassedIP,
                               QStringLiteral("changed subchannel to: ") + sub.Name);
    } else {
        const auto b = UserTvOrRadioBouquet(s.LastSelectedBouquet);
        if (!b || s.LastSelectedChannel < 0 || s.LastSelectedChannel >= b->Channels.size())
            throw std::out_of_range("channel");
        service = b->Channels.at(s.LastSelectedChannel)->Service;
    }

    const auto finish = [reply] {
        guarded(reply, [reply] {
            State& st = state();
            const auto b = UserTvOrRadioBouquet(st.LastSelectedBouquet);
            if (!b || st.LastSelectedChannel < 0 || st.LastSelectedChannel >= b->Channels.size())
                throw std::out_of_range("channel");
            st.LastSelectedChannelName = b->Channels.at(st.LastSelectedChannel)->Name;
            st.LastSelectedChannel = 0;
            WebTvRadioPage(reply);
        });
    };
    if (isMarker(service)) {
        finish();
        return;
    }
    KillAllStreams();
    zapAndStream(service, s.doZap, false, 2000, finish);
}

void zapAndStream(const QString& service, bool zap, bool freshSubChannels, int settleMs,
                  const std::function<void()>& next) {
    ReceiverQueue::postKeepingResult(
        context(),
        [zap, service] {
            if (zap)
                Dreambox::zap(service);
        },
        [service, freshSubChannels, settleMs, next] {
            wait(Dreambox::isEnigma1() ? 2000 : 0, [service, freshSubChannels, settleMs, next] {
                if (freshSubChannels)
                    state().LastSelectedSubChannel = -1;
                getSubChannelsFromBox([service, settleMs, next] {
                    ReceiverQueue::postKeepingResult(
                        context(),
                        [] {
                            Dreambox::setCurrentValues();
                            return Dreambox::state();
                        },
                        [service, settleMs, next](const Dreambox::State& snapshot) {
                            if (Dreambox::sameReceiver(snapshot, Dreambox::state()))
                                Dreambox::adopt(snapshot, Dreambox::Adopt::RunningService);
                            if (hooks().streamToNetWork)
                                hooks().streamToNetWork(
                                    service, [](const QString& problem) { tellStreamProblem(problem); });
                            wait(settleMs, next);
                        });
                });
            });
        });
}

void getSubChannelsFromBox(const std::function<void()>& next) {
    const State& s = state();
    if (s.LastSelectedSubChannel != -1 || !s.doZap) {
        next();
        return;
    }
    wait(Dreambox::isEnigma1() ? 1000 : 2000, [next] {
        state().mySubChannels = std::make_shared<Bouquet>();
        ReceiverQueue::postKeepingResult(
            context(),
            [] {
                auto subs = std::make_shared<Bouquet>();
                Dreambox::GetCurrentSubChannels(*subs);
                return subs;
            },
            [next](const std::shared_ptr<Bouquet>& subs) {
                state().mySubChannels = subs;
                next();
            });
    });
}

} // namespace WebIfModule
