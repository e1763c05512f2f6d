/*
 * Writes the same entries in two playlist formats, converting each name and taking the login off
 * each address before the text becomes UTF-8.
 */
#include "bouquets/PlaylistExport.h"

#include "platform/sys/Charset.h"
#include "receiver/BoxAddress.h"

namespace PlaylistExport {

QByteArray m3u(const QList<Entry>& entries) {
    QString text = QStringLiteral("#EXTM3U\n");
    for (const Entry& e : entries) {
        QString name = Charset::keptBytesAsLatin1(e.name);
        // The name "A-B, C" goes out as "A—B C".
        name.replace(QLatin1Char('-'), QChar(0x2014)).remove(QLatin1Char(','));
        text += QStringLiteral("#EXTINF:-1, ") + name + QLatin1Char('\n') + BoxAddress::stripLogin(e.address) +
                QLatin1Char('\n');
    }
    return text.toUtf8();
}

QByteArray threeDPlayer(const QList<Entry>& entries, bool lastRowIsEntry) {
    QByteArray bytes;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        bytes += Charset::keptBytesAsLatin1(entries.at(i).name).toUtf8();
        // Added as a char: the string literal "\0" would count as empty and add nothing.
        bytes += '\0';
        bytes += BoxAddress::stripLogin(entries.at(i).address).toUtf8();
        if (i + 1 < entries.size() || !lastRowIsEntry)
            bytes += '\n';
    }
    return bytes;
}

} // namespace PlaylistExport
