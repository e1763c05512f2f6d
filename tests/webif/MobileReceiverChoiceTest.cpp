// The phone's receiver choice while the desktop's bouquet editor holds unsaved changes, or while
// the desktop waits for an answer: the page says so and nothing switches; no question shows on the
// desktop.
#include "platform/ui/Dialog.h"
#include "support/MobileTwoReceivers.h"

#include <QApplication>
#include <QMessageBox>

namespace {

class MobileReceiverChoice : public MobileTwoReceivers {
protected:
    void SetUp() override {
        unsaved = true;
        MobileTwoReceivers::SetUp();
        BoxesTable::Hooks& h = BoxesTable::instance().hooks;
        h.askToDropUnsavedWork = [this](const QString& question, const QString&) {
            desktopQuestions << question;
            return true;
        };
        h.initGUI = [this] { ++panesAfresh; };
    }
    static bool messageBoxShown() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox*>(w) && w->isVisible())
                return true;
        return false;
    }

    QStringList desktopQuestions;
    int panesAfresh = 0;
};

} // namespace

TEST_F(MobileReceiverChoice, WithUnsavedBouquetChangesThePageSaysSoAndNothingSwitches) {
    WebIfMobileModule::state().isRadio = true;
    // The phone waits for the radio bouquets: its next list request reads them.
    WebIfMobileModule::state().loadRadioBouquets = true;
    logLines.clear();
    const QString kept = page("SelectBox.html", "box=Attic");
    EXPECT_TRUE(kept.contains("The computer holds unsaved bouquet changes: save or drop them there first, "
                              "then choose the receiver again."))
        << kept.toStdString();
    EXPECT_TRUE(kept.contains("<form action=\"SelectBox.html\">")) << "its back button leads to the choice";
    EXPECT_EQ(BoxesTable::instance().ListIndex(), 0);
    EXPECT_EQ(Dreambox::state().BoxName, "Living room");
    EXPECT_EQ(panesAfresh, 0);
    EXPECT_TRUE(WebIfMobileModule::state().isRadio) << "the phone's own state stays too";
    EXPECT_TRUE(WebIfMobileModule::state().loadRadioBouquets);
    EXPECT_TRUE(logged("refused box change to: Attic")) << qPrintable(logLines.join('\n'));
    EXPECT_TRUE(desktopQuestions.isEmpty());
    EXPECT_FALSE(messageBoxShown());

    // The receiver in use needs no switch: its page is the list, as always.
    const QString same = page("SelectBox.html", "box=Living%20room");
    EXPECT_FALSE(same.contains("unsaved bouquet changes"));
    EXPECT_TRUE(same.contains("mobile - Box Selection")) << same.toStdString();
    EXPECT_EQ(panesAfresh, 0);

    // Saved or dropped on the computer: the same choice switches.
    unsaved = false;
    const QString switched = page("SelectBox.html", "box=Attic");
    EXPECT_FALSE(switched.contains("unsaved bouquet changes"));
    EXPECT_EQ(BoxesTable::instance().ListIndex(), 1);
    EXPECT_EQ(Dreambox::state().BoxName, "Attic");
    EXPECT_EQ(panesAfresh, 1);
    EXPECT_FALSE(WebIfMobileModule::state().isRadio);
    EXPECT_TRUE(desktopQuestions.isEmpty());
}

// A question, a dialog, an editor's sheet or a menu up on the computer is about the receiver in
// use: what the user answers there goes to that receiver, so the phone's choice waits until it is
// answered.
TEST_F(MobileReceiverChoice, WhileTheComputerWaitsForAnAnswerThePageSaysSoAndNothingSwitches) {
    unsaved = false;
    QWidget mainWindow;
    mainWindow.show();
    int boxRow = 0;
    for (const Qt::WindowModality modality : {Qt::ApplicationModal, Qt::WindowModal}) {
        SCOPED_TRACE(modality == Qt::ApplicationModal ? "a question" : "a sheet on the main window");
        const QString before = Dreambox::state().BoxName;
        QMessageBox question(QMessageBox::Question, "Veltrano", "Really delete movie?",
                             QMessageBox::Yes | QMessageBox::No,
                             modality == Qt::WindowModal ? &mainWindow : nullptr);
        question.setWindowModality(modality);
        question.open();
        ASSERT_TRUE(waitUntil([] { return QApplication::activeModalWidget() != nullptr; }));
        const QString other = boxRow == 0 ? "Attic" : "Living%20room";
        const QString kept = page("SelectBox.html", "box=" + other);
        EXPECT_TRUE(
            kept.contains("The computer waits for an answer in one of its windows: answer or close it "
                          "there first, then choose the receiver again."))
            << kept.toStdString();
        EXPECT_EQ(BoxesTable::instance().ListIndex(), boxRow);
        EXPECT_EQ(Dreambox::state().BoxName, before);

        // Answered: the same choice switches.
        question.done(QMessageBox::No);
        ASSERT_TRUE(waitUntil([] { return QApplication::activeModalWidget() == nullptr; }));
        const QString switched = page("SelectBox.html", "box=" + other);
        EXPECT_FALSE(switched.contains("waits for an answer"));
        boxRow = 1 - boxRow;
        EXPECT_EQ(BoxesTable::instance().ListIndex(), boxRow);
        EXPECT_NE(Dreambox::state().BoxName, before);
    }
}

// A window that only tells (a progress), shown over another window after a question, does not end
// the question's wait.
TEST_F(MobileReceiverChoice, AProgressShownAfterAQuestionLetsNoSwitchThrough) {
    unsaved = false;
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
