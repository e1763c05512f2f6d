// Shows a 10,000-line LIST answer in the FTP browser offscreen: parsing into the program's
// items and filling the file list; then one live-search keystroke over those items.
// Bars: under 300 ms for parsing and showing, under 100 ms for a keystroke.
#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>

#include "ftp/FTPListItem.h"
#include "ftp/wFTP.h"
#include "platform/ftp/FTPListing.h"
#include "ui/ccLiveSearch.h"
#include "support/Figures.h"
#include "support/Timing.h"

namespace {

// Builds n lines in the form of a Unix long listing. The kinds repeat every five lines and the two
// date forms alternate, so ten lines in a row show each kind once with a time and once with a
// year. For i = 7 the line is a link of 1000259 bytes dated Jan 12 13:45.
QString answer(int n) {
    static const char* kinds[] = {"-rw-r--r--", "drwxr-xr-x", "lrwxrwxrwx", "-rwsr-xr-x", "drwxrwxrwt"};
    QString text;
    text.reserve(n * 80);
    for (int i = 0; i < n; ++i) {
        const char* kind = kinds[i % 5];
        QString name = QStringLiteral("recording %1 - Das Erste HD.ts").arg(i);
        if (kind[0] == 'l')
            name += QStringLiteral(" -> /media/hdd/movie/target %1").arg(i);
        // The last arg() call fills %3 and %4 in one pass, so a percent sign in a name would not
        // be taken for a marker.
        text += QStringLiteral("%1    1 root     root     %2 %3 %4\r\n")
                    .arg(QLatin1String(kind))
                    .arg(1000000 + i * 37, 12)
                    .arg(i % 2 ? QStringLiteral("Jan 12 13:45") : QStringLiteral("Mar  3  2023"), name);
    }
    return text;
}

} // namespace

int main(int argc, char** argv) {
    Bench::startLikeTheProgram(argv);
    QApplication app(argc, argv);
    Bench::programLook();
    FTPListItem::InstallFactory();
    const QString text = answer(10000);
    wFTP pane;
    pane.resize(676, 519);
    pane.show();
    // Handles the events that show() left pending, so that the first round's times do not include
    // them.
    QCoreApplication::processEvents();

    Bench::Figure shown(QStringLiteral("FTP listing of 10,000 lines parsed and shown"), 300);
    Bench::Figure keystroke(QStringLiteral("FTP live-search keystroke"), 100);
    for (int round = 0; round < Bench::rounds(5); ++round) {
        FTPListing listing;
        const double parse = timeIt([&] { listing = FTPListing::Parse("/media/hdd/movie", text); });
        const double show = timeIt([&] { pane.showListing(listing); });
        const double key = timeIt([&] { pane.ccLiveSearchFTP->setText("12"); });
        // Cleared outside the timing: the next round's "12" is then a change of the text again,
        // not the same text set twice.
        pane.ccLiveSearchFTP->setText("");
        std::printf("  round %d: parse %.1f ms, show %.1f ms (%d rows): %.1f ms; keystroke %.1f ms\n",
                    round + 1, parse, show, int(listing.Count()), parse + show, key);
        shown.add(parse + show);
        keystroke.add(key);
    }
    shown.print();
    keystroke.print();
    return 0;
}
