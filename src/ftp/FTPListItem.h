#pragma once
#include "platform/ftp/FTPListItemOriginal.h"

#include <memory>

// The program's item of a receiver listing: the kit's item with the permissions as octal
// digits. Every listing builds this class once InstallFactory has run.
class FTPListItem : public FTPListItemOriginal {
public:
    using FTPListItemOriginal::FTPListItemOriginal;

    // "755" for drwxr-xr-x; with a set-user-id, set-group-id or sticky bit a fourth digit in
    // front ("4755" for -rwsr-xr-x, "1777" for drwxrwxrwt).
    QString PermissionNumberString() const { return PermissionStringToNumberString(Permissions()); }

    // The conversion of a whole "ls -l" permission text. A triplet that is not one of the known
    // forms gives no digit, so a malformed text yields fewer digits (never a wrong one).
    static QString PermissionStringToNumberString(const QString& permissions);

    // Makes the kit's listings build FTPListItem.
    static void InstallFactory();
};

using FTPListItemP = std::shared_ptr<FTPListItem>;

// The program's item of a listing entry (every item is one once the factory is installed).
inline const FTPListItem* asListItem(const FTPListItemPtr& item) {
    return dynamic_cast<const FTPListItem*>(item.get());
}
