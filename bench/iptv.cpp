// Reads a 20,000-entry m3u playlist against a bouquet of 5,000 rows (half of the playlist's
// addresses are in the bouquet already). Bar: under 300 ms.
#include <QApplication>

#include <cstdio>

#include "../tests/iptv/IptvTestRows.h"
#include "iptv/IPTVClipboardClass.h"
#include "support/Figures.h"
#include "support/Timing.h"

int main(int argc, char** argv) {
    Bench::startLikeTheProgram(argv);
    QApplication app(argc, argv);
    Bench::programLook();

    IptvTestRows bouquet;
    // The addresses take the even numbers 0 to 9998, so 5,000 of the playlist's 20,000 entries
    // meet their address here. The %3A is an escaped colon, since a plain one parts the fields. To
    // arg() it also looks like marker %3: one call fills %1 and leaves it alone, but a second call
    // would overwrite it.
    for (int i = 0; i < 5000; ++i)
        bouquet.add(QStringLiteral("Channel %1").arg(i),
                    QStringLiteral("4097:0:1:0:0:0:0:0:0:0:http%3A//streams.example.net%3A8080/live/%1.m3u8:Channel %1")
                        .arg(i * 2));
    QString text = QStringLiteral("#EXTM3U\r\n");
    // The first arg() fills every %1 of the entry, the second its group: entry 41 goes to Group 1.
    for (int i = 0; i < 20000; ++i)
        text += QStringLiteral("#EXTINF:-1 tvg-id=\"c%1\" tvg-name=\"Channel %1\" group-title=\"Group %2\",Channel %1\r\n"
                               "#EXTVLCOPT:http-user-agent=Mozilla/5.0\r\n"
                               "http://streams.example.net:8080/live/%1.m3u8\r\n")
                    .arg(i)
                    .arg(i % 40);

    Bench::Figure read(QStringLiteral("m3u of 20,000 entries read against 5,000 rows"), 300);
    for (int round = 0; round < Bench::rounds(5); ++round) {
        int created = 0, existing = 0;
        // Each round reads with a new object, so its counts start afresh; they are copied out
        // because the object ends with the lambda.
        const double ms = timeIt([&] {
            IPTVClipboardClass reading(QString(), &bouquet, QString());
            reading.Content = text;
            reading.initGet();
            created = reading.ServiceCount();
            existing = reading.ExistingServices;
        });
        std::printf("  round %d: %.1f ms (%d new, %d existing)\n", round + 1, ms, created, existing);
        read.add(ms);
    }
    read.print();
    return 0;
}
