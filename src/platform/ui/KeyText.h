#pragma once
#include <QString>

#include <functional>

class QEvent;
class QKeyEvent;

// Key events of the controls carry the typed key as a one-character text, with the
// framework's codes for the special keys.
namespace KeyText {

enum Code : char16_t {
    Home = 1,
    Enter = 3, // the keypad's Enter
    End = 4,
    Help = 5,
    Backspace = 8,
    Tab = 9,
    LineFeed = 10,
    PageUp = 11,
    PageDown = 12,
    Return = 13,
    Escape = 27,
    Left = 28,
    Right = 29,
    Up = 30,
    Down = 31,
    ForwardDelete = 127,
};

// The key's text: a special key's code as one character, else the typed text (empty for a
// key that types nothing, such as a lone modifier).
QString fromEvent(const QKeyEvent* event);
// The one-character text of a code.
inline QString chr(Code c) {
    return QString(QChar(c));
}
// The Qt key that gives the code (for tests that type a key text).
int qtKeyFor(QChar keyText);

// Tab and Backtab go to focus navigation before a control's key handler sees them. A control
// whose key table handles them offers them from its event(): true when the handler took the
// key. The key is marked offered, so the control's keyPressEvent does not offer it twice.
class FocusKeys {
public:
    bool offer(QEvent* e, const std::function<bool(const QString& key)>& handler);
    // True when keyPressEvent gets a key that event() already offered.
    bool offered(const QEvent* e) const { return e == m_offered; }

private:
    const QEvent* m_offered = nullptr;
};

} // namespace KeyText
