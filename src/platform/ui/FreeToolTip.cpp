#include "platform/ui/FreeToolTip.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QStylePainter>
#include <QToolTip>
#include <QWindowStateChangeEvent>

#include <algorithm>

namespace FreeToolTip {
namespace {

// Looks like Qt's own tip, but takes no input and no activation: it is never where the pointer
// is, and a click where it stands goes to what lies below it.
class TipWindow : public QLabel {
public:
    TipWindow()
        : QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::BypassGraphicsProxyWidget |
                            Qt::WindowTransparentForInput) {
        setObjectName(QStringLiteral("FreeToolTip"));
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setTextFormat(Qt::PlainText);
        setForegroundRole(QPalette::ToolTipText);
        setBackgroundRole(QPalette::ToolTipBase);
        setPalette(QToolTip::palette());
        setFont(QToolTip::font());
        ensurePolished();
        setMargin(1 + style()->pixelMetric(QStyle::PM_ToolTipLabelFrameWidth, nullptr, this));
        setFrameStyle(QFrame::NoFrame);
        setAlignment(Qt::AlignLeft);
        setIndent(1);
        setWindowOpacity(style()->styleHint(QStyle::SH_ToolTipLabel_Opacity, nullptr, this) / 255.0);
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        QStylePainter p(this);
        QStyleOptionFrame opt;
        opt.initFrom(this);
        p.drawPrimitive(QStyle::PE_PanelTipLabel, opt);
        p.end();
        QLabel::paintEvent(e);
    }
    void resizeEvent(QResizeEvent* e) override {
        QStyleHintReturnMask frameMask;
        QStyleOption option;
        option.initFrom(this);
        if (style()->styleHint(QStyle::SH_ToolTip_Mask, &option, this, &frameMask))
            setMask(frameMask.region);
        QLabel::resizeEvent(e);
    }
};

struct State {
    QPointer<TipWindow> tip;
    QPointer<QWidget> owner;
    QMetaObject::Connection ownerGone;
    bool shown = false;
};

State& state() {
    static State s;
    return s;
}

void deleteTip() {
    delete state().tip;
}

TipWindow* tipWindow() {
    State& s = state();
    if (!s.tip) {
        s.tip = new TipWindow;
        // Deleted while the application still deletes widgets.
        static bool routineAdded = false;
        if (!routineAdded) {
            qAddPostRoutine(deleteTip);
            routineAdded = true;
        }
    }
    return s.tip;
}

bool within(const QWidget* w, const QWidget* owner) {
    return w == owner || owner->isAncestorOf(w);
}

// What ends the tip besides its owner's own hide, and the tooltip request of a resting pointer,
// which the owner's widgets do not get while the tip shows.
class Watcher : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override {
        const QWidget* owner = state().owner;
        if (!owner || !isShown())
            return QObject::eventFilter(watched, e);
        switch (e->type()) {
        case QEvent::ToolTip:
            if (watched->isWidgetType() && within(static_cast<QWidget*>(watched), owner)) {
                e->accept();
                return true;
            }
            break;
        case QEvent::Hide:
            if (watched == owner)
                hide();
            break;
        case QEvent::Show:
            // One tip at a time: a help tag that Qt shows elsewhere takes its place.
            if (watched->inherits("QTipLabel"))
                hide();
            break;
        case QEvent::Close:
        case QEvent::WindowDeactivate:
            if (watched == owner || watched == owner->window())
                hide();
            break;
        case QEvent::WindowStateChange:
            if (watched == owner->window() && owner->window()->isMinimized())
                hide();
            break;
        case QEvent::ApplicationStateChange:
            if (QGuiApplication::applicationState() != Qt::ApplicationActive)
                hide();
            break;
        case QEvent::Leave:
            // A tip shown while another program is in front missed that program's activation:
            // it goes as the pointer leaves its owner, on its way to that program's window.
            if ((watched == owner || watched == owner->window()) &&
                QGuiApplication::applicationState() != Qt::ApplicationActive)
                hide();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, e);
    }
};

void watch() {
    static QPointer<Watcher> watcher;
    QCoreApplication* app = QCoreApplication::instance();
    if (!watcher && app) {
        watcher = new Watcher(app);
        app->installEventFilter(watcher);
    }
}

QRect screenFor(const QPoint& p, const QWidget* owner) {
    const QScreen* screen = QGuiApplication::screenAt(p);
    if (!screen && owner)
        screen = owner->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

// One axis of place(): the tip at pos, len long; clear from c0 to c1, the screen from s0 to s1
// (ends excluded).
int along(int pos, int len, int c0, int c1, int s0, int s1) {
    if (pos >= s0 && pos + len <= s1)
        return pos;
    int other;
    if (pos >= c1)
        other = c0 - (pos - c1) - len;
    else if (pos + len <= c0)
        other = c1 + (c0 - (pos + len));
    else
        other = s0 - 1; // over clear on this axis: no other side
    if (other >= s0 && other + len <= s1)
        return other;
    return std::clamp(pos, s0, std::max(s0, s1 - len));
}

} // namespace

QRect place(const QPoint& at, const QSize& size, const QRect& clear, const QRect& screen) {
    QPoint p = at;
    if (QRect(p, size).intersects(clear)) {
        if (p.y() < clear.top())
            p.setY(clear.top() - size.height());
        else if (p.x() < clear.left())
            p.setX(clear.left() - size.width());
        else
            p.setY(clear.bottom() + 1);
    }
    if (screen.isEmpty())
        return QRect(p, size);
    QRect r(QPoint(along(p.x(), size.width(), clear.left(), clear.right() + 1, screen.left(), screen.right() + 1),
                   along(p.y(), size.height(), clear.top(), clear.bottom() + 1, screen.top(), screen.bottom() + 1)),
            size);
    if (!r.intersects(clear))
        return r;
    int gap = 0;
    if (p.y() > clear.bottom())
        gap = p.y() - clear.bottom() - 1;
    else if (p.y() + size.height() <= clear.top())
        gap = clear.top() - p.y() - size.height();
    const bool below = screen.bottom() - clear.bottom() >= clear.top() - screen.top();
    r.moveTop(below ? clear.bottom() + 1 + gap : clear.top() - gap - size.height());
    return r;
}

void show(const QPoint& at, const QString& text, QWidget* owner) {
    show(at, text, owner, QRect(at - kBesidePointer, QSize(1, 1)));
}

void show(const QPoint& at, const QString& text, QWidget* owner, const QRect& clear) {
    if (text.isEmpty() || !qobject_cast<QApplication*>(QCoreApplication::instance())) {
        hide();
        return;
    }
    watch();
    if (QToolTip::isVisible())
        QToolTip::hideText();
    State& s = state();
    TipWindow* tip = tipWindow();
    const QRect screen = screenFor(clear.center(), owner);
    tip->setText(text);
    tip->setWordWrap(false);
    QSize size = tip->sizeHint();
    // A line longer than the screen is wide breaks, as Qt's tips do.
    if (!screen.isEmpty() && size.width() > screen.width()) {
        tip->setWordWrap(true);
        size = tip->sizeHint();
    }
    tip->resize(size);
    tip->move(place(at, size, clear, screen).topLeft());
    if (s.owner != owner) {
        QObject::disconnect(s.ownerGone);
        s.ownerGone = owner ? QObject::connect(owner, &QObject::destroyed, tip, [] { hide(); }) : QMetaObject::Connection();
        s.owner = owner;
    }
    s.shown = true;
    if (!tip->isVisible())
        tip->show();
}

void hide() {
    State& s = state();
    s.shown = false;
    if (s.tip)
        s.tip->hide();
}

bool isShown(const QWidget* owner) {
    const State& s = state();
    return s.shown && s.tip && s.tip->isVisible() && s.owner && (!owner || owner == s.owner);
}

} // namespace FreeToolTip
