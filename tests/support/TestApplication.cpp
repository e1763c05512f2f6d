#include "support/TestApplication.h"

#include <QDragLeaveEvent>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

QString currentTest() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return info
               ? QString::fromLatin1(info->test_suite_name()) + QLatin1Char('.') + QLatin1String(info->name())
               : QStringLiteral("(between tests)");
}

QString describe(const QObject* o) {
    QString text = QString::fromLatin1(o->metaObject()->className());
    if (!o->objectName().isEmpty())
        text += QStringLiteral(" \"%1\"").arg(o->objectName());
    if (o->isWidgetType()) {
        const QWidget* window = static_cast<const QWidget*>(o)->window();
        if (window != o)
            text += QStringLiteral(" in ") + describe(window);
    }
    return text;
}

// The drag's target as Qt keeps it: set by an accepted enter, cleared by a leave or a drop.
struct Target {
    bool set = false;
    QPointer<QObject> widget;
    QString what;
    QString enteredIn;
};
Target g_target;

// The last widget offered an enter: Qt offers it to the receiver and then up its parents until
// one accepts, so after an accepted enter this is the one that took it.
QPointer<QObject> g_offered;

class EnterOffers : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::DragEnter)
            g_offered = watched;
        return false;
    }
};

} // namespace

TestApplication::TestApplication(int& argc, char** argv) : HoldingApplication(argc, argv) {
    installEventFilter(new EnterOffers(this));
}

TestApplication::~TestApplication() = default;

bool TestApplication::notify(QObject* receiver, QEvent* event) {
    // Only a widget's drag events go by the drag's target; a window hands them to its widgets
    // (and keeps its own watch on them).
    if (!receiver || !receiver->isWidgetType())
        return HoldingApplication::notify(receiver, event);
    switch (event->type()) {
    case QEvent::DragEnter: {
        g_offered = nullptr;
        const bool result = HoldingApplication::notify(receiver, event);
        if (event->isAccepted() && g_offered)
            g_target = {true, g_offered, describe(g_offered), currentTest()};
        return result;
    }
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop: {
        if (g_target.set && !g_target.widget) {
            ADD_FAILURE() << "a drag event would reach a deleted widget: " << g_target.enteredIn.toStdString()
                          << " sent a drag into " << g_target.what.toStdString()
                          << " and did not end it with a leave or a drop";
            return false;
        }
        const bool result = HoldingApplication::notify(receiver, event);
        if (event->type() != QEvent::DragMove)
            g_target = {};
        return result;
    }
    default:
        return HoldingApplication::notify(receiver, event);
    }
}

void TestApplication::endDragLeftBy(const QString& test) {
    if (!g_target.set || g_target.enteredIn != test)
        return;
    if (QObject* widget = g_target.widget) {
        ADD_FAILURE() << "the test left a drag over " << g_target.what.toStdString()
                      << ": end it with a leave or a drop";
        QDragLeaveEvent leave;
        sendEvent(widget, &leave);
        return;
    }
    // Qt still points at the deleted widget; the next move, leave or drop is held back above.
    ADD_FAILURE() << "the test left a drag over " << g_target.what.toStdString()
                  << ", deleted since: end it with a leave or a drop before the widget goes";
}

QString TestApplication::dragTarget() {
    return g_target.set ? g_target.what : QString();
}
