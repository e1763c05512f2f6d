// A drag a test sends by hand and does not end is caught: the test that left it fails, and an event
// that Qt would send to the widget the drag entered after that widget has gone is held back (the
// test that sent it fails) instead of reaching freed memory.
#include "support/TestApplication.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QWidget>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

class DropTargetWidget : public QWidget {
public:
    explicit DropTargetWidget(bool takes) : m_takes(takes) { setAcceptDrops(true); }
    int leaves = 0;

protected:
    void dragEnterEvent(QDragEnterEvent* e) override {
        if (m_takes)
            e->acceptProposedAction();
        else
            e->ignore();
    }
    void dragLeaveEvent(QDragLeaveEvent*) override { ++leaves; }
    void dropEvent(QDropEvent* e) override { e->acceptProposedAction(); }

private:
    bool m_takes;
};

bool enter(QWidget* w, QMimeData& data) {
    QDragEnterEvent e(QPoint(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
    return e.isAccepted();
}

void leave(QWidget* w) {
    QDragLeaveEvent e;
    QApplication::sendEvent(w, &e);
}

void drop(QWidget* w, QMimeData& data) {
    QDropEvent e(QPointF(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

QString thisTest() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return QString::fromLatin1(info->test_suite_name()) + QLatin1Char('.') + QLatin1String(info->name());
}

TEST(DragsLeftOver, ADragThatEndsLeavesNoTarget) {
    ASSERT_NE(dynamic_cast<TestApplication*>(QCoreApplication::instance()), nullptr);
    enum class End { Leave, Drop };
    const struct {
        bool takes;
        End end;
    } cases[] = {{true, End::Leave}, {true, End::Drop}, {false, End::Leave}};
    for (const auto& c : cases) {
        QMimeData data;
        data.setText("x");
        DropTargetWidget w(c.takes);
        EXPECT_EQ(enter(&w, data), c.takes);
        EXPECT_EQ(TestApplication::dragTarget().isEmpty(), !c.takes);
        if (c.end == End::Leave)
            leave(&w);
        else
            drop(&w, data);
        EXPECT_TRUE(TestApplication::dragTarget().isEmpty()) << c.takes << int(c.end);
    }
}

// The drag entered a widget that then went: Qt would send the leave to the deleted widget. The
// leave is held back with a failure that names this test, and the next accepted enter puts Qt on
// a live target again.
TEST(DragsLeftOver, AnEventForADeletedTargetFailsInsteadOfReachingIt) {
    QMimeData data;
    data.setText("x");
    auto gone = std::make_unique<DropTargetWidget>(true);
    gone->setObjectName("gone");
    ASSERT_TRUE(enter(gone.get(), data));
    gone.reset();
    DropTargetWidget other(false);
    EXPECT_NONFATAL_FAILURE(leave(&other),
                            "DragsLeftOver.AnEventForADeletedTargetFailsInsteadOfReachingIt sent "
                            "a drag into QWidget \"gone\"");
    EXPECT_EQ(other.leaves, 0);

    DropTargetWidget next(true);
    ASSERT_TRUE(enter(&next, data));
    leave(&other);
    EXPECT_EQ(next.leaves, 1) << "Qt sends the leave to the widget the drag is over";
    EXPECT_TRUE(TestApplication::dragTarget().isEmpty());
}

// A test that ends with a drag still over a widget fails, and the drag is ended there.
TEST(DragsLeftOver, ADragStillOverAWidgetAtTheEndFailsAndEnds) {
    QMimeData data;
    data.setText("x");
    DropTargetWidget w(true);
    w.setObjectName("over");
    ASSERT_TRUE(enter(&w, data));
    EXPECT_NONFATAL_FAILURE(TestApplication::endDragLeftBy(thisTest()),
                            "the test left a drag over QWidget \"over\"");
    EXPECT_EQ(w.leaves, 1);
    EXPECT_TRUE(TestApplication::dragTarget().isEmpty());
}

} // namespace
