// Fills the movie pane's list offscreen from a generated "/web/movielist" answer of 5,000
// recordings: parsing, the date and sort columns, sorting and a live search.
// Bar: under 200 ms for the whole.
#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <cstdio>

#include "ui/MainPane.h"
#include "movies/wMovie.h"
#include "receiver/DreamboxMovies.h"
#include "ui/DropOnRowListbox.h"
#include "ui/ccLiveSearch.h"
#include "support/Figures.h"
#include "support/Timing.h"

namespace {

// The generator has a fixed seed, so each run builds the same titles and times and rounds can be
// compared between runs. The running number keeps titles and file names distinct even where the
// same base title is drawn again.
QString answer(int n) {
    static const char* titles[] = {"Tatort",          "Tagesschau",          "Die Alpen von oben",
                                   "Tom &amp; Jerry", "The Big Bang Theory", "Scrubs",
                                   "Sportschau",      "Dokumentation"};
    QRandomGenerator rng(7);
    QString xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<e2movielist>\n";
    for (int i = 0; i < n; ++i) {
        // The bound 8 is the length of titles and has to follow it. Titles go into the XML as they
        // stand, which is why the ampersand in the array is already written as an entity.
        const QString title = QString("%1 %2").arg(titles[rng.bounded(8)]).arg(i);
        // For i = 0 and the title "Scrubs 0" this gives "/media/hdd/movie/20240101 1000 - ARD -
        // Scrubs 0.ts".
        const QString file = QString("/media/hdd/movie/20240101 %1 - ARD - %2.ts").arg(1000 + i).arg(title);
        // Times are drawn between 1,700,000,000 and 1,729,999,999, so the recordings arrive in no
        // order of time.
        xml += "<e2movie>\n<e2servicereference>1:0:0:0:0:0:0:0:0:0:" + file +
               "</e2servicereference>\n"
               "<e2title>" +
               title +
               "</e2title>\n<e2description>Kriminalfilm, D 2024</e2description>\n"
               "<e2descriptionextended>Ein langer Text \xc2\x8a mit Zeilen.</e2descriptionextended>\n"
               "<e2servicename>Das Erste HD</e2servicename>\n<e2time>" +
               QString::number(1700000000 + rng.bounded(30000000)) +
               "</e2time>\n<e2length>89:12</e2length>\n<e2tags>Krimi</e2tags>\n<e2filename>" + file +
               "</e2filename>\n<e2filesize>" + QString::number(1000000000LL + i) +
               "</e2filesize>\n</e2movie>\n";
    }
    return xml + "</e2movielist>\n";
}

} // namespace

int main(int argc, char** argv) {
    Bench::startLikeTheProgram(argv);
    QApplication app(argc, argv);
    Bench::programLook();
    const QString text = answer(5000);
    wMovie pane;
    pane.resize(648, 480);
    pane.show();
    ReceiverInfo info;
    info.enigma2 = true;
    pane.initForReceiver(info);
    pane.lbMovies->setSortedColumn(2);
    // Handles the events pending from showing the pane, so that they don't fall into the first
    // round's figures.
    QCoreApplication::processEvents();

    Bench::Figure whole(QStringLiteral("movie list of 5,000 recordings"), 200);
    for (int round = 0; round < Bench::rounds(5); ++round) {
        // A new list for each round, so parsing starts from empty.
        MovieList movies;
        const double parse = timeIt([&] { Dreambox::parseMovieListE2(text, movies); });
        const double fill = timeIt([&] { pane.showMovies(movies); });
        const double search = timeIt([&] { pane.ccLiveSearchMovies->setText("Tatort"); });
        // Reset outside the timed calls, so its cost is in no figure.
        pane.ccLiveSearchMovies->Reset();
        const double total = parse + fill + search;
        std::printf(
            "  round %d: parse %.1f ms, fill with date and sort columns and sort %.1f ms, live search "
            "%.1f ms: %.1f ms\n",
            round + 1, parse, fill, search, total);
        whole.add(total);
    }
    whole.print();
    return 0;
}
