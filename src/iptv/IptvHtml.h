#pragma once
#include <QByteArray>
#include <QString>

class IptvChannelList;

// The html form of the selected IPTV services: one link a service in the page template
// ("#title#" for the bouquet's name, "#values#" for the rows). Names and addresses are
// escaped; only stream addresses (http, https, rtmp, rtsp, ...) become links, any other
// address shows as the plain name. Addresses with player options are left out.
namespace IptvHtml {

QString page(const QString& pageTemplate, IptvChannelList& list);
// The page as UTF-8 bytes, the form written to a file.
QByteArray pageBytes(const QString& pageTemplate, IptvChannelList& list);
// An address a browser or player may open from the page.
bool isStreamLink(const QString& address);

} // namespace IptvHtml
