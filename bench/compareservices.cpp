// Comparing two service lists of 50,000 services each (the loaded one and a saved one with
// renamed, re-providered, removed and added services), and the comparison window's fill.
// Prints the first (cold) round and the best and median of the rounds; no bar is checked.
#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

#include "support/BigSettings.h"
#include "support/Timing.h"

#include "bouquets/ServiceComparison.h"
#include "bouquets/wCompareServices.h"
#include "channels/BouquetsModule.h"
#include "channels/ChannelContext.h"
#include "channels/ServiceModul.h"
#include "receiver/Dreambox.h"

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

double median(QList<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    BigSettings::usePrivateFolders(home);
    QApplication app(argc, argv);
    const QString folder = BigSettings::makeFolderIn(home, argc, argv);
    Dreambox::state().BoxOS = "enigma2";
    ChannelContext::overrides().useSatXml = true;
    BouquetsModule::OpenSettingsFolder(folder, false);
    const DbServiceList loaded = ServiceModul::state().myServices;
    if (loaded.size() != BigSettings::kServices) {
        std::fprintf(stderr, "loaded %lld services\n", qlonglong(loaded.size()));
        return 1;
    }
    const DbServiceList saved = savedCopy(loaded);

    const int rounds = 7;
    QList<double> compare, window;
    int fresh = 0, changed = 0, deleted = 0;
    for (int round = 0; round < rounds; ++round) {
        for (const auto& s : saved)
            s->ForgetDisplayName();
        ServiceComparison::Result r;
        compare << timeIt([&] { r = ServiceComparison::compare(loaded, saved); });
        fresh = r.newCount;
        changed = r.changedCount;
        deleted = int(r.deleted.size());
        ServiceModul::state().myCompareServices = saved;
        window << timeIt([] { wCompareServices::instance()->StartCompare(); });
    }
    std::printf("compare 50,000 with %lld services: %d new, %d changed, %d deleted\n", qlonglong(saved.size()), fresh,
                changed, deleted);
    std::printf("  comparison: cold %.1f ms, best %.1f ms, median %.1f ms (bar 500 ms)\n", compare.first(),
                *std::min_element(compare.begin(), compare.end()), median(compare));
    std::printf("  comparison with the window's list filled: cold %.1f ms, best %.1f ms, median %.1f ms\n",
                window.first(), *std::min_element(window.begin(), window.end()), median(window));
    return 0;
}
