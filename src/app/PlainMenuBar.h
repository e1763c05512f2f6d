#pragma once
// STAND-IN for the program's menu bar (MenuBar1) until the main window's menus exist: the
// menus and items the application object answers or shows and hides, under the item names the
// handlers are bound by. The full menu bar replaces it and keeps these names.
class QMenuBar;

namespace PlainMenuBar {
void build(QMenuBar* bar);
} // namespace PlainMenuBar
