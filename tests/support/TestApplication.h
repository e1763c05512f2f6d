#pragma once
// The test binary's application: the program's own delivery, which also keeps watch over the drags
// the tests send.
//
// Qt takes the widget that accepted a drag's enter as the drag's target until a leave or a drop
// ends the drag, and sends every later move, leave and drop to that widget, whatever widget they
// were sent to; it keeps a plain pointer, and nothing clears it when the widget is deleted. The
// window system always ends a drag, but a test that sends an enter by hand and not its end leaves
// the target behind: once that widget has gone, the next drag event of any later test in the same
// process reaches freed memory. Here the test that left a drag fails as it ends (the drag is
// ended there when its target is still there), and an event that would reach a deleted target is
// not delivered: the test that sent it fails, naming the test that left the drag.
#include "platform/ui/HoldingApplication.h"

#include <QString>

class TestApplication : public HoldingApplication {
public:
    TestApplication(int& argc, char** argv);
    ~TestApplication() override;
    bool notify(QObject* receiver, QEvent* event) override;

    // As a test ends: a drag it entered and did not end is its failure, ended here while its
    // target is still there.
    static void endDragLeftBy(const QString& test);
    // The widget a drag is over (its class, name and window), empty when no drag is.
    static QString dragTarget();
};
