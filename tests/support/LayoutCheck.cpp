#include "support/LayoutCheck.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>

namespace LayoutCheck {

namespace {

// Pixels of a shared frame: joined controls (a field and its clear button), and a control on
// its parent's frame.
constexpr int kBorder = 3;

QString rectText(const QRect& r) {
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QString name(const QWidget* w) {
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// Controls the toolkit builds from parts of its own: their parts are its business.
bool isCompound(const QWidget* w) {
    if (qobject_cast<const QScrollArea*>(w))
        return false; // its content is ours
    return qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QTabBar*>(w) ||
           qobject_cast<const QMenuBar*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QProgressBar*>(w) ||
           qobject_cast<const QAbstractSlider*>(w);
}

// The rectangle of a group box's caption, in the group box.
QRect captionRect(const QGroupBox* box) {
    if (box->title().isEmpty())
        return QRect();
    QStyleOptionGroupBox opt;
    opt.initFrom(box);
    opt.text = box->title();
    opt.lineWidth = 1;
    opt.midLineWidth = 0;
    opt.textAlignment = box->alignment();
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (box->isCheckable())
        opt.subControls |= QStyle::SC_GroupBoxCheckBox;
    if (box->isFlat())
        opt.features |= QStyleOptionFrame::Flat;
    return box->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, box);
}

bool isOverlay(const QWidget* w) {
    return w->testAttribute(Qt::WA_TransparentForMouseEvents);
}

// What a control shows, in its parent: a label without a background of its own shows only its
// text (and picture); every other control its whole rectangle.
QRect shownRect(const QWidget* w) {
    const auto* label = qobject_cast<const QLabel*>(w);
    if (!label || label->autoFillBackground() || label->frameShape() != QFrame::NoFrame)
        return w->geometry();
    if (!label->pixmap().isNull() || label->textFormat() == Qt::RichText ||
        (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())))
        return w->geometry();
    if (label->text().isEmpty())
        return QRect();
    const QRect inside = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                        -label->margin());
    const int flags = int(label->alignment()) | (label->wordWrap() ? int(Qt::TextWordWrap) : 0);
    const QRect text = label->fontMetrics().boundingRect(inside, flags, label->text());
    return text.translated(w->pos()) & w->geometry(); // the label cuts what does not fit
}

// A label that lies across the top edge of a group box, inside its width: the group's caption.
bool isCaptionOf(const QWidget* label, const QWidget* group) {
    if (!qobject_cast<const QLabel*>(label) || !qobject_cast<const QGroupBox*>(group))
        return false;
    const QRect l = shownRect(label), g = group->geometry();
    const int band = label->fontMetrics().height();
    return l.left() >= g.left() && l.right() <= g.right() && l.top() < g.top() + band && l.bottom() >= g.top();
}

// Rendered alone, without background and children, it leaves every pixel untouched.
bool drawsNothing(const QWidget* w) {
    if (w->autoFillBackground())
        return false;
    QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const_cast<QWidget*>(w)->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 0)
                return false;
    }
    return true;
}

// More than joined: controls whose frames lie up to three pixels into each other make one line.
bool covers(const QRect& a, const QRect& b) {
    const QRect both = a & b;
    return both.width() > kBorder && both.height() > kBorder;
}

// Buttons of one height in a row (or of one width in a column) whose ends lie a little into
// each other also make one control, a segmented one.
bool covers(const QWidget* a, const QWidget* b) {
    const QRect ra = shownRect(a), rb = shownRect(b);
    if (!covers(ra, rb))
        return false;
    if (qobject_cast<const QAbstractButton*>(a) && qobject_cast<const QAbstractButton*>(b)) {
        const QRect both = ra & rb;
        if (ra.top() == rb.top() && ra.height() == rb.height())
            return both.width() * 4 > qMin(ra.width(), rb.width());
        if (ra.left() == rb.left() && ra.width() == rb.width())
            return both.height() * 4 > qMin(ra.height(), rb.height());
    }
    return true;
}

class Walker {
public:
    explicit Walker(const Options& options) : m_options(options) {}

    void walk(QWidget* parent) {
        auto* stack = qobject_cast<QStackedWidget*>(parent);
        const bool fixed = stack && (m_options.currentPageOnly.contains(stack) ||
                                     m_options.currentPageOnly.contains(stack->parentWidget()));
        if (stack && !fixed) {
            walkPages(stack);
            return;
        }
        checkChildren(parent, children(parent));
    }

    QStringList found;

private:
    static QList<QWidget*> children(const QWidget* parent) {
        QList<QWidget*> shown;
        for (QObject* o : parent->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (w && !w->isWindow() && !w->isHidden())
                shown << w;
        }
        return shown;
    }

    // Every page in turn, as a click on its tab would show it; the page shown before comes back.
    void walkPages(QStackedWidget* stack) {
        auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget());
        const int before = stack->currentIndex();
        for (int i = 0; i < stack->count(); ++i) {
            show(stack, tabs, i);
            checkChildren(stack, {stack->widget(i)});
        }
        show(stack, tabs, before);
    }

    static void show(QStackedWidget* stack, QTabWidget* tabs, int page) {
        if (tabs)
            tabs->setCurrentIndex(page);
        else
            stack->setCurrentIndex(page);
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }

    void checkChildren(QWidget* parent, const QList<QWidget*>& shown) {
        const QRect inside = parent->rect().adjusted(-kBorder, -kBorder, kBorder, kBorder);
        // What a scroll area shows may be larger than its viewport: it scrolls.
        const bool scrolled = qobject_cast<QScrollArea*>(parent->parentWidget()) &&
                              parent->objectName() == QLatin1String("qt_scrollarea_viewport");
        const auto* group = qobject_cast<QGroupBox*>(parent);
        const QRect caption = group ? captionRect(group) : QRect();
        for (QWidget* w : shown) {
            const QRect r = shownRect(w);
            if (w->geometry().isEmpty())
                add(w, QStringLiteral("has no room"));
            else if (!scrolled && !r.isEmpty() && !inside.contains(r))
                add(w, QStringLiteral("lies outside its parent %1").arg(rectText(parent->rect())));
            else if (!caption.isEmpty() && covers(caption, r))
                add(w, QStringLiteral("covers the caption of its group box %1").arg(rectText(caption)));
        }
        for (int i = 0; i < shown.size(); ++i)
            for (int j = i + 1; j < shown.size(); ++j)
                checkPair(shown[i], shown[j]);
        for (QWidget* w : shown)
            if (!isCompound(w) && !w->geometry().isEmpty())
                walk(w);
    }

    // a lies beneath b (siblings stack in the order of their parent's children).
    void checkPair(const QWidget* a, const QWidget* b) {
        if (!covers(a, b))
            return;
        if (isOverlay(a) || isOverlay(b) || isCaptionOf(a, b) || isCaptionOf(b, a) || isAllowed(a, b))
            return;
        // What lies beneath and draws nothing of its own is not seen, and takes no click from
        // what lies on it (a drop area under a tab's controls).
        if (drawsNothing(a))
            return;
        // A control on a larger container beneath it (a box on its group or on a canvas) lies
        // on it; it must leave the container's own controls free.
        if (!isCompound(a) && a->geometry().contains(b->geometry())) {
            checkLyingOn(b, a);
            return;
        }
        add(a, QStringLiteral("overlaps %1 %2").arg(name(b), rectText(shownRect(b))));
    }

    void checkLyingOn(const QWidget* top, const QWidget* container) {
        for (const QWidget* d : shownDescendants(container)) {
            const QRect r = shownRect(d).translated(d->parentWidget()->mapTo(container->parentWidget(), QPoint(0, 0)));
            if (covers(r, shownRect(top)))
                add(top, QStringLiteral("covers %1 %2").arg(path(d), rectText(r)));
        }
    }

    static QList<const QWidget*> shownDescendants(const QWidget* w) {
        QList<const QWidget*> found;
        if (isCompound(w))
            return found;
        for (const QWidget* c : children(w)) {
            if (c->geometry().isEmpty() || isOverlay(c))
                continue;
            found << c;
            found << shownDescendants(c);
        }
        return found;
    }

    bool isAllowed(const QWidget* a, const QWidget* b) const {
        for (const Allowance& x : m_options.allowed)
            if ((x.first == a->objectName() && x.second == b->objectName()) ||
                (x.first == b->objectName() && x.second == a->objectName()))
                return true;
        return false;
    }

    void add(const QWidget* w, const QString& what) {
        found << QStringLiteral("%1 %2 %3").arg(path(w), rectText(w->geometry()), what);
    }

    Options m_options;
};

} // namespace

QString path(const QWidget* w) {
    QStringList parts;
    for (const QWidget* p = w; p; p = p->parentWidget()) {
        parts.prepend(name(p));
        if (p->isWindow())
            break;
    }
    return parts.join(QLatin1Char('/'));
}

QStringList faults(QWidget* window, const Options& options) {
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    Walker walker(options);
    walker.walk(window);
    return walker.found;
}

QStringList offScreen(QWidget* window) {
    const QScreen* screen = window->screen();
    if (!screen)
        return {};
    const QRect area = screen->availableGeometry();
    const QRect frame = window->frameGeometry();
    if (area.contains(frame))
        return {};
    return {QStringLiteral("%1 %2 lies outside the screen's available area %3")
                .arg(path(window), rectText(frame), rectText(area))};
}

} // namespace LayoutCheck
