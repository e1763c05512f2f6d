#pragma once
#include <QString>
#include <QStringList>

// Helpers of the FTP layer that panes use on their own.
namespace FTPModule {

// Short size text: below 1024 "1,023B", below 1 MiB whole kilobytes "12K", below 1 GiB "1.5MB",
// above "2.0GB" (separators of the current locale).
QString FormatBytes(double bytes);

// The folder above path; a trailing separator is ignored; the parent of a folder directly under
// the root, and of the root itself, is the root.
QString ParentDirectory(const QString& path, const QString& separator = QStringLiteral("/"));

// path joined with name by exactly one "/" ("/" + "a" is "/a", "/etc/" + "a" is "/etc/a").
QString JoinPath(const QString& folder, const QString& name);

// message with, on lines of their own, the files an upload put in place with another mode than
// they had (a server that refuses SITE CHMOD: FTPQueue::ModesNotKept, "path: 0755 before, now
// 0644"); message as it is where every mode held. things names the files ("files", "picons").
QString WithModesNotKept(const QString& message, const QStringList& modesNotKept,
                         const QString& things = QStringLiteral("files"));

} // namespace FTPModule
