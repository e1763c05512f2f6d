#pragma once
#include <QPoint>

class QWidget;

// Layouts that give every control's rectangle in the coordinates of its window or pane (root),
// also for controls inside group boxes and pages: places w relative to its parent and keeps
// its design position for the controls placed inside it.
namespace DesignPlacement {

void put(QWidget* root, QWidget* w, int left, int top, int width, int height, int locks);
// A container whose children are placed relative to origin (a page below its tabs).
void setOrigin(QWidget* container, QPoint origin);

} // namespace DesignPlacement
