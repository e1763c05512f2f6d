// An EPG answer of 20,000 events (a bouquet at one moment or a global search) shown in the
// EPG pane's list: the answer parsed, the list filled, the visible rows painted. Prints the
// time from the answer's text to the painted list for both list layouts, each in a process
// of its own. Bar: under 300 ms.
#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>

#include "receiver/DreamboxEpg.h"
#include "epg/wEpgTimer.h"
#include "platform/ui/BevelButton.h"
#include "ui/DropOnRowListbox.h"
#include "support/Figures.h"

namespace {

QString makeAnswer(int events) {
    QString out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<e2eventlist>\n";
    for (int n = 0; n < events; ++n) {
        // Every 40th entry a marker, every 25th a channel without guide, as bouquets have them.
        const bool marker = n % 40 == 39;
        const QString ref = marker ? QString("1:64:%1:0:0:0:0:0:0:0::--- Group %1 ---").arg(n)
                                   : QString("1:0:19:%1:3FB:1:C00000:0:0:0:").arg(n, 0, 16).toUpper();
        const bool none = marker || n % 25 == 24;
        out += "\t<e2event>\n\t\t<e2eventid>" + QString(none ? "None" : QString::number(10000 + n)) +
               "</e2eventid>\n\t\t<e2eventstart>" + (none ? QString("None") : QString::number(1797447300 + (n % 48) * 1800)) +
               "</e2eventstart>\n\t\t<e2eventduration>" + (none ? QString("None") : QString("1800")) +
               "</e2eventduration>\n\t\t<e2eventcurrenttime>1797448914</e2eventcurrenttime>\n\t\t<e2eventtitle>" +
               (none ? QString("None") : "Programme number " + QString::number(n) + " &amp; more") +
               "</e2eventtitle>\n\t\t<e2eventdescription>Short text of the programme</e2eventdescription>\n\t\t"
               "<e2eventdescriptionextended>A longer description with Umlauts äöü and a DVB line break" +
               QChar(0x8A) + "that goes on for a while.</e2eventdescriptionextended>\n\t\t"
               "<e2eventservicereference>" + ref + "</e2eventservicereference>\n\t\t<e2eventservicename>Channel " +
               QString::number(n) + "</e2eventservicename>\n\t</e2event>\n";
    }
    return out + "</e2eventlist>\n";
}

} // namespace

int main(int argc, char** argv) {
    Bench::startLikeTheProgram(argv);
    const QString layout = Bench::caseInFreshProcess(argc, argv, {"channel", "bouquet"});
    const bool bouquet = layout == "bouquet";
    QApplication app(argc, argv);
    Bench::programLook();
    const int count = 20000;
    const QByteArray answer = makeAnswer(count).toUtf8();

    wEpgTimer pane;
    pane.resize(633, 462);
    pane.show();
    QApplication::processEvents();

    Bench::Figure total{QStringLiteral("EPG list of %1 events, %2 layout").arg(count).arg(layout), 300};
    for (int round = 0; round < Bench::rounds(5); ++round) {
        QElapsedTimer t;
        t.start();
        const EpgList events = Dreambox::readEpgAnswer(
            QString::fromUtf8(answer), bouquet ? Dreambox::EpgCleanup::LineBreaks : Dreambox::EpgCleanup::AsSent);
        const qint64 parsed = t.nsecsElapsed();
        pane.bbMultiEPG->setValue(bouquet);
        if (bouquet)
            pane.PutMultiEpgInListBox(events);
        else
            pane.PutEpgInListBox(events);
        const qint64 filled = t.nsecsElapsed();
        pane.lbEpg->viewport()->repaint();
        const qint64 painted = t.nsecsElapsed();
        std::printf("round %d, %s layout (%.1f MB answer): parse %.1f ms, fill %.1f ms, paint %.1f ms, "
                    "total %.1f ms (%d rows)\n",
                    round + 1, qPrintable(layout), answer.size() / 1048576.0, parsed / 1e6, (filled - parsed) / 1e6,
                    (painted - filled) / 1e6, painted / 1e6, pane.lbEpg->ListCount());
        total.add(painted / 1e6);
    }
    total.print();
    return 0;
}
