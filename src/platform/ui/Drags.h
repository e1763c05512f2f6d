#pragma once
#include <Qt>

class DeletionHold;
class QDrag;
class QWidget;

// Every drag of the program runs through here, so that what must not happen under a held drag
// (a tab switch that closes the window the drag started in) knows that one runs. A drag runs an
// event loop of its own inside the handler that started it; the source's window is not deleted
// before that loop has ended (a deleteLater waits until then), so the handler goes on in a
// widget that still stands.
namespace Drags {

// QDrag::exec, the drag's source (its parent) kept standing until it ends.
Qt::DropAction exec(QDrag* drag, Qt::DropActions actions, Qt::DropAction defaultAction = Qt::IgnoreAction);

// True while a drag of the program runs.
bool running();

// Marks a handler in which the framework itself may start a drag (the text drag of a text area's
// selection), with the same hold on the widget's deletion.
class Scope {
public:
    explicit Scope(QWidget* source);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    DeletionHold* m_hold;
};

} // namespace Drags
