#pragma once
#include <QString>

// Hands things to the desktop's own programs (browser, mail program, file manager).
namespace Desktop {
bool openUrl(const QString& url);
// Opens a new mail in the user's mail program (mailto:).
bool openMail(const QString& to, const QString& subject, const QString& body);
// Shows the folder that holds path in the file manager.
bool revealFile(const QString& path);
// Opens a local file with the desktop's default program for it.
bool openFile(const QString& path);
} // namespace Desktop
