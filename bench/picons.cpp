// The picon editor with 10,000 picons beside a channel database of 50,000 services: listing
// the folder with the channel name of every picon until the list is complete (and the
// longest the window went without answering meanwhile), and asking PiconExists for every
// service, as the bouquet editor's lists do. Bar: both together under 500 ms.
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

#include "support/BigSettings.h"
#include "support/Figures.h"
#include "support/SaveSteps.h"

#include "channels/ServiceModul.h"
#include "core/QuarnPrefs.h"
#include "picons/PiconNames.h"
#include "picons/wPiconEditor.h"
#include "platform/ui/BevelButton.h"
#include "ui/DropOnRowListbox.h"

namespace {
// Every fifth service gets a picon, so the highest index used is 9,999 * 5 = 49,995, which needs
// the full 50,000 services. The same number is what the list and the PiconExists count must reach
// below.
constexpr int kPicons = 10000;

// Encodes one small red image in memory. The buffer writes straight into bytes, so the returned
// array holds the finished PNG, and the same content can be written for each picon without
// encoding again.
QByteArray tinyPng() {
    QImage img(100, 60, QImage::Format_ARGB32);
    img.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}
} // namespace

int main(int argc, char** argv) {
    Bench::startLikeTheProgram(argv);
    QTemporaryDir home;
    BigSettings::usePrivateFolders(home);
    QApplication app(argc, argv);
    Bench::programLook();
    const QString settings = BigSettings::makeFolderIn(home, argc, argv);
    SaveSteps::openAsReceiverSet(settings);
    const auto& services = ServiceModul::state().myServices;
    // The loop below indexes the services without a further check, and the figures are named for
    // the full count, so a set that loaded short ends the run here.
    if (services.size() != BigSettings::kServices) {
        std::fprintf(stderr, "loaded %lld services\n", qlonglong(services.size()));
        return 1;
    }
    // Picons of every fifth service, half of them named in lower case as packs write them.
    const QString folder = home.path() + "/picons";
    QDir().mkpath(folder);
    const QByteArray png = tinyPng();
    for (int i = 0; i < kPicons; ++i) {
        QString name = PiconNames::fileName(services[i * 5]->ServiceRef());
        // Odd i get the lower-case name: i = 1 writes the picon of service 5 that way, i = 2 that
        // of service 10 unchanged. As the found count must equal kPicons, the lookup has to match
        // both spellings.
        if (i % 2)
            name = name.toLower();
        QFile f(folder + "/" + name);
        f.open(QIODevice::WriteOnly);
        f.write(png);
    }
    // Collected beforehand, so that building the reference strings is not counted as time of
    // PiconExists.
    QStringList references;
    references.reserve(services.size());
    for (const auto& s : services)
        references << s->ServiceRef();

    const int rounds = Bench::rounds(5);
    Bench::Figure together(QStringLiteral("10,000 picons listed, PiconExists for 50,000"), 500);
    for (int round = 0; round < rounds; ++round) {
        QuarnPrefs::SetPref(QStringLiteral("PiconFolderForEditor"), folder);
        QElapsedTimer timer;
        timer.start();
        qint64 lastTick = 0, longestGap = 0;
        QTimer tick;
        // A zero-interval timer fires on each pass of the event loop, so the time between two
        // ticks is how long the loop was held up. Ticks at 3, 5 and 48 ms give a longest gap of 43
        // ms. The first gap counts from the start of the clock, so it includes the call to
        // instance().
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 now = timer.elapsed();
            longestGap = std::max(longestGap, now - lastTick);
            lastTick = now;
        });
        tick.start(0);
        wPiconEditor* editor = wPiconEditor::instance();
        // Both conditions must hold before the clock is read: an ended listing with the save
        // button still disabled keeps the loop going.
        while (editor->listing() || !editor->bbSave->isEnabled())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const double listed = timer.nsecsElapsed() / 1e6;
        tick.stop();
        if (editor->lbPicons->ListCount() != kPicons) {
            std::fprintf(stderr, "listed %d picons\n", editor->lbPicons->ListCount());
            return 1;
        }
        timer.restart();
        int found = 0;
        // Only 10,000 of the 50,000 references have a picon, so four of five calls measure a miss.
        for (const QString& ref : references)
            found += editor->PiconExists(ref) ? 1 : 0;
        const double exists = timer.nsecsElapsed() / 1e6;
        if (found != kPicons) {
            std::fprintf(stderr, "found %d picons\n", found);
            return 1;
        }
        std::printf("round %d: list with names %.1f ms (longest without answering %lld ms), "
                    "PiconExists for %d services %.1f ms, together %.1f ms\n",
                    round + 1, listed, qlonglong(longestGap), int(references.size()), exists, listed + exists);
        together.add(listed + exists);
        editor->close();
        // Carries out a deletion deferred by close() now, so that the next round doesn't ask for
        // the editor while an old one still waits to be deleted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    together.print();
    return 0;
}
