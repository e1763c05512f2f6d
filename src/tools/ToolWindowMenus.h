#pragma once
#include <QStringList>

class QWidget;

// The menu items a tool window answers while it is in front. A sheet holds the main window and
// so its menu bar, and a window of its own has none: the window takes the items' keys itself.
namespace ToolWindowMenus {
// Enables the items while the window is in front and takes their keys; "FileClose" closes the
// window. The window binds its handlers of the other items itself.
void bindItems(QWidget* window, const QStringList& items);
} // namespace ToolWindowMenus
