#include "ftp/FTPListItem.h"

namespace {

// One triplet: its digit and the special bit it carries (set-id or sticky), or -1 when it is
// none of the forms ls writes. specialLetter is 's' for the owner and group, 't' for others.
int tripletDigit(const QString& triplet, QChar specialLetter, bool& special) {
    special = false;
    if (triplet.size() != 3)
        return -1;
    const QChar r = triplet.at(0).toLower(), w = triplet.at(1).toLower(), x = triplet.at(2);
    int digit = 0;
    if (r == 'r')
        digit += 4;
    else if (r != '-')
        return -1;
    if (w == 'w')
        digit += 2;
    else if (w != '-')
        return -1;
    // ls writes the special bit in the execute place: lower case with execute, upper case without.
    if (x == 'x' || x == 'X')
        digit += 1;
    else if (x == specialLetter) {
        digit += 1;
        special = true;
    } else if (x == specialLetter.toUpper())
        special = true;
    else if (x != '-')
        return -1;
    return digit;
}

} // namespace

QString FTPListItem::PermissionStringToNumberString(const QString& permissions) {
    static const int specialBits[3] = {4, 2, 1};
    static const QChar specialLetters[3] = {u's', u's', u't'};
    QString digits;
    int special = 0;
    bool whole = true;
    for (int i = 0; i < 3; ++i) {
        bool hasSpecial = false;
        const int d = tripletDigit(permissions.mid(1 + 3 * i, 3), specialLetters[i], hasSpecial);
        if (d < 0) {
            whole = false;
            continue;
        }
        digits += QChar(u'0' + d);
        if (hasSpecial)
            special += specialBits[i];
    }
    if (whole && special)
        digits.prepend(QChar(u'0' + special));
    return digits;
}

void FTPListItem::InstallFactory() {
    FTPListItemOriginal::SetFactory([] { return std::make_shared<FTPListItem>(); });
}
