// Comparing two service lists of 50,000 services each (the loaded one and a saved one with
// renamed, re-providered, removed and added services), and the comparison window's fill.
// Bar: under 500 ms, the comparison alone and with the window's list.
#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

#include "support/BigSettings.h"
#include "support/Figures.h"
#include "support/SaveSteps.h"
#include "support/Timing.h"

#include "bouquets/ServiceComparison.h"
#include "bouquets/wCompareServices.h"
#include "channels/ServiceModul.h"

namespace {

// A copy of the loaded services as a saved list: every 50th renamed, every 70th with another
// provider, every 90th missing, and 200 of its own; in reverse order, so that no service
// finds its twin at the front.
DbServiceList savedCopy(const DbServiceList& loaded) {
    DbServiceList saved;
    for (qsizetype i = loaded.size() - 1; i >= 0; --i) {
        if (i % 90 == 0)
            continue;
        auto s = std::make_shared<DbService>(*loaded[i]);
        s->ForgetDisplayName();
        if (i % 50 == 0)
            s->Name += QStringLiteral(" old");
        if (i % 70 == 0)
            s->Provider += QStringLiteral(" old");
        saved.append(s);
    }
    for (int i = 0; i < 200; ++i) {
        auto s = std::make_shared<DbService>(*loaded[i]);
        s->UpperRow = QStringLiteral("%1:00c00000:ffff:0001:1:0").arg(0x7000 + i, 0, 16);
        s->ClearAllValues();
        s->getLowerRowValues();
        saved.append(s);
    }
    return saved;
}

} // namespace

int main(int argc, char** argv) {
    Bench::startLikeTheProgram(argv);
    const QString step = Bench::caseInFreshProcess(argc, argv, {"comparison", "window"});
    QTemporaryDir home;
    BigSettings::usePrivateFolders(home);
    QApplication app(argc, argv);
    Bench::programLook();
    const QString folder = BigSettings::makeFolderIn(home, argc, argv);
    SaveSteps::openAsReceiverSet(folder);
    const DbServiceList loaded = ServiceModul::state().myServices;
    if (loaded.size() != BigSettings::kServices) {
        std::fprintf(stderr, "loaded %lld services\n", qlonglong(loaded.size()));
        return 1;
    }
    const DbServiceList saved = savedCopy(loaded);

    // Each in a process of its own: the window compares too, so its first round is a first
    // comparison as well.
    const bool window = step == "window";
    Bench::Figure figure(window ? QStringLiteral("comparison with the window's list filled")
                                : QStringLiteral("comparison of 50,000 services"),
                         500);
    ServiceComparison::Result r;
    for (int round = 0; round < Bench::rounds(7); ++round) {
        for (const auto& s : saved)
            s->ForgetDisplayName();
        if (window) {
            ServiceModul::state().myCompareServices = saved;
            figure.add(timeIt([] { wCompareServices::instance()->StartCompare(); }));
        } else {
            figure.add(timeIt([&] { r = ServiceComparison::compare(loaded, saved); }));
        }
    }
    if (!window)
        std::printf("compare 50,000 with %lld services: %d new, %d changed, %d deleted\n", qlonglong(saved.size()),
                    r.newCount, r.changedCount, int(r.deleted.size()));
    figure.print();
    return 0;
}
