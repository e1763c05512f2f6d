#pragma once
#include <QString>
#include <QStringList>

// IPTV entries of bouquets, and RTMP streams piped from rtmpdump into VLC.
namespace Globals {

// "IP-TV" (third field 1), "IP-Radio" (2), else "IP-Data".
QString IPTVType(const QString& serviceReference);
// The stream address of an IPTV reference ("%3a" back to ":", "%20" to a blank).
QString CleanUpIPTVService(const QString& serviceReference);
// The address, after trimming, still holds a blank (it carries rtmpdump options).
bool AdvancedIPTVurl(const QString& address);

// rtmpdump's arguments for an address with options: -r <address> [-y P] [-s S] [-p U]
// [-W S] [--live --quiet], then "-o -" is implied (rtmpdump writes to standard output).
QStringList RtmpdumpArguments(const QString& addressWithOptions);
// The pipeline as a shell line, every outside value quoted (for the clipboard only).
QString RtmpdumpCommandLine(const QString& addressWithOptions);
// Starts rtmpdump piped into VLC (with the playback options, reading standard input).
// Both are children of this program; the VLC process id is handed on by the event
// rtmpStreamStarted for the streaming pane to manage. Returns the VLC process id, or 0.
qint64 doVLCStreamWith_rtmptdump(const QString& addressWithOptions);
// Stops the rtmpdump processes this program started.
void killRtmpdump();
// rtmpdump comes from the system's package; this only checks that it is there and says so.
void Install_rtmpdump();

} // namespace Globals
