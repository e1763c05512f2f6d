#pragma once
#include <QString>
#include <QUrl>

#include <functional>

// Hands things to the desktop's own programs (browser, mail program, file manager) through
// xdg-open, or the toolkit where there is none. Each returns false when it could not even be
// tried; whenever nothing opened the thing, now or once xdg-open has given up, the failure
// handler is told.
namespace Desktop {
bool openUrl(const QString& url);
bool openUrl(const QUrl& url);
// Opens a new mail in the user's mail program (mailto:).
bool openMail(const QString& to, const QString& subject, const QString& body);
// Shows the folder that holds path in the file manager.
bool revealFile(const QString& path);
// Opens a local file with the desktop's default program for it.
bool openFile(const QString& path);

// The address of a local path and the path of a local address, by the path's bytes: a file
// address carries them percent-encoded, and Qt's own reading takes them for UTF-8, so a name in
// Latin-1 (from an older PC tool) would become another.
QUrl localUrl(const QString& path);
QString localPath(const QUrl& url);

// Called with what could not be opened (an address without its login and query, or a
// path), so that every caller's failure reaches the user the same way.
void setFailureHandler(std::function<void(const QString& what)> handler);
// The program that opens things in place of xdg-open (tests); empty: xdg-open from PATH.
void setOpener(const QString& program);
} // namespace Desktop
