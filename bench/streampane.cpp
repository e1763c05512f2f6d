// A bouquet of 2,500 channels (a real settings set has 2,482) in the streaming pane: the
// channel list filled from the receiver's answer, and the 10-second refresh of its events
// applied in place (rows found by a hash of references). Bars: 100 ms and 50 ms.
#include <QApplication>

#include <cstdio>

#include "support/Figures.h"
#include "support/Timing.h"
#include "receiver/EpgClass.h"
#include "streaming/wStream.h"
#include "ui/DropOnRowListbox.h"

namespace {

EpgList makeEvents(int count, qint32 now, int round) {
    EpgList out;
    out.reserve(count);
    for (int n = 0; n < count; ++n) {
        auto e = std::make_shared<EpgClass>();
        const bool marker = n % 40 == 39;
        e->Service = marker ? QString("1:64:%1:0:0:0:0:0:0:0::--- Group %1 ---").arg(n)
                            : QString("1:0:19:%1:3FB:1:C00000:0:0:0:").arg(n, 0, 16).toUpper();
        e->ServiceName = marker ? QString("--- Group %1 ---").arg(n) : QString("Channel %1 &amp; HD").arg(n);
        if (!marker) {
            e->Start = now - (n % 30) * 60 - round * 10;
            e->Duration = 3600;
            e->Title = QString("Programme %1 &amp; more").arg(n);
            e->isPlayble = n % 7 != 0;
        }
        out << e;
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    Bench::startLikeTheProgram(argv);
    QApplication app(argc, argv);
    Bench::programLook();
    wStream pane;
    pane.resize(655, 488);
    pane.show();
    QApplication::processEvents();
    const int count = 2500;
    const qint32 now = EpgClass::nowUnix();
    Bench::Figure listed(QStringLiteral("2,500 channels listed"), 100);
    Bench::Figure refreshed(QStringLiteral("their events refreshed in place"), 50);
    for (int round = 0; round < Bench::rounds(5); ++round) {
        const EpgList events = makeEvents(count, now, round);
        const double fill = timeIt([&] { pane.fillChannelRows(events); });
        // The user sorted by name meanwhile: rows moved, found again by reference.
        if (round == 4) {
            pane.lbStreamEpgDescription->setSortedColumn(0);
            pane.lbStreamEpgDescription->Sort();
        }
        const EpgList fresh = makeEvents(count, now, round + 1);
        const double refresh = timeIt([&] { pane.refreshEventsInPlace(fresh); });
        std::printf("round %d: %d rows listed in %.1f ms, events refreshed in %.1f ms%s\n", round + 1,
                    pane.lbStreamEpgDescription->ListCount(), fill, refresh, round == 4 ? " after a sort" : "");
        listed.add(fill);
        refreshed.add(refresh);
    }
    listed.print();
    refreshed.print();
    return 0;
}
