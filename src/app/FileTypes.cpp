#include "app/FileTypes.h"

namespace {

// MIME types of the program's own documents and drag flavours (declared for the desktop in
// resources/desktop).
const char* const kProfilesMime = "application/x-veltrano-box-profiles";
const char* const kPresetMime = "application/x-veltrano-conversion-preset";

FileType make(const char* name, const char* ext, const char* type, const char* creator, const char* mime,
              const char* description) {
    return FileType{QString::fromUtf8(name),    QString::fromUtf8(ext),  QString::fromUtf8(type),
                    QString::fromUtf8(creator), QString::fromUtf8(mime), QString::fromUtf8(description)};
}

// Built once, member by member in the order of declaration, before the application object.
const QList<FileType>& set1() {
    static const QList<FileType> v = {
        make("Any", "", "????", "????", "application/octet-stream", "All files"),
        make("e2Plugin", ".ipk", "f$hz", "", "application/x-ipk", "Receiver packages"),
        make("MacApps", ".app", "MACS", "????", "application/x-executable", "Applications"),
        make("TextTXT", ".txt", "f$hz", "", "text/plain", "Text files"),
        make("FtpDrag", "", "dFTP", "????", "application/x-veltrano-ftp-items", "FTP items"),
        make("BoxProfiles", ".vlt", "VlbP", "Vlt2", kProfilesMime, "Box Profiles"),
        make("ConvertPreset", ".vltc", "vltc", "Vlt2", kPresetMime, "Conversion Presets"),
        make("special/folder", "", "fold", "MACS", "inode/directory", "Folders"),
        make("MovieDrag", "", "dMOV", "????", "application/x-veltrano-movies", "Movies"),
        make("image/png", ".png", "PNGf", "ogle", "image/png", "PNG pictures"),
        make("image/gif", ".gif", "GIFf", "prvw", "image/gif", "GIF pictures"),
    };
    return v;
}

const QList<FileType>& pictures() {
    static const QList<FileType> v = {
        make("image/jpeg", ".jfif;.jpe;.jpeg;.jpg", "JPEG", "prvw", "image/jpeg", "JPEG pictures"),
        make("image/png", ".png", "PNGf", "ogle", "image/png", "PNG pictures"),
        make("image/gif", ".gif", "GIFf", "prvw", "image/gif", "GIF pictures"),
        make("image/pict", ".pict;.pic;.pct", "PICT", "ttxt", "image/x-pict", "PICT pictures"),
        make("image/tiff", ".jfx;.tif;.tiff", "TIFF", "????", "image/tiff", "TIFF pictures"),
        make("image/psd", ".psd", "", "", "image/vnd.adobe.photoshop", "Photoshop pictures"),
        make("image/x-bmp", ".bmp;.dib", "BMPf", "ogle", "image/bmp", "BMP pictures"),
        make("image/jpeg2000", ".jp2", "jp2 ", "ogle", "image/jp2", "JPEG 2000 pictures"),
    };
    return v;
}

QString allNames(const QList<FileType>& set) {
    QString out;
    for (const FileType& t : set)
        out += t.Name + QLatin1Char(';');
    return out;
}

} // namespace

QStringList FileType::extensionList() const {
    return Extensions.split(';', Qt::SkipEmptyParts);
}

QString FileType::nameFilter() const {
    QStringList patterns;
    for (const QString& e : extensionList())
        patterns << QLatin1Char('*') + e;
    if (patterns.isEmpty())
        return Description + QStringLiteral(" (*)");
    return Description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

bool FileType::matches(const QFileInfo& file) const {
    if (Name == QLatin1String("Any"))
        return true;
    if (Name == QLatin1String("special/folder"))
        return file.isDir();
    if (file.isDir())
        return Name == QLatin1String("MacApps") && file.fileName().endsWith(".app", Qt::CaseInsensitive);
    for (const QString& e : extensionList())
        if (file.fileName().endsWith(e, Qt::CaseInsensitive))
            return true;
    // Applications here are executable files without a suffix.
    return Name == QLatin1String("MacApps") && file.isFile() && file.isExecutable();
}

namespace FileTypes1 {
const QList<FileType>& members() {
    return set1();
}
const FileType& Any() {
    return set1()[0];
}
const FileType& E2Plugin() {
    return set1()[1];
}
const FileType& MacApps() {
    return set1()[2];
}
const FileType& TextTXT() {
    return set1()[3];
}
const FileType& FtpDrag() {
    return set1()[4];
}
const FileType& BoxProfiles() {
    return set1()[5];
}
const FileType& ConvertPreset() {
    return set1()[6];
}
const FileType& SpecialFolder() {
    return set1()[7];
}
const FileType& MovieDrag() {
    return set1()[8];
}
const FileType& Png() {
    return set1()[9];
}
const FileType& ImageGif() {
    return set1()[10];
}
QString All() {
    return allNames(set1());
}
} // namespace FileTypes1

namespace FileTypes_Pictures {
const QList<FileType>& members() {
    return pictures();
}
QString All() {
    return allNames(pictures());
}
} // namespace FileTypes_Pictures

namespace FileTypes {

QList<FileType> fromNames(const QString& names) {
    QList<FileType> out;
    for (const QString& name : names.split(';', Qt::SkipEmptyParts)) {
        bool found = false;
        for (const QList<FileType>* set : {&set1(), &pictures()}) {
            for (const FileType& t : *set) {
                if (t.Name.compare(name, Qt::CaseInsensitive) == 0) {
                    out << t;
                    found = true;
                    break;
                }
            }
            if (found)
                break;
        }
    }
    return out;
}

bool accepts(const QString& names, const QFileInfo& file) {
    for (const FileType& t : fromNames(names))
        if (t.matches(file))
            return true;
    return false;
}

QStringList nameFilters(const QString& names) {
    const QList<FileType> types = fromNames(names);
    QStringList filters;
    QStringList all;
    for (const FileType& t : types) {
        filters << t.nameFilter();
        for (const QString& e : t.extensionList())
            all << QLatin1Char('*') + e;
    }
    if (types.size() > 1 && !all.isEmpty())
        filters.prepend(QStringLiteral("All supported (") + all.join(QLatin1Char(' ')) + QLatin1Char(')'));
    return filters;
}

} // namespace FileTypes
