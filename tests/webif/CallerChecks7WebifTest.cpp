// Caller check: the phone's receiver choice while a question is up on one window and a window
// that only tells (a progress, an information) shows over another one afterwards. The question
// still waits for its answer, so nothing may switch.
#include "MobileFixture.h"

#include "platform/ui/Dialog.h"

#include <QApplication>
#include <QMessageBox>

namespace {

using namespace MobileTest;

class CallerChecks7Webif : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        box = startBox();
        QStringList attic = BoxesTable::instance().Row(0);
        attic[0] = "Attic";
        BoxesTable::instance().AddRow(attic);
        BoxesTable::Hooks& h = BoxesTable::instance().hooks;
        h.holdsUnsavedWork = [] { return false; };
        h.askToDropUnsavedWork = [](const QString&, const QString&) { return true; };
        h.initGUI = [] {};
        login();
    }

    std::unique_ptr<FakeBox> box;
};

} // namespace

TEST_F(CallerChecks7Webif, AProgressShownAfterAQuestionLetsNoSwitchThrough) {
    QWidget mainWindow;
    mainWindow.show();
    QWidget toolWindow;
    toolWindow.show();
    for (const bool onToolWindow : {true, false}) {
        SCOPED_TRACE(onToolWindow ? "a sheet on a tool window" : "a question to the whole program");
        QMessageBox question(QMessageBox::Question, "Veltrano", "Really delete movie?",
                             QMessageBox::Yes | QMessageBox::No, onToolWindow ? &toolWindow : nullptr);
        question.setWindowModality(onToolWindow ? Qt::WindowModal : Qt::ApplicationModal);
        question.open();
        ASSERT_TRUE(waitUntil([&] { return QApplication::activeModalWidget() == &question; }));

        // A progress of other work, modal on the main window, shows while the question waits.
        Dialog progress(&mainWindow);
        progress.setAsksNothing(true);
        progress.setWindowModality(Qt::WindowModal);
        progress.show();
        ASSERT_TRUE(waitUntil([&] { return QApplication::activeModalWidget() == &progress; }));

        const QString kept = page("SelectBox.html", "box=Attic");
        EXPECT_TRUE(kept.contains("The computer waits for an answer in one of its windows"))
            << kept.toStdString();
        EXPECT_EQ(BoxesTable::instance().ListIndex(), 0) << "the Yes would go to another receiver";
        EXPECT_EQ(Dreambox::state().BoxName, "Living room");

        progress.close();
        question.done(QMessageBox::No);
        ASSERT_TRUE(waitUntil([] { return QApplication::activeModalWidget() == nullptr; }));
        if (BoxesTable::instance().ListIndex() != 0)
            BoxesTable::instance().setListIndex(0);
    }
}
