#pragma once
// What a user sees of a window's controls: every visible control lies inside its parent, off
// the caption of the group box it sits in, and no two visible sibling controls cover each
// other. Tab and page panels are walked page by page, each made the current one in turn.
//
// Overlaps that are meant are found by rule, not by name:
// - a control that lets the mouse through (WA_TransparentForMouseEvents) is an overlay, drawn on
//   what lies beneath it on purpose (drop indicators, busy marks);
// - a label across the top edge of a group box, inside its width, is that group's caption.
// What the rules cannot tell is listed by the caller (Allowance), each with its reason.
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace LayoutCheck {

// Two sibling controls that cover each other on purpose, by object name.
struct Allowance {
    QString first;
    QString second;
    const char* reason;
};

struct Options {
    QList<Allowance> allowed;
    // Tab or page panels walked on their current page only (the caller shows each page).
    QList<const QWidget*> currentPageOnly;
};

// The faults in the window as it stands, one line each: the control's path from the window,
// its rectangle and what is wrong. Pages of tab and page panels are shown in turn, and the
// page shown before comes back at the end.
QStringList faults(QWidget* window, const Options& options = {});

// The window's frame inside the available area of its screen.
QStringList offScreen(QWidget* window);

// The path of a control from its window, by object names (class names where unnamed).
QString path(const QWidget* w);

} // namespace LayoutCheck
