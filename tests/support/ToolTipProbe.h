#pragma once
// Qt's tooltip window as the user sees it, and what would take it away without the user.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QWidget>

#include "support/QtPrinting.h"

#include <gtest/gtest.h>

#include <functional>

namespace ToolTipProbe {

// The tip window that shows (the program's own, or one of Qt's), or nullptr.
inline QLabel* shown() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowType() == Qt::ToolTip && w->isVisible())
            if (auto* label = qobject_cast<QLabel*>(w))
                return label;
    return nullptr;
}

// How many tip windows show at once.
inline int shownCount() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        n += w->windowType() == Qt::ToolTip && w->isVisible() && qobject_cast<QLabel*>(w);
    return n;
}

inline QString text() {
    QLabel* tip = shown();
    return tip ? tip->text() : QString();
}

// Why the tip that shows would go by itself: a timer on its window that runs out within a week
// (a display time, or a hide under way). Empty while only the user or the program can take it
// away.
inline QString goesByItself() {
    QLabel* tip = shown();
    if (!tip)
        return QStringLiteral("no tip shows");
    constexpr qint64 kWeekMs = 7LL * 24 * 3600 * 1000;
    for (const auto& t : QAbstractEventDispatcher::instance()->registeredTimers(tip))
        if (t.interval < kWeekMs)
            return QStringLiteral("a timer of %1 ms runs on the tip").arg(t.interval);
    return {};
}

// The request Qt sends the widget under a pointer that rests at p (widget coordinates), which
// goes up the widget's parents until one takes it, as Qt passes it.
inline void restOn(QWidget* w, QPoint p) {
    QHelpEvent e(QEvent::ToolTip, p, w->mapToGlobal(p));
    QApplication::sendEvent(w, &e);
}

// A tip that show(p) puts up for the row at p (a point of the list's viewport) stays as the user
// left it: with its text and nothing that would take it away, also after the request of the
// pointer resting on the viewport there. When its place comes from p, a show at another point of
// the row moves it by as much, the text unchanged.
inline void expectTipStays(QWidget* viewport, QPoint p, const QString& text,
                           const std::function<void(QPoint)>& show, bool placedFromThePoint) {
    show(p);
    ASSERT_EQ(ToolTipProbe::text(), text);
    EXPECT_EQ(goesByItself(), QString());
    restOn(viewport, p);
    EXPECT_EQ(ToolTipProbe::text(), text) << "the pointer came to rest";
    EXPECT_EQ(goesByItself(), QString()) << "the pointer came to rest";
    if (!placedFromThePoint || !shown())
        return;
    const QPoint before = shown()->pos();
    show(p + QPoint(3, 0));
    ASSERT_TRUE(shown());
    EXPECT_EQ(shown()->pos(), before + QPoint(3, 0)) << "the tip follows the pointer";
    EXPECT_EQ(ToolTipProbe::text(), text);
}

} // namespace ToolTipProbe
