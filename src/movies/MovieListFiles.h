#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The files the movie list is saved as: a text list of its titles and two playlists of its
// recordings' addresses (without the receiver's login).
namespace MovieListFiles {

struct Entry {
    QString title;   // as the list shows it
    QString address; // the recording's stream address
};

// The distinct titles, sorted without regard to case, one a line (LF after each). UTF-8, the
// text encoding of this system, where the Mac wrote Mac Roman.
QByteArray textList(const QStringList& titles);
// An extended M3U list for VLC.
QByteArray vlcPlaylist(const QList<Entry>& entries);
// Title, NUL, address per entry; entries separated by LF.
QByteArray player3DPlaylist(const QList<Entry>& entries);
// Writes data to path in one go: an existing file is replaced only when the whole new one
// is written. error names the reason when it fails.
bool write(const QString& path, const QByteArray& data, QString* error = nullptr);

} // namespace MovieListFiles
