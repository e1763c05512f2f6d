// Bouquet and channel lists, the zap, sub-channels and the receiver choice of the phone pages.
#include <QFileInfo>
#include <QTimer>

#include "channels/GlobalsChannels.h"
#include "core/GlobalsDeps.h"
#include "core/GlobalsDialogs.h"
#include "core/GlobalsParse.h"
#include "core/LanguageConstants.h"
#include "receiver/BoxesPrefs.h"
#include "receiver/BoxesTable.h"
#include "receiver/Dreambox.h"
#include "receiver/DreamboxBouquets.h"
#include "receiver/DreamboxEpg.h"
#include "receiver/GlobalsPicons.h"
#include "receiver/GlobalsPrograms.h"
#include "webif/MobilePages.h"
#include "webif/WebIfMobileInternal.h"
#include "webif/WebIfReceiverTexts.h"

namespace WebIfMobileModule::detail {

namespace L = LanguageConstants;

namespace {
// A dropped load would leave its progress (shown aside of the desktop's) up for good.
std::shared_ptr<DeliveryWatch> closesAside(quint64 infoOwner) {
    return DeliveryWatch::make([infoOwner] { Globals::CloseInfoAside(infoOwner); });
}

BouquetList& userBouquets(bool radio) {
    return radio ? Dreambox::state().UserRadioBouquet : Dreambox::state().UserTvBouquet;
}

void bouquetPage(const CallPtr& call, bool radio) {
    call->answer(MobilePages::bouquetList(appName(), boxName(), userBouquets(radio)));
}

bool showsPicons() {
    // No picons, the program's own, another folder (when it exists), the receiver's own.
    const qint32 choice = Globals::detail::controlInt(QStringLiteral("rbPicons"), 0);
    const QString folder = Globals::getPiconFolder();
    return choice == 3 || (!folder.isEmpty() && QFileInfo(folder).isDir());
}

} // namespace

bool zapsReceiver() {
    return !state().dontZap || Dreambox::isEnigma1();
}

void mobileTv(const CallPtr& call, bool radio) {
    State& s = state();
    s.isRadio = radio;
    if (radio)
        s.CurrentSelectedAudioTrack = 0;
    s.isMovie = s.isFileStream = false;
    bool& loading = radio ? s.loadRadioBouquets : s.loadTvBouquets;
    if (!userBouquets(radio).isEmpty()) {
        bouquetPage(call, radio);
        return;
    }
    if (!loading) {
        loading = true;
        call->answer(MobilePages::waiting_for_something(
            radio ? L::kLoadingRadioBouquets() : L::kLoadingTvBouquets(),
            radio ? QStringLiteral("MobileRadio") : QStringLiteral("MobileTV")));
        return;
    }
    // Its progress never takes the place of the desktop's, and its end closes only its own.
    const quint64 infoOwner = Globals::NewInfoOwner();
    onReceiver(
        call,
        [radio, infoOwner] {
            Dreambox::getUserBouquets(radio, infoOwner);
            return Dreambox::state();
        },
        [call, radio, infoOwner, aside = closesAside(infoOwner)](const Dreambox::State& snapshot) {
            aside->delivered();
            Globals::CloseInfoAside(infoOwner);
            if (userBouquets(radio).isEmpty())
                Dreambox::adopt(snapshot, Dreambox::Adopt::UserBouquets);
            bouquetPage(call, radio);
        });
}

void selectBouquet(const CallPtr& call) {
    State& s = state();
    if (userBouquets(s.isRadio).isEmpty()) {
        mobileTv(call, s.isRadio);
        return;
    }
    s.myBouquetEPG.clear();
    const qint32 n = MobilePages::firstNumber(s.LastValue);
    const BouquetList& list = userBouquets(s.isRadio);
    if (n < 0 || n >= list.size()) {
        call->answer(QString());
        return;
    }
    const std::shared_ptr<Bouquet> bouquet = list.at(n);
    log(call, QStringLiteral("selected bouquet: ") + bouquet->Name);
    const bool radio = s.isRadio;
    const bool picons = showsPicons();
    struct Result {
        EpgList entries;
        QString page;
    };
    // The page of a large bouquet is built off the GUI thread too. Where the bouquets are read
    // first, their progress never takes the place of the desktop's.
    const quint64 infoOwner = Globals::NewInfoOwner();
    onReceiver(
        call,
        [reference = bouquet->Service, radio, picons, app = appName(), box = boxName(), infoOwner] {
            Result r;
            Dreambox::getEpgFromBouquet(r.entries, reference, radio, infoOwner);
            WebIfReceiverTexts::decodeBouquetGuide(r.entries);
            QStringList piconPaths;
            for (const auto& e : r.entries) {
                QString ref = e->Service;
                if (picons && Globals::isAlternative(ref))
                    ref = Globals::GetFirstServiceRefFromAlternatives(ref);
                piconPaths << MobilePages::piconPath(ref);
            }
            r.page = MobilePages::channelList(app, box, r.entries, radio, picons, piconPaths);
            return r;
        },
        [call, infoOwner, aside = closesAside(infoOwner)](const Result& r) {
            aside->delivered();
            Globals::CloseInfoAside(infoOwner);
            state().myBouquetEPG = r.entries;
            call->answer(r.page);
        });
}

void selectChannel(const CallPtr& call) {
    State& s = state();
    const qint32 n = MobilePages::firstNumber(call->query());
    s.myChannel = n;
    if (n < 0 || n >= s.myBouquetEPG.size()) {
        call->answer(QString());
        return;
    }
    const EpgClass& e = *s.myBouquetEPG.at(n);
    s.mysRef = e.Service;
    log(call, QStringLiteral("zapped channel to: ") + e.ServiceName);
    const QString message =
        (zapsReceiver() ? L::kZapChannelTo() : L::kPrepareForStream()) + Globals::StringToHTML(e.ServiceName);
    call->answer(MobilePages::waiting_for_something(message, QStringLiteral("ReadyToStream")));
}

void selectSubChannel(const CallPtr& call) {
    State& s = state();
    const qint32 n = MobilePages::firstNumber(call->query());
    s.myChannel = n;
    if (!s.mySubChannels || n < 0 || n >= s.mySubChannels->Channels.size()) {
        call->answer(QString());
        return;
    }
    const Bouquet& sub = *s.mySubChannels->Channels.at(n);
    s.mysRef = sub.Service;
    log(call, QStringLiteral("zapped sub channel to: ") + sub.Name);
    call->answer(MobilePages::waiting_for_something(L::kZapChannelTo() + Globals::StringToHTML(sub.Name),
                                                    QStringLiteral("ReadyToStreamSubChannel")));
}

namespace {
// The sub-channels of the channel chosen from the list, zapped or not.
void subChannelList(const CallPtr& call) {
    const State& s = state();
    if (s.myChannel >= 0 && s.myChannel < s.myBouquetEPG.size())
        log(call, QStringLiteral("entered subchannels from: ") + s.myBouquetEPG.at(s.myChannel)->ServiceName);
    call->answer(MobilePages::SelectSubchannels(appName(), boxName(), s.mySubChannels->Channels));
}

// After the zap: the receiver's sub-channels and running service, then the page.
void afterZap(const CallPtr& call, bool subChannel) {
    struct Result {
        std::shared_ptr<Bouquet> subChannels;
        Dreambox::State snapshot;
    };
    onReceiver(
        call,
        [] {
            Result r;
            r.subChannels = std::make_shared<Bouquet>();
            Dreambox::GetCurrentSubChannels(*r.subChannels);
            Dreambox::setCurrentValues();
            r.snapshot = Dreambox::state();
            return r;
        },
        [call, subChannel](const Result& r) {
            Dreambox::adopt(r.snapshot, Dreambox::Adopt::RunningService);
            state().mySubChannels = r.subChannels;
            setValuesForReadyToStream();
            if (!subChannel && !r.subChannels->Channels.isEmpty()) {
                subChannelList(call);
                return;
            }
            readyPage(call);
        });
}
} // namespace

void readyToStream(const CallPtr& call, bool subChannel) {
    killStreams();
    if (!zapsReceiver()) {
        setValuesForReadyToStream();
        const State& s = state();
        if (!subChannel && s.mySubChannels && !s.mySubChannels->Channels.isEmpty()) {
            subChannelList(call);
            return;
        }
        readyPage(call);
        return;
    }
    const bool enigma1 = Dreambox::isEnigma1();
    onReceiver(
        call,
        [reference = state().mysRef] {
            Dreambox::zap(reference);
            return true;
        },
        [call, subChannel, enigma1](bool) {
            // The receiver needs a moment before it reports the new service.
            later(enigma1 ? 3000 : 2000,
                               [call, subChannel] { afterZap(call, subChannel); });
        });
}

void selectBox(const CallPtr& call, bool setBoxFirst) {
    State& s = state();
    BoxesTable& boxes = BoxesTable::instance();
    QString refusal;
    if (setBoxFirst) {
        // The link carries the name percent-encoded as UTF-8.
        const QString name = MobilePages::formDecoded(MobilePages::firstValue(call->query()));
        bool kept = false;
        for (int row = 0; row < boxes.ListCount(); ++row) {
            if (boxes.Cell(row, BoxesPrefs::Name).compare(name, Qt::CaseInsensitive) != 0)
                continue;
            if (row != boxes.ListIndex()) {
                // The switch would drop the desktop's unsaved bouquet changes, or change the
                // receiver under a question there, and no web request asks there: refused before
                // anything changes.
                refusal = boxes.webChoiceRefusal();
                kept = !refusal.isEmpty();
                if (!kept) {
                    boxes.setListIndex(row);
                    s.isRadio = s.isMovie = s.isFileStream = false;
                }
            }
            if (!kept)
                s.loadTvBouquets = s.loadRadioBouquets = false;
            break;
        }
        // A refused choice is told as refused: "selected box:" would name the receiver kept as
        // if the phone had chosen it.
        log(call, kept ? QStringLiteral("refused box change to: ") + name
                       : QStringLiteral("selected box: ") + boxName());
        log(call, QStringLiteral("entered box selection"));
        if (kept) {
            call->answer(MobilePages::notice(boxName(), refusal, QStringLiteral("SelectBox.html")));
            return;
        }
    }
    struct Row {
        QString name, address;
    };
    QList<Row> rows;
    for (int row = 0; row < boxes.ListCount(); ++row) {
        if (boxes.Cell(row, BoxesPrefs::Internet) == QLatin1String("1"))
            continue;
        rows.append({boxes.Cell(row, BoxesPrefs::Name), boxes.Cell(row, BoxesPrefs::Address)});
    }
    const QString current =
        boxes.ListIndex() >= 0 ? boxes.Cell(boxes.ListIndex(), BoxesPrefs::Name) : QString();
    const bool enigma1 = Dreambox::isEnigma1();
    // The pings run on the work queue, one after the other, a second at most each.
    onReceiver(
        call,
        [rows] {
            QList<MobilePages::BoxRow> offered;
            for (const Row& r : rows)
                if (Globals::CheckPing(r.address, 1))
                    offered.append({r.name, false});
            return offered;
        },
        [call, current, enigma1](QList<MobilePages::BoxRow> offered) {
            for (MobilePages::BoxRow& r : offered)
                r.current = r.name == current;
            call->answer(MobilePages::SelectBoxHtml(appName(), offered, enigma1, state().dontZap));
        });
}

} // namespace WebIfMobileModule::detail
