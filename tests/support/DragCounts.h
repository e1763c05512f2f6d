#pragma once
// Counters for the tests that drag with the real mouse: what of a drag reached a widget, and how
// many pointer moves the program took.
#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

// Counts the drag moves and drops that reach a widget.
class DropRecorder : public QObject {
public:
    explicit DropRecorder(QWidget* w) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::DragMove)
            ++moves;
        else if (e->type() == QEvent::Drop)
            ++drops;
        return false;
    }
    int moves = 0;
    int drops = 0;
};

// Counts the moves of the pointer that the program takes.
class PointerMoves : public QObject {
public:
    PointerMoves() { qApp->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseMove)
            ++count;
        return false;
    }
    int count = 0;
};
