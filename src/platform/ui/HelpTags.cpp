/*
 * Keeps two program-wide flags, the user's choice and what is displayed now, and lets a window
 * override the second while the pointer is over it. An event filter turns display on at Enter and
 * copies the choice back at Leave, Hide or Close.
 */
#include "platform/ui/HelpTags.h"

#include <QEvent>
#include <QWidget>

namespace HelpTags {
namespace {
bool g_userChoice = true;
bool g_displayed = true;
} // namespace

bool displayed() {
    return g_displayed;
}

void setDisplayed(bool on) {
    g_displayed = on;
}

bool userChoice() {
    return g_userChoice;
}

void setUserChoice(bool on) {
    g_userChoice = on;
    g_displayed = on;
}

void restore() {
    g_displayed = g_userChoice;
}

namespace {
class ShowOver : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override {
        switch (e->type()) {
        case QEvent::Enter:
            setDisplayed(true);
            break;
        case QEvent::Leave:
        case QEvent::Hide:
        case QEvent::Close:
            restore();
            break;
        default:
            break;
        }
        // The filter only watches: the base returns false, so the window still gets the event.
        return QObject::eventFilter(watched, e);
    }
};
} // namespace

void showOver(QWidget* window) {
    window->installEventFilter(new ShowOver(window));
}
} // namespace HelpTags
