#include "receiver/BoxProfileFile.h"

#include "core/LanguageConstants.h"
#include "receiver/BoxesPrefs.h"

#include <QFile>
#include <QSaveFile>

namespace BoxProfileFile {

QString SuggestedName() {
    return QStringLiteral("Box Profiles.vlt");
}

QString Extension() {
    return QStringLiteral(".vlt");
}

bool Write(const QString& path, const QString& text, QString* error) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    // The profiles hold the receivers' passwords: readable by the user alone, also where an
    // older export was readable by all.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray bytes = text.toUtf8();
    if (f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error = f.errorString();
        f.cancelWriting();
        return false;
    }
    return true;
}

std::optional<QString> Read(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(f.readAll());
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
