// Parsing a 10 MB "epgbouquet" answer into programme-guide events, and joining it with a
// bouquet's channels as the one-event-per-channel form does; once with every element and once
// with events that lack "e2eventservicename". Prints the times.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>

#include <cstdio>

#include "receiver/DreamboxEpg.h"

namespace {

// An answer in the receivers' shape, of about targetBytes.
QString makeAnswer(qsizetype targetBytes, int* events, bool serviceNames) {
    QString out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<e2eventlist>\n";
    int n = 0;
    while (out.size() < targetBytes) {
        const QString ref = QString("1:0:19:%1:3FB:1:C00000:0:0:0:").arg(n % 5000, 0, 16).toUpper();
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
    QCoreApplication app(argc, argv);
    for (const bool serviceNames : {true, false}) {
        int made = 0;
        const QString answer = makeAnswer(10 * 1024 * 1024, &made, serviceNames);
        const QByteArray bytes = answer.toUtf8();
        std::printf("epgbouquet answer %s e2eventservicename: %.1f MB, %d events\n",
                    serviceNames ? "with" : "without", bytes.size() / 1048576.0, made);
        qint64 best = -1;
        for (int round = 0; round < 3; ++round) {
            QElapsedTimer t;
            t.start();
            const QString text = QString::fromUtf8(bytes);
            const qint64 decode = t.elapsed();
            const EpgList events = Dreambox::readEpgAnswer(text, Dreambox::EpgCleanup::LineBreaks);
            const qint64 parse = t.elapsed() - decode;
            QHash<QString, std::shared_ptr<EpgClass>> byService;
            for (const auto& e : events)
                byService.insert(e->Service.toLower(), e);
            const qint64 join = t.elapsed() - decode - parse;
            std::printf("  round %d: UTF-8 %lld ms, parse %lld ms (%lld events), index by service %lld ms\n",
                        round + 1, static_cast<long long>(decode), static_cast<long long>(parse),
                        static_cast<long long>(events.size()), static_cast<long long>(join));
            best = best < 0 ? parse : qMin(best, parse);
        }
        std::printf("  parse, best of 3: %lld ms\n", static_cast<long long>(best));
    }
    return 0;
}
