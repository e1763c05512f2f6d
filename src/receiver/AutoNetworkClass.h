#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include "receiver/Dreambox.h"

// One row of the NFS mount list: a folder of this computer, its mount name on the receiver and
// whether its receiver folders are to be movie locations.
struct MountRow {
    QString path;      // the folder's POSIX path, unescaped
    QString mountName; // the key of its map line
    bool movieLocation = false;
};

// The receiver's automounter map /etc/auto.network in memory: which lines belong to this
// computer ("Mac lines": not a comment, holding this computer's address as a whole address),
// removing and recreating them from the mount list, and the text to send back.
// Works on text only; it never reads or writes a file.
class AutoNetworkClass {
public:
    // What the receiver's web interface answered when the map was asked for.
    enum class MapAnswer { Text, Missing, Failed };

    explicit AutoNetworkClass(const QString& text = QString());

    QStringList myLines;

    static QString NFSString() { return QStringLiteral(" -fstype=nfs,rw,soft,tcp,nolock "); }
    // Removes the two receiver movie locations of every Mac line's mount name; lines stay.
    void RemoveAllMacMovieLocations();
    // The mount name of the first non-comment line that contains text (case-insensitive).
    QString GetMountName(const QString& text) const;
    void RemoveAllMacLines();
    // Appends one line per row with a mount name, in row order. Folder permissions are left
    // as they are: the export itself gives the receiver its access.
    void CreateMacLines(const QList<MountRow>& rows);
    // The lines joined by LF, no line end after the last.
    QString GetAutoNetworkString() const;

    // The computer's address (Globals::getLocalIP) and the receiver request that removes a
    // movie location; tests replace them.
    std::function<QString()> LocalIP;
    std::function<void(const QString& path)> RemoveMovieLocation;

    // A line of this computer: not a comment and holding ip as a whole address. Never for an
    // empty address.
    static bool isMacLine(const QString& line, const QString& ip);
    // The trimmed line up to its first blank.
    static QString MountNameOf(const QString& line);
    // The folder as it stands in a map line: "&", "*", "?", "(", ")" and "'" escaped.
    static QString MapPath(const QString& path);
    // Tells the map's text from an error page of the web interface, and a missing file
    // (nothing mounted yet) from a failed reading, by the reading's status and text. A map
    // that was not read must not be sent.
    static MapAnswer Classify(const Dreambox::FileText& answer);
    // The mount name as it goes into the map: trimmed, and a blank or control character inside
    // (which would break the map line) becomes "_".
    static QString CleanMountName(const QString& name);
    // The receiver folders of a mount name.
    static QStringList LocationsOf(const QString& mountName);
    // Removes the lines for which isMine holds and keeps the others in their order, in one
    // pass: each line that stays moves at most once, however long the map.
    template <class Lines, class IsMine>
    static void RemoveLines(Lines& lines, IsMine isMine) {
        lines.removeIf(isMine);
    }
};
