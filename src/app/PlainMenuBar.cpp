/*
 * Fills the given menu bar by handing it to MenuBar1::build.
 */
#include "app/PlainMenuBar.h"

#include "mainwindow/MenuBar1.h"

namespace PlainMenuBar {

void build(QMenuBar* bar) {
    MenuBar1::build(bar);
}

} // namespace PlainMenuBar
