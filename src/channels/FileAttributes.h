#pragma once
#include <QString>
#include <QStringList>

#include <functional>

struct stat;

// What a file or folder holds besides its bytes, for the files and folders a save makes anew
// in place of old ones: owner, group, mode (set-group-id included), extended attributes (access
// and default ACLs are ones) and, for copies, times.
namespace FileAttributes {

// What could not be given to a new file or folder (a group this user is not in, an attribute
// the file system does not hold): each told once.
struct Lost {
    QStringList items;
    void add(const QString& what);
};

// Gives `to` the owner, group, extended attributes and mode of `from` (links not followed).
// What cannot be carried over goes to *lost (may be null); where the group cannot be, the group
// gets no more than all others. False where `from` could not be looked
// at: nothing was carried. toLook, *toLooked (both may be null): a look at `to` that the caller
// made since its last change, which spares looks here (nothing is changed that it shows as
// `from` has it); on return, where *toLooked is still true, *toLook is what `to` looks like now.
bool carry(const QString& from, const QString& to, Lost* lost, struct stat* toLook = nullptr,
           bool* toLooked = nullptr);

// Copies the file `from` to the new name `to` with what carry() carries and its times; a link
// is copied as a link (the same target text).
bool copy(const QString& from, const QString& to, Lost* lost);

// Makes `to` a second name of the file `from` (a link itself, not what it points to); false
// with errno set where the file system or its rules refuse.
bool link(const QString& from, const QString& to);
// For tests: the call link() makes (as link(2)); empty: the real call.
void setLinkHook(std::function<int(const char* from, const char* to)> hook);

// The name of the user uid, or its number where it has none.
QString userName(unsigned uid);

// The text a symbolic link holds (relative links stay relative); empty when path is no link.
QString linkText(const QString& path);
bool isLink(const QString& path);
// The file a link finally names, links followed one by one also where the file is missing;
// path itself when it is no link.
QString linkTarget(const QString& path);

} // namespace FileAttributes
