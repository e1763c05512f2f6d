#include "iptv/IptvHtml.h"

#include <QUrl>

#include "iptv/IPTVClipboardClass.h"
#include "iptv/IptvChannelList.h"
#include "receiver/GlobalsIptv.h"

namespace IptvHtml {

bool isStreamLink(const QString& address) {
    static const char* const kSchemes[] = {"http", "https", "rtmp",  "rtmps", "rtmpe", "rtmpt", "rtsp",
                                           "rtsps", "rtp",  "udp",   "mms",   "mmsh",  "mmst"};
    const qsizetype colon = address.indexOf(QLatin1Char(':'));
    if (colon <= 0 || !address.mid(colon + 1).startsWith(QLatin1String("//")))
        return false;
    const QString scheme = address.left(colon);
    for (const char* s : kSchemes)
        if (scheme.compare(QLatin1String(s), Qt::CaseInsensitive) == 0)
            return QUrl(address, QUrl::StrictMode).isValid() || QUrl(address).isValid();
    return false;
}

QString page(const QString& pageTemplate, IptvChannelList& list) {
    QString rows;
    for (int i = 0; i < list.rowCount(); ++i) {
        if (!list.isSelected(i))
            continue;
        const QString address = IPTVClipboardClass::streamAddress(list.reference(i));
        if (Globals::AdvancedIPTVurl(address))
            continue;
        const QString name = list.name(i).toHtmlEscaped();
        if (isStreamLink(address))
            rows += QStringLiteral("<a href=\"") + address.toHtmlEscaped() + QStringLiteral("\">") + name +
                    QStringLiteral("</a><br>\n");
        else
            rows += name + QStringLiteral("<br>\n");
    }
    QString text = pageTemplate;
    text.replace(QStringLiteral("#title#"), list.bouquetName().toHtmlEscaped() + QLatin1Char(':'));
    const qsizetype at = text.indexOf(QStringLiteral("#values#"));
    if (at >= 0)
        text.replace(at, 8, rows);
    return text;
}

QByteArray pageBytes(const QString& pageTemplate, IptvChannelList& list) {
    return page(pageTemplate, list).toUtf8();
}

} // namespace IptvHtml
