// Parsing a 10 MB "epgbouquet" answer into programme-guide events, and joining it with a
// bouquet's channels as the one-event-per-channel form does; once with every element and once
// with events that lack "e2eventservicename", each in a process of its own. Bar: the parse
// under 100 ms.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>

#include <cstdio>

#include "receiver/DreamboxEpg.h"
#include "support/Figures.h"

namespace {

// An answer in the receivers' shape, of about targetBytes.
QString makeAnswer(qsizetype targetBytes, int* events, bool serviceNames) {
    QString out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<e2eventlist>\n";
    int n = 0;
    // Counts UTF-16 units, not bytes, and looks only before an event is added: the text ends up to
    // one event over the target, and as UTF-8 a little larger still, since each umlaut and the
    // 0x8A take two bytes there. Without service names an event is shorter, so more of them go
    // into the same size.
    while (out.size() < targetBytes) {
        // 5,000 different channels, then the references repeat: event 5010 gets number 10 again,
        // written "A".
        const QString ref = QString("1:0:19:%1:3FB:1:C00000:0:0:0:").arg(n % 5000, 0, 16).toUpper();
        // Starts run through 48 half-hour slots and begin again: event 49 starts at 1797447300 + 1
        // * 1800, as event 1 does.
        out += "\t<e2event>\n\t\t<e2eventid>" + QString::number(10000 + n) + "</e2eventid>\n\t\t<e2eventstart>" +
               QString::number(1797447300 + (n % 48) * 1800) + "</e2eventstart>\n\t\t<e2eventduration>1800"
               "</e2eventduration>\n\t\t<e2eventcurrenttime>1797448914</e2eventcurrenttime>\n\t\t<e2eventtitle>"
               "Programme number " + QString::number(n) + " &amp; more</e2eventtitle>\n\t\t<e2eventdescription>"
               "Short text of the programme</e2eventdescription>\n\t\t<e2eventdescriptionextended>A longer "
               "description with Umlauts äöü and a DVB line break" + QChar(0x8A) +
               "that goes on for a while so that the element has a realistic size.</e2eventdescriptionextended>"
               "\n\t\t<e2eventservicereference>" + ref + "</e2eventservicereference>\n\t\t" +
               (serviceNames ? "<e2eventservicename>Channel " + QString::number(n % 5000) + "</e2eventservicename>"
                             : QString()) +
               "\n\t\t<e2eventgenre id=\"32\">News"
               "</e2eventgenre>\n\t</e2event>\n";
        ++n;
    }
    out += "</e2eventlist>\n";
    *events = n;
    return out;
}

} // namespace

int main(int argc, char** argv) {
    Bench::startLikeTheProgram(argv);
    const bool serviceNames = Bench::caseInFreshProcess(argc, argv, {"with-names", "without-names"}) == "with-names";
    QCoreApplication app(argc, argv);
    int made = 0;
    // Made and encoded once, before any clock starts, so that every round decodes the same bytes.
    const QByteArray bytes = makeAnswer(10 * 1024 * 1024, &made, serviceNames).toUtf8();
    std::printf("epgbouquet answer %s e2eventservicename: %.1f MB, %d events\n", serviceNames ? "with" : "without",
                bytes.size() / 1048576.0, made);
    Bench::Figure parse(QStringLiteral("10 MB EPG answer parsed, %1 service names").arg(serviceNames ? "with" : "without"),
                        100);
    for (int round = 0; round < Bench::rounds(5); ++round) {
        // The clock runs on through the round and is never restarted; each step's time is the
        // difference of two readings.
        QElapsedTimer t;
        t.start();
        const QString text = QString::fromUtf8(bytes);
        const qint64 decode = t.nsecsElapsed();
        const EpgList events = Dreambox::readEpgAnswer(text, Dreambox::EpgCleanup::LineBreaks);
        const qint64 parsed = t.nsecsElapsed();
        // New in each round, so the index always grows from empty.
        QHash<QString, std::shared_ptr<EpgClass>> byService;
        for (const auto& e : events)
            byService.insert(e->Service.toLower(), e);
        const qint64 joined = t.nsecsElapsed();
        std::printf("  round %d: UTF-8 %.1f ms, parse %.1f ms (%lld events), index by service %.1f ms\n", round + 1,
                    decode / 1e6, (parsed - decode) / 1e6, qlonglong(events.size()), (joined - parsed) / 1e6);
        // Decoding and indexing are printed above but kept out of the figure: the bar is for the
        // parse alone.
        parse.add((parsed - decode) / 1e6);
    }
    parse.print();
    return 0;
}
