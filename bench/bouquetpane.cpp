// The bouquet editor pane with 50,000 services and 300 bouquets: filling the all-channels
// list, a search keystroke and a type-button switch, each timed until the list is complete.
// Bars: fill under 200 ms, a keystroke under 50 ms, a type switch under 200 ms, the in-use
// marks under 20 ms, each view under 200 ms.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <cstdio>

#include "support/BigSettings.h"
#include "support/Figures.h"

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
double untilFilled(wBouquets& pane, const QElapsedTimer& clock) {
    while (pane.isFilling())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    return clock.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    Bench::startLikeTheProgram(argv);
    QTemporaryDir home;
    BigSettings::usePrivateFolders(home);
    QApplication app(argc, argv);
    Bench::programLook();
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

    Bench::Figure fill(QStringLiteral("fill (50,000 rows)"), 200);
    for (int round = 0; round < Bench::rounds(7); ++round) {
        clock.start();
        pane.UpdateAllServicesListbox();
        fill.add(untilFilled(pane, clock));
    }
    fill.print();

    // Typing a word a letter at a time, then emptying the field again.
    Bench::Figure keys(QStringLiteral("search keystroke"), 50);
    const QStringList words = {"s", "sp", "spo", "spor", "sport", "e", "er", "ers", "erst", "", "h", "hd", ""};
    for (int round = 0; round < Bench::rounds(3); ++round) {
        for (const QString& text : words) {
            clock.start();
            pane.efSearch->setText(text);
            keys.add(untilFilled(pane, clock));
        }
    }
    keys.print();

    // TV, then TV and radio, HD, All, and back.
    Bench::Figure types(QStringLiteral("type-button switch"), 200);
    for (int round = 0; round < Bench::rounds(3); ++round) {
        for (int i : {0, 2, 1, 3, 2, 3}) {
            BevelButton* b = pane.bbChannelType(i);
            b->setValue(i == 3 ? true : !b->Value());
            clock.start();
            pane.bbChannelType_Action(i);
            types.add(untilFilled(pane, clock));
        }
    }
    types.print();

    Bench::Figure inUse(QStringLiteral("in-use marks (SetServiceInUse)"), 20);
    for (int round = 0; round < Bench::rounds(7); ++round) {
        clock.start();
        pane.SetServiceInUse();
        inUse.add(clock.nsecsElapsed() / 1e6);
    }
    inUse.print();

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
        Bench::Figure f(QString::fromLatin1(name), 200);
        for (int round = 0; round < Bench::rounds(5); ++round) {
            pane.ResetFilterButtons();
            clock.start();
            view();
            f.add(untilFilled(pane, clock));
        }
        f.print();
    }
    return 0;
}
