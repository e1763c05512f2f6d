#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Receiver profile files (".vlt"): the receiver list's stored text, byte for byte.
namespace BoxProfileFile {

QString SuggestedName(); // "Box Profiles.vlt"
QString Extension();     // ".vlt"

// Writes text as UTF-8 without a line end; an existing file is replaced only once the new one
// is complete. false (with the system's reason in error) when it could not be written.
bool Write(const QString& path, const QString& text, QString* error = nullptr);
// The file's text, its first character kept also where it is U+FEFF; nothing when it cannot be
// read whole or is no regular file (a FIFO, a device), which is never opened.
std::optional<QString> Read(const QString& path);

// Whether any row carries a password (the export warns that the file holds them in clear).
bool HasPasswords(const QList<QStringList>& rows);
// The warning shown before such an export.
QString PasswordWarning();

} // namespace BoxProfileFile
