#pragma once
// The program's menu bar, built as the program builds it, for tests that press its keys in
// windows of their own: its items and their keys hold while it lives.
#include "mainwindow/MenuBar1.h"

#include <QMenuBar>

class TestMenuBar {
public:
    TestMenuBar() { MenuBar1::build(&m_bar); }
    QMenuBar* bar() { return &m_bar; }

private:
    QMenuBar m_bar;
};
