// The tag list's editing window stands beside the main window without blocking it, so the receiver
// in use may change while it is open (the Box menu, the phone's receiver choice). Its OK writes the
// list it shows only to the receiver it was read from.
#include "MoviesTestUtil.h"

#include "movies/tools/wMovieTags.h"
#include "receiver/BoxesPrefs.h"
#include "receiver/BoxesTable.h"
#include "ui/ccOkCancel.h"

#include <QLineEdit>
#include <QPointer>

#include "platform/ui/PushButton.h"
#include "support/FakeBoxRow.h"
#include "support/OkClick.h"

namespace {

class MovieTagsReceiverSwitch : public MoviesTest {
protected:
    void SetUp() override {
        MoviesTest::SetUp();
        BoxesTable::reset();
        wMovieTags::showMessage() = [this](const QString& m, const QString& e) {
            tagMessages << m + "|" + e;
        };
        ASSERT_TRUE(attic.started()) << attic.errorString().toStdString();
        ASSERT_TRUE(kitchen.started()) << kitchen.errorString().toStdString();
        addRow("Attic", attic);
        addRow("Kitchen", kitchen);
    }
    void TearDown() override {
        if (wMovieTags* w = wMovieTags::current())
            delete w;
        wMovieTags::showMessage() = nullptr;
        BoxesTable::reset();
        MoviesTest::TearDown();
    }
    static void addRow(const QString& name, const FakeBox& box) {
        BoxesTable::instance().AddRow(fakeBoxRow(name, box));
    }
    static void choose(int row) {
        BoxesTable::instance().setListIndex(row);
        Dreambox::state().OFFLINE = false;
    }

    FakeBox attic;
    FakeBox kitchen;
    QWidget mainWindow;
    QStringList tagMessages;
};

} // namespace

TEST_F(MovieTagsReceiverSwitch, OkWritesTheListOnlyToTheReceiverItWasReadFrom) {
    const QByteArray kitchensList = "Garten\nKochen";
    ASSERT_TRUE(writeFile(kitchen.rootPath("/etc/enigma2/movietags"), kitchensList));
    choose(0);
    wMovieTags::openForEditing(&mainWindow);
    ASSERT_TRUE(QTest::qWaitFor([] { return wMovieTags::current() != nullptr; }, 600000));
    wMovieTags* w = wMovieTags::current();
    EXPECT_EQ(w->rows(), QStringList({"Film", "Kinder", "Nachrichten", "Serie", "Sport"}));
    w->AddTag();
    QLineEdit* edit = w->lbTags->ActiveCell();
    ASSERT_TRUE(edit);
    QTest::keyClicks(edit, "Doku");
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return w->lbTags->Cell(w->lbTags->ListCount() - 1, 0) == "Doku"; }, 600000));

    // Nothing asks while the window is open: another receiver may be chosen meanwhile.
    ASSERT_TRUE(BoxesTable::instance().webChoiceRefusal().isEmpty());
    choose(1);
    ASSERT_EQ(Dreambox::state().BoxName, "Kitchen");

    clickOk(w->ccOkCancel1);
    ASSERT_EQ(tagMessages.size(), 1);
    EXPECT_EQ(tagMessages[0],
              "The movie tags were read from \"Attic\"; the receiver in use is now \"Kitchen\".|"
              "Choose \"Attic\" again to save them there.");
    EXPECT_EQ(readAll(kitchen.rootPath("/etc/enigma2/movietags")), kitchensList)
        << "the other receiver's own list is not replaced";
    EXPECT_EQ(kitchen.ftpArguments("STOR").size(), 0);
    ASSERT_EQ(wMovieTags::current(), w) << "the window stays with its edits";
    EXPECT_TRUE(w->ccOkCancel1->pbOk()->isEnabled());

    // Back on the receiver it was read from, the same OK saves it there.
    choose(0);
    QPointer<wMovieTags> window(w);
    clickOk(w->ccOkCancel1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isNull() || tagMessages.size() > 1; }, 600000));
    EXPECT_EQ(tagMessages.size(), 1) << tagMessages.join('\n').toStdString();
    EXPECT_EQ(readAll(attic.rootPath("/etc/enigma2/movietags")),
              QByteArray("Film\nKinder\nNachrichten\nSerie\nSport\nDoku"));
    EXPECT_EQ(readAll(kitchen.rootPath("/etc/enigma2/movietags")), kitchensList);
}
