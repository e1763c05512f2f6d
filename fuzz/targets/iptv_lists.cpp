// IPTV lists from the clipboard or a file (the enigma bouquet form and m3u playlists), and the
// three forms they are written in. What was read and written in the enigma form reads back
// byte for byte; an m3u playlist written again reads back to the same addresses and names (a
// comma in a name is written as "."); the html page holds no markup but its own links, and
// links only to stream addresses.
#include "../FuzzTarget.h"

#include "../../tests/iptv/IptvTestRows.h"
#include "iptv/IPTVClipboardClass.h"
#include "iptv/IptvHtml.h"

namespace {

IPTVClipboardClass readText(const QString& text) {
    IPTVClipboardClass c(QString(), nullptr, QString());
    c.Content = text;
    c.initGet();
    return c;
}

// Every link is read once and the text between links is gathered as it passes: the page is
// read in time linear in its length.
void checkPage(const QString& page) {
    static const QStringList kSchemes = {"http",  "https", "rtmp", "rtmps", "rtmpe", "rtmpt", "rtsp",
                                         "rtsps", "rtp",   "udp",  "mms",   "mmsh",  "mmst"};
    const QString open = QStringLiteral("<a href=\"");
    QString rest;
    qsizetype from = 0;
    for (qsizetype at = page.indexOf(open, from); at >= 0; at = page.indexOf(open, from)) {
        const qsizetype end = page.indexOf(QStringLiteral("\">"), at + 9);
        FUZZ_CHECK(end > at, page);
        const QString href = page.mid(at + 9, end - at - 9);
        FUZZ_CHECK(!href.contains(QLatin1Char('"')) && !href.contains(QLatin1Char('<')), href);
        FUZZ_CHECK(kSchemes.contains(href.section(QLatin1Char(':'), 0, 0).toLower()), href);
        rest += QStringView(page).mid(from, at - from);
        from = end + 2;
    }
    rest += QStringView(page).mid(from);
    rest.remove(QStringLiteral("</a><br>\n"));
    rest.remove(QStringLiteral("<br>\n"));
    FUZZ_CHECK(!rest.contains(QLatin1Char('<')) && !rest.contains(QLatin1Char('>')), rest);
}

} // namespace

FUZZ_TARGET(iptv_lists) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const IPTVClipboardClass first = readText(text);
    for (int i = 0; i < first.ServiceCount(); ++i)
        first.ServiceType(i);
    IptvTestRows rows;
    // A bouquet name is one line of its list.
    rows.bouquet = text.section(QLatin1Char('\n'), 0, 0).section(QLatin1Char('\r'), 0, 0).left(40);
    first.AddToListbox(&rows);
    rows.selectAll();
    if (rows.rowCount() == 0)
        return 0;

    const IPTVClipboardClass enigma(QStringLiteral("PUT"), &rows, QStringLiteral("enigma"));
    const IPTVClipboardClass enigmaBack = readText(enigma.ChannelText);
    FUZZ_CHECK(enigmaBack.Service == first.Service, enigma.ChannelText);

    const IPTVClipboardClass m3u(QStringLiteral("PUT"), &rows, QStringLiteral("m3u"));
    if (first.FormatType == QLatin1String("m3u")) {
        const IPTVClipboardClass m3uBack = readText(m3u.ChannelText);
        FUZZ_CHECK(m3uBack.ServiceCount() == first.ServiceCount(), m3u.ChannelText);
        for (int i = 0; i < first.ServiceCount(); ++i) {
            FUZZ_CHECK(IPTVClipboardClass::streamAddress(m3uBack.Service.at(i)) ==
                           IPTVClipboardClass::streamAddress(first.Service.at(i)),
                       m3uBack.Service.at(i));
            FUZZ_CHECK(m3uBack.ServiceName(i) == QString(first.ServiceName(i)).replace(QLatin1Char(','), QLatin1Char('.')),
                       m3uBack.Service.at(i));
        }
    }

    checkPage(IptvHtml::page(QStringLiteral("#title#|#values#"), rows));
    return 0;
}
