#pragma once
// Texts that must arrive byte for byte where a text control's text is saved or sent: a no-break
// space, the line and paragraph separators, a tab, trailing spaces, CR LF and LF line ends, no
// final line end, a character beyond the first plane and a combining mark with no letter before it.
#include "support/Focus.h"
#include "support/SystemKeys.h"

#include <QClipboard>
#include <QString>
#include <QWindow>

#include <vector>

struct SavedText {
    const char* what;
    QString text;
};

inline const std::vector<SavedText>& savedTexts() {
    static const std::vector<SavedText> texts{
        {"a no-break space", QString::fromUtf8("Sky\xC2\xA0One")},
        {"a line and a paragraph separator", QString::fromUtf8("one\xE2\x80\xA8two\xE2\x80\xA9three")},
        {"a tab and trailing spaces", QString::fromUtf8("key\tvalue   ")},
        {"LF line ends", QString::fromUtf8("first\nsecond\n")},
        {"CR LF line ends", QString::fromUtf8("first\r\nsecond\r\n")},
        {"no final line end", QString::fromUtf8("first\nlast")},
        {"beyond the first plane", QString::fromUtf8("\xF0\x9F\x93\xBA TV \xF0\x9D\x84\x9E")},
        {"a lone combining mark", QString::fromUtf8("\xCC\x81 and e\xCC\x81")},
    };
    return texts;
}

// What a text of several lines holds once a text area has taken it: CR LF and CR are LF.
inline QString withLineFeeds(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// Puts text into control as a user pastes it: the control focused as by a click, Ctrl+A, then the
// text on the clipboard and Ctrl+V, as the display delivers the keys. False when the focus did
// not arrive.
inline bool pasteAsUser(QWidget* control, const QString& text) {
    if (!focusAsByClick(control))
        return false;
    QWindow* system = control->window()->windowHandle();
    systemKeyClick(system, Qt::Key_A, Qt::ControlModifier);
    QApplication::clipboard()->setText(text);
    systemKeyClick(system, Qt::Key_V, Qt::ControlModifier);
    return true;
}
