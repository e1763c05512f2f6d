#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

// Playlists of a bouquet's live streams, as bytes: M3U for VLC and the '3D Player' list, in
// UTF-8 (a name's byte that the receiver keeps in Latin-1 as that letter). The addresses lose any
// receiver login on the way in.
namespace PlaylistExport {

struct Entry {
    QString name;    // the row's name as the list shows it
    QString address; // the receiver's stream address, possibly with a login; may be empty
};

// "#EXTM3U" LF, then per entry "#EXTINF:-1, " name LF address LF. In the name every "-"
// becomes an em dash and commas go (VLC reads the name after the first comma).
QByteArray m3u(const QList<Entry>& entries);
// Per entry name NUL address, LF between entries; after the last one only when the
// bouquet's last row was no entry (a marker).
QByteArray threeDPlayer(const QList<Entry>& entries, bool lastRowIsEntry);

} // namespace PlaylistExport
