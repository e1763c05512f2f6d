// The web log of a receiver choice the phone's mobile pages make while the computer waits for an
// answer: a refused choice is logged as refused, as the browser's choice is, and the log never
// reads as if the phone had chosen the receiver it was refused.
#include "support/MobileTwoReceivers.h"

#include <QApplication>
#include <QMessageBox>

namespace {

class MobileChoiceLog : public MobileTwoReceivers {};

} // namespace

TEST_F(MobileChoiceLog, ARefusedChoiceIsLoggedAsRefused) {
    QMessageBox question(QMessageBox::Question, "Veltrano", "Really delete movie?",
                         QMessageBox::Yes | QMessageBox::No);
    question.setWindowModality(Qt::ApplicationModal);
    question.open();
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeModalWidget() == &question; }));

    logLines.clear();
    const QString kept = page("SelectBox.html", "box=Attic");
    ASSERT_TRUE(kept.contains("The computer waits for an answer in one of its windows"))
        << kept.toStdString();
    ASSERT_EQ(Dreambox::state().BoxName, "Living room");
    EXPECT_TRUE(logged("refused box change to: Attic")) << qPrintable(logLines.join('\n'));

    question.done(QMessageBox::No);
    ASSERT_TRUE(waitUntil([] { return QApplication::activeModalWidget() == nullptr; }));
}
