#include "platform/ui/FreeToolTip.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QRect>
#include <QTextDocument>
#include <QToolTip>
#include <QWidget>

namespace FreeToolTip {
namespace {

// A display time that never runs out while anyone looks: 24 days, about the longest Qt's timers
// take, in whole seconds (Qt rounds a long one to seconds, and more would overflow).
constexpr int kNoTimeLimit = 24 * 24 * 3600 * 1000;

struct State {
    QPointer<QWidget> owner;
    QString text;
    bool shown = false;
    bool ownerNamed = false; // the last show named the owner to Qt
};

State& state() {
    static State s;
    return s;
}

// Takes the tooltip request Qt sends the widget under a resting pointer, while the tip shows
// over that widget: an item view would answer it with no text, which hides the tip.
class RestRequests : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::ToolTip && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            const QWidget* owner = state().owner;
            if (owner && isShown(owner) && (w == owner || owner->isAncestorOf(w))) {
                e->accept();
                return true;
            }
        }
        return QObject::eventFilter(watched, e);
    }
};

void takeRestRequests() {
    static QPointer<RestRequests> filter;
    QCoreApplication* app = QCoreApplication::instance();
    if (!filter && app) {
        filter = new RestRequests(app);
        app->installEventFilter(filter);
    }
}

} // namespace

QString asShown(const QString& text) {
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<p style=\"white-space:pre\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

void show(const QPoint& at, const QString& plain, QWidget* owner) {
    const QString text = asShown(plain);
    if (text.isEmpty()) {
        hide();
        return;
    }
    State& s = state();
    // Qt leaves a tip whose text and widget are unchanged where it stands, and lets a hide begun
    // meanwhile go on. Naming no widget every other time makes it place that tip anew.
    const bool unchanged = QToolTip::isVisible() && QToolTip::text() == text;
    const bool nameOwner = !(unchanged && s.ownerNamed);
    QToolTip::showText(at, text, nameOwner ? owner : nullptr, QRect(), kNoTimeLimit);
    s.owner = owner;
    s.text = text;
    s.shown = true;
    s.ownerNamed = nameOwner;
    takeRestRequests();
}

void hide() {
    state().shown = false;
    QToolTip::hideText();
}

bool isShown(const QWidget* owner) {
    const State& s = state();
    return s.shown && s.owner && (!owner || owner == s.owner) && QToolTip::isVisible() &&
           QToolTip::text() == s.text;
}

} // namespace FreeToolTip
