// The bouquet editor pane with 50,000 services and 300 bouquets: filling the all-channels
// list, a search keystroke and a type-button switch, each timed until the list is complete.
// Prints the times; no bar is checked here.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <cstdio>

#include "support/BigSettings.h"

#include "bouquets/wBouquets.h"
#include "channels/BouquetsModule.h"
#include "channels/ChannelContext.h"
#include "channels/ServiceModul.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/TextField.h"
#include "receiver/Dreambox.h"
#include "ui/DropOnRowListbox.h"

namespace {

// Runs the events until the list is complete; the time from the start of the action.
qint64 untilFilled(wBouquets& pane, const QElapsedTimer& clock) {
    while (pane.isFilling())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    return clock.elapsed();
}

struct Figures {
    QList<qint64> ms;
    void add(qint64 v) { ms << v; }
    qint64 best() const { return *std::min_element(ms.begin(), ms.end()); }
    qint64 worst() const { return *std::max_element(ms.begin(), ms.end()); }
    qint64 median() const {
        QList<qint64> s = ms;
        std::sort(s.begin(), s.end());
        return s.at(s.size() / 2);
    }
};

void print(const char* what, const Figures& f, int rows) {
    std::printf("%-34s median %4lld ms, best %4lld ms, worst %4lld ms (%d rows at the end)\n", what,
                qlonglong(f.median()), qlonglong(f.best()), qlonglong(f.worst()), rows);
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    BigSettings::usePrivateFolders(home);
    QApplication app(argc, argv);
    const QString folder = BigSettings::makeFolderIn(home, argc, argv);

    Dreambox::state().BoxOS = "enigma2";
    ChannelContext::overrides().useSatXml = true;
    wBouquets pane;
    pane.resize(1200, 700);
    pane.show();
    BouquetsModule::OpenSettingsFolder(folder, false);
    if (ServiceModul::state().myServices.size() != BigSettings::kServices) {
        std::fprintf(stderr, "loaded %lld services\n", qlonglong(ServiceModul::state().myServices.size()));
        return 1;
    }
    QElapsedTimer clock;

    Figures fill;
    for (int round = 0; round < 7; ++round) {
        clock.start();
        pane.UpdateAllServicesListbox();
        fill.add(untilFilled(pane, clock));
    }
    print("fill (50,000 rows)", fill, pane.lbAllServices->ListCount());

    // Typing a word a letter at a time, then emptying the field again.
    Figures keys;
    const QStringList words = {"s", "sp", "spo", "spor", "sport", "e", "er", "ers", "erst", "", "h", "hd", ""};
    int lastRows = 0;
    for (int round = 0; round < 3; ++round) {
        for (const QString& text : words) {
            clock.start();
            pane.efSearch->setText(text);
            keys.add(untilFilled(pane, clock));
            lastRows = pane.lbAllServices->ListCount();
        }
    }
    print("search keystroke", keys, lastRows);

    // TV, then TV and radio, HD, All, and back.
    Figures types;
    for (int round = 0; round < 3; ++round) {
        for (int i : {0, 2, 1, 3, 2, 3}) {
            BevelButton* b = pane.bbChannelType(i);
            b->setValue(i == 3 ? true : !b->Value());
            clock.start();
            pane.bbChannelType_Action(i);
            types.add(untilFilled(pane, clock));
        }
    }
    print("type-button switch", types, pane.lbAllServices->ListCount());

    Figures inUse;
    for (int round = 0; round < 7; ++round) {
        clock.start();
        pane.SetServiceInUse();
        inUse.add(clock.elapsed());
    }
    print("in-use marks (SetServiceInUse)", inUse, pane.lbAllServices->ListCount());

    // The views of the all-channels list, each timed until the list is complete.
    const auto some = ServiceModul::state().myServices.at(BigSettings::kServices / 2);
    const QList<std::pair<const char*, std::function<void()>>> views = {
        {"view: new channels", [&] { pane.doShowNewChannelsOnly(); }},
        {"view: same transponder", [&] { pane.doShowSameTransponder(*some); }},
        {"view: same frequency", [&] { pane.doShowSameFrequency(some->Frequency()); }},
        {"view: unused channels", [&] { pane.DoShowUnusedChannels(); }},
        {"view: same symbol rate", [&] { pane.doShowSameSymbolrate(some->SymbolRate()); }},
        {"view: same satellite", [&] { pane.DoShowSameSatellite(*some); }},
        {"view: same FEC", [&] { pane.doShowSameFEC(some->FEC()); }},
        {"view: same polarisation", [&] { pane.doShowSamePolrisation(some->Polarisation()); }},
        {"view: same provider", [&] { pane.doShowSameProvider(some->Provider); }},
        {"view: service type", [&] { pane.doShowCertainServiceType(some->TypeNumString()); }},
        {"view: sub-channels", [&] { pane.doShowSubChannels(); }},
    };
    for (const auto& [name, view] : views) {
        Figures f;
        for (int round = 0; round < 5; ++round) {
            pane.ResetFilterButtons();
            clock.start();
            view();
            f.add(untilFilled(pane, clock));
        }
        print(name, f, pane.lbAllServices->ListCount());
    }
    return 0;
}
