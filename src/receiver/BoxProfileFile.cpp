#include "receiver/BoxProfileFile.h"

#include "core/LanguageConstants.h"
#include "platform/sys/PathBytes.h"
#include "receiver/BoxesPrefs.h"

#include <QFile>
#include <QStringDecoder>

namespace BoxProfileFile {

QString SuggestedName() {
    return QStringLiteral("Box Profiles.vlt");
}

QString Extension() {
    return QStringLiteral(".vlt");
}

bool Write(const QString& path, const QString& text, QString* error) {
    // The profiles hold the receivers' passwords: readable by the user alone, also where an
    // older export was readable by all.
    return PathBytes::writeFile(path, text.toUtf8(), error, PathBytes::Access::Private);
}

std::optional<QString> Read(const QString& path) {
    // A regular file only, opened without waiting (a FIFO would hold the program for ever, a device
    // would give a list of nothing, or without end), and read whole: part of it is no list.
    QFile f;
    QByteArray bytes;
    if (!PathBytes::openForReading(f, path) || !PathBytes::readAll(f.handle(), &bytes))
        return std::nullopt;
    // The file holds the list's text byte for byte, with no byte-order mark: EF BB BF at its start
    // is a name's first character (U+FEFF), as Write wrote it.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return QString(utf8(bytes));
}

bool HasPasswords(const QList<QStringList>& rows) {
    for (const QStringList& r : rows)
        if (r.size() > BoxesPrefs::Password && !r[BoxesPrefs::Password].isEmpty())
            return true;
    return false;
}

QString PasswordWarning() {
    return LanguageConstants::kExportBoxProfilesPasswords();
}

} // namespace BoxProfileFile
