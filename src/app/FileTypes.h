#pragma once
#include <QFileInfo>
#include <QString>
#include <QStringList>

// A kind of file the program opens, accepts by drag and drop, or drags between its own lists.
// Mac type and creator codes are kept for reference only; on this system files are known by
// their extensions and MIME types.
struct FileType {
    QString Name;       // what dialogs and drop targets refer to
    QString Extensions; // ".jpg;.jpeg", empty when none
    QString MacType;
    QString MacCreator;
    QString MimeType;
    QString Description;

    operator QString() const { return Name; }
    QStringList extensionList() const;
    // "Box Profiles (*.vlt)"; "All files (*)" for a type without extensions.
    QString nameFilter() const;
    // A file of this type: by extension (case ignored); Any takes every file, special/folder
    // every folder.
    bool matches(const QFileInfo& file) const;
};

// The program's own and general types.
namespace FileTypes1 {
const FileType& Any();
const FileType& E2Plugin();
const FileType& MacApps();
const FileType& TextTXT();
const FileType& FtpDrag();
const FileType& BoxProfiles();
const FileType& ConvertPreset();
const FileType& SpecialFolder();
const FileType& MovieDrag();
const FileType& Png();
const FileType& ImageGif();
// "Any;e2Plugin;...;image/gif;"
QString All();
const QList<FileType>& members();
} // namespace FileTypes1

// The picture formats the picon editor imports.
namespace FileTypes_Pictures {
QString All();
const QList<FileType>& members();
} // namespace FileTypes_Pictures

namespace FileTypes {
// The types named in a text of names ("image/png;image/gif;" or one name), looked up in both
// sets.
QList<FileType> fromNames(const QString& names);
// Whether a file is of one of the named types.
bool accepts(const QString& names, const QFileInfo& file);
// Open-dialog filters for the named types: with several, first one that takes them all, then
// one per type.
QStringList nameFilters(const QString& names);
} // namespace FileTypes
