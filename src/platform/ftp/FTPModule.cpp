/*
 * Stateless helpers that format sizes, split and join remote paths, and word a notice about file
 * modes.
 */
#include "platform/ftp/FTPModule.h"

#include <QLocale>
#include <cmath>

namespace FTPModule {

QString FormatBytes(double bytes) {
    QLocale locale;
    // Clearing the omit flag forces grouping even where the default locale leaves it out.
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    if (bytes < 1024.0)
        return locale.toString(qlonglong(std::llround(bytes))) + "B";
    // The unit is chosen before rounding, so 1048575 bytes show as "1,024K", not "1.0MB".
    if (bytes < 1048576.0)
        return locale.toString(qlonglong(std::llround(bytes / 1024.0))) + "K";
    if (bytes < 1073741824.0)
        return locale.toString(bytes / 1048576.0, 'f', 1) + "MB";
    return locale.toString(bytes / 1073741824.0, 'f', 1) + "GB";
}

QString ParentDirectory(const QString& path, const QString& separator) {
    QString p = path;
    // The size test keeps a lone separator: "/etc//" becomes "/etc", but "/" stays.
    while (p.size() > separator.size() && p.endsWith(separator))
        p.chop(separator.size());
    const qsizetype cut = p.lastIndexOf(separator);
    // Covers no separator (-1) and one at the start (0): "etc" and "/etc" both give "/".
    if (cut <= 0)
        return separator;
    return p.left(cut);
}

QString JoinPath(const QString& folder, const QString& name) {
    // Without this case a relative name would gain a leading "/" and become absolute.
    if (folder.isEmpty())
        return name;
    if (folder.endsWith('/'))
        return folder + name;
    return folder + '/' + name;
}

QString WithModesNotKept(const QString& message, const QStringList& modesNotKept, const QString& things) {
    if (modesNotKept.isEmpty())
        return message;
    // The paths are joined on after arg has run, so a "%1" in a file name stays as it is.
    return (message.isEmpty() ? QString() : message + '\n') +
           QStringLiteral("The receiver's FTP server did not take the mode of these %1 (SITE CHMOD); each is in "
                          "place with another mode:\n")
               .arg(things) +
           modesNotKept.join('\n');
}

} // namespace FTPModule
