/*
 * Decides key by key what may be typed into the field. filterKey() answers true to let a key
 * through, and Event_KeyDown returns the opposite. Return, Enter and Escape go to their handlers,
 * then navigation keys and the allowed characters pass, and what is left is reported as invalid.
 */
#include "ui/NumbersLettersOnlyEditField.h"

#include <QKeyEvent>
#include <QTimer>

#include "platform/ui/Beep.h"

namespace {
// The first UTF-8 byte, or -1 for an empty key. An accented letter such as "é" gives 195, outside
// the ASCII ranges below, so it counts as neither letter nor number.
int firstByte(const QString& key) {
    const QByteArray b = key.toUtf8();
    return b.isEmpty() ? -1 : quint8(b.at(0));
}
} // namespace

bool NumbersLettersOnlyEditField::isLetter(const QString& key) {
    const int c = firstByte(key);
    return (c >= 65 && c <= 90) || (c >= 97 && c <= 122);
}

bool NumbersLettersOnlyEditField::isNumber(const QString& key) {
    const int c = firstByte(key);
    return c >= 48 && c <= 57;
}

bool NumbersLettersOnlyEditField::isNavigationKey(const QString& key) {
    const int c = firstByte(key);
    if (c >= 28 && c <= 31)
        return true;
    return key.size() == 1 && (c == 8 || c == 9 || c == 127 || c == 13 || c == 3 || c == 27);
}

bool NumbersLettersOnlyEditField::filterKey(const QString& key) {
    if (AllowAll)
        return true;
    // Must come before the navigation test, which also accepts 13, 3 and 27 and would pass them
    // without calling the handlers. With no handler set, the key goes through.
    if (key == QString(QChar(13)) || key == QString(QChar(3)))
        return !(onReturnKeyAction && onReturnKeyAction());
    if (key == QString(QChar(27)))
        return !(onEscAction && onEscAction());
    if (isNavigationKey(key))
        return true;
    if (AllowLetters && isLetter(key))
        return true;
    if (AllowNumbers && isNumber(key))
        return true;
    if ((AllowComma && key == ",") || (AllowMinus && key == "-") || (AllowPeriod && key == ".") ||
        (AllowColon && key == ":") || (AllowPlus && key == "+"))
        return true;
    if (BeepOnError)
        Beep::beep();
    emit InvalidKeyPressed(key);
    return false;
}

void NumbersLettersOnlyEditField::keyPressEvent(QKeyEvent* e) {
    for (const auto shortcut : {QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Cut,
                                QKeySequence::Paste, QKeySequence::Undo, QKeySequence::Redo}) {
        if (e->matches(shortcut)) {
            editKey(e);
            return;
        }
    }
    TextField::keyPressEvent(e);
}

void NumbersLettersOnlyEditField::Event_GotFocus() {
    // The timer is tied to this field, so nothing runs if the field is destroyed first.
    if (SelectAllOnGotFocus)
        // After the click that gave the focus has placed the caret.
        QTimer::singleShot(0, this, [this] { selectAll(); });
    TextField::Event_GotFocus();
}
