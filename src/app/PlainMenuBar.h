#pragma once
// The program's menu bar (MenuBar1, src/mainwindow/MenuBar1.h): every menu and item under the
// names the handlers are bound by.
class QMenuBar;

namespace PlainMenuBar {
void build(QMenuBar* bar);
} // namespace PlainMenuBar
