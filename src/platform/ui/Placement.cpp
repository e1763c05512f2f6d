/*
 * Keeps child widgets at set distances from the edges of their parent while it resizes. place()
 * hands the widget to the parent's Anchorer, a child object and event filter that keeps the design
 * rectangles and runs apply() on them at a Resize. apply() gets the real rectangle from
 * geometryFor(); if code moved the widget since, it first derives a new design rectangle with
 * designFor(). placeInPane() sits on top and turns pane coordinates into parent coordinates
 * through properties kept on the widgets, so a parent has to be placed before its children.
 */
#include "platform/ui/Placement.h"

#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace Placement {

namespace {

struct Entry {
    QPointer<QWidget> widget;
    QRect design;
    Locks locks;
    // What the last placing gave, and the parent's size then.
    QRect applied;
    QSize parentSize;
};

// Lives on the parent; re-places its anchored children whenever the parent resizes.
class Anchorer : public QObject {
public:
    static constexpr const char* kName = "veltrano_placement_anchorer";
    explicit Anchorer(QWidget* parent) : QObject(parent), m_parent(parent) {
        setObjectName(kName);
        parent->installEventFilter(this);
        m_designSize = parent->size();
    }

    static Anchorer* of(QWidget* parent) {
        // Found by name: without its own meta-object, findChild<Anchorer*> would take any child.
        if (auto* a = parent->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly))
            return static_cast<Anchorer*>(a);
        return new Anchorer(parent);
    }

    void setDesignSize(QSize s) {
        m_designSize = s;
        m_designSet = true;
        relayout();
    }

    void add(QWidget* w, const QRect& design, Locks locks) {
        // Without a set design size, the parent's size at the first add is the reference, not the
        // one at construction.
        if (!m_designSet && m_entries.isEmpty())
            m_designSize = m_parent->size();
        for (Entry& e : m_entries) {
            if (e.widget == w) {
                e.design = design;
                e.locks = locks;
                // An empty rectangle makes apply() skip its test for a moved control, which could
                // otherwise replace the new design with the old place.
                e.applied = QRect();
                apply(e);
                return;
            }
        }
        m_entries.append({w, design, locks, QRect(), QSize()});
        apply(m_entries.last());
    }

    bool eventFilter(QObject* o, QEvent* ev) override {
        if (o == m_parent && ev->type() == QEvent::Resize)
            relayout();
        return false;
    }

private:
    void relayout() {
        for (Entry& e : m_entries)
            if (e.widget)
                apply(e);
    }

    void apply(Entry& e) {
        if (!e.widget)
            return;
        // A control that code moved or sized since keeps its new place: the locks hold the
        // distances it has now, as they did those of its design rectangle.
        if (e.applied.isValid() && e.widget->geometry() != e.applied)
            e.design = designFor(e.widget->geometry(), m_designSize, e.locks, e.parentSize);
        // Kept together with the rectangle: at the next resize the parent already has its new
        // size, and designFor() needs the one this rectangle was made for.
        e.parentSize = m_parent->size();
        e.applied = geometryFor(e.design, m_designSize, e.locks, e.parentSize);
        e.widget->setGeometry(e.applied);
    }

    QWidget* m_parent;
    QSize m_designSize;
    bool m_designSet = false;
    QList<Entry> m_entries;
};

} // namespace

// A control at x 10, 100 wide, in a design 400 wide has a right gap of 290. In a parent 500 wide,
// both side locks make it 200 wide, and the right lock alone moves it to x 110. A stretched side
// stops at 0.
QRect geometryFor(const QRect& d, QSize designParent, Locks locks, QSize parent) {
    int x = d.x(), y = d.y(), w = d.width(), h = d.height();
    const int rightGap = designParent.width() - (d.x() + d.width());
    const int bottomGap = designParent.height() - (d.y() + d.height());
    if (locks.testFlag(LockRight)) {
        if (locks.testFlag(LockLeft))
            w = qMax(0, parent.width() - rightGap - x);
        else
            x = parent.width() - rightGap - w;
    }
    if (locks.testFlag(LockBottom)) {
        if (locks.testFlag(LockTop))
            h = qMax(0, parent.height() - bottomGap - y);
        else
            y = parent.height() - bottomGap - h;
    }
    return QRect(x, y, w, h);
}

// The inverse of geometryFor(): x 150, width 100 in a parent 500 wide, locked right, gives x 50 in
// a design 400 wide. A stretched width may come out negative here; it is not clamped, so that
// geometryFor() returns the same rectangle.
QRect designFor(const QRect& g, QSize designParent, Locks locks, QSize parent) {
    QRect d = g;
    if (locks.testFlag(LockRight)) {
        const int rightGap = parent.width() - (g.x() + g.width());
        if (locks.testFlag(LockLeft))
            d.setWidth(designParent.width() - rightGap - g.x());
        else
            d.moveLeft(designParent.width() - rightGap - g.width());
    }
    if (locks.testFlag(LockBottom)) {
        const int bottomGap = parent.height() - (g.y() + g.height());
        if (locks.testFlag(LockTop))
            d.setHeight(designParent.height() - bottomGap - g.y());
        else
            d.moveTop(designParent.height() - bottomGap - g.height());
    }
    return d;
}

void setDesignSize(QWidget* parent, QSize size) { Anchorer::of(parent)->setDesignSize(size); }

void place(QWidget* w, const QRect& design, Locks locks) {
    QWidget* parent = w->parentWidget();
    // A window has no parent edge to follow, so it gets the rectangle once and no anchoring.
    if (!parent) {
        w->setGeometry(design);
        return;
    }
    Anchorer::of(parent)->add(w, design, locks);
}

void place(QWidget* w, int left, int top, int width, int height, Locks locks) {
    place(w, QRect(left, top, width, height), locks);
}

namespace {
constexpr const char* kPaneOrigin = "veltrano_pane_origin";
constexpr const char* kPaneSize = "veltrano_pane_size";
} // namespace

void setPaneOrigin(QWidget* w, QPoint origin) {
    w->setProperty(kPaneOrigin, origin);
}

QPoint paneOrigin(const QWidget* w) {
    return w ? w->property(kPaneOrigin).toPoint() : QPoint();
}

void placeInPane(QWidget* w, const QRect& paneRect, Locks locks) {
    setPaneOrigin(w, paneRect.topLeft());
    w->setProperty(kPaneSize, paneRect.size());
    QWidget* parent = w->parentWidget();
    // A parent placed the same way anchors its children to its design size, whatever size it
    // has while the layout is being built.
    if (parent && parent->property(kPaneSize).isValid()) {
        setDesignSize(parent, parent->property(kPaneSize).toSize());
        // Cleared so that the first child alone sets the design size; the Anchorer holds it for
        // the others.
        parent->setProperty(kPaneSize, QVariant());
    }
    // A pane rectangle at (120, 80) in a parent whose corner is (100, 50) lands at (20, 30).
    place(w, paneRect.translated(-paneOrigin(parent)), locks);
}

void placeInPane(QWidget* w, int left, int top, int width, int height, Locks locks) {
    placeInPane(w, QRect(left, top, width, height), locks);
}

QRect fitInto(const QRect& r, const QRect& area) {
    // Cutting the size first keeps the lower bound of each qBound() at or below the upper one.
    QRect fit(r.topLeft(), r.size().boundedTo(area.size()));
    fit.moveLeft(qBound(area.left(), fit.left(), area.right() - fit.width() + 1));
    fit.moveTop(qBound(area.top(), fit.top(), area.bottom() - fit.height() + 1));
    return fit;
}

void keepOnScreen(QWidget* window) {
    const QScreen* screen = window->screen();
    if (!screen)
        return;
    const QRect frame = window->frameGeometry();
    const QRect fit = fitInto(frame, screen->availableGeometry());
    if (fit == frame)
        return;
    // resize() leaves the frame out while both rectangles include it, so the change in size is
    // applied, not the size itself.
    window->resize(window->size() - (frame.size() - fit.size()));
    window->move(window->pos() + (fit.topLeft() - frame.topLeft()));
}

} // namespace Placement
