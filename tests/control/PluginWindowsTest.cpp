// The package windows on their own: the install question with its opkg options and keys, the
// global search over a type list, and the download progress sheet's Cancel.
#include "control/FeedDownload.h"
#include "control/PluginRecords.h"
#include "control/wHTTPDownload.h"
#include "control/wPluginInstall.h"
#include "control/wPluginInstallDialog.h"
#include "control/wPluginSearch.h"
#include "core/GlobalsState.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/MenuCommands.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/TextField.h"
#include "remote/RemoteTestSupport.h"
#include "ui/DropOnRowListbox.h"
#include "ui/ccOkCancel.h"

#include <QDir>
#include <QPointer>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Opens the install question and hands back the dialog with what it answered.
struct Asked {
    // Becomes null when the dialog is deleted, which is how the tests see that it has really gone.
    QPointer<wPluginInstallDialog> dialog;
    // A count rather than a flag, so that a dialog answering twice, once for the key and once for
    // closing, would be noticed.
    int answers = 0;
    bool yes = false;
    QString options;
};

// The answer is written through a reference, so the Asked object has to live as long as the dialog
// can still answer.
void ask(Asked& a, const QString& mode) {
    a.dialog = wPluginInstallDialog::ask(QStringLiteral("Really?"), nullptr, mode,
                                         [&a](bool yes, const QString& options) {
                                             ++a.answers;
                                             a.yes = yes;
                                             a.options = options;
                                         });
}

} // namespace

// The modes are accepted in any of the spellings shown. The options come back in the order of the
// dialog's rows, not in the order they were ticked: the removal case ticks
// "--force-removal-of-dependent-packages" first and gets it last. Each option has a space before
// it, so the text can be appended to a command.
TEST(PluginWindows, InstallQuestionHandsBackTheTickedOptions) {
    // The hook is emptied so that the real dialog opens and the keys sent below answer it.
    wPluginInstallDialog::answerHook() = nullptr;
    const struct {
        const char* mode;
        QStringList ticked;
        const char* options;
    } cases[] = {{"install", {}, ""},
                 {"Install", {"--force-depends", "--force-reinstall"}, " --force-depends --force-reinstall"},
                 {"REMOVE",
                  {"--force-removal-of-dependent-packages", "--force-depends", "--force-remove"},
                  " --force-depends --force-remove --force-removal-of-dependent-packages"}};
    for (const auto& c : cases) {
        Asked a;
        ask(a, QString::fromLatin1(c.mode));
        ASSERT_NE(a.dialog, nullptr);
        for (const QString& o : c.ticked)
            a.dialog->setOptionChecked(o, true);
        QTest::keyClick(a.dialog, Qt::Key_Y); // the letter of "&Yes"
        EXPECT_EQ(a.answers, 1) << c.mode;
        EXPECT_TRUE(a.yes);
        EXPECT_EQ(a.options, QString::fromLatin1(c.options)) << c.mode;
        // The answer is there as soon as the key was handled, but the dialog is deleted later from
        // the event loop, so this has to wait.
        EXPECT_TRUE(waitUntil([&] { return a.dialog.isNull(); }));
    }
}

TEST(PluginWindows, InstallQuestionKeysAndOptionsArea) {
    wPluginInstallDialog::answerHook() = nullptr;
    Asked a;
    ask(a, QStringLiteral("install"));
    wPluginInstallDialog* d = a.dialog;
    ASSERT_NE(d, nullptr);
    // The height shows whether the options area is open: 139 closed, 279 open.
    EXPECT_EQ(d->height(), 139);
    EXPECT_EQ(d->lbOptions->ListCount(), 5);
    // "o" opens the options, a click on the word "Options" closes them again.
    QTest::keyClick(d, Qt::Key_O);
    EXPECT_EQ(d->height(), 279);
    QTest::mouseClick(d->lOptions, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(d->height(), 139);
    // Pointing at the triangle underlines the word.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    // The event is sent straight to the triangle, so the test does not depend on where the real
    // pointer is.
    QCoreApplication::sendEvent(d->DisclosureTriangle1, &enter);
    EXPECT_TRUE(d->lOptions->Underline());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(d->DisclosureTriangle1, &leave);
    EXPECT_FALSE(d->lOptions->Underline());
    // "n" answers No, whatever was ticked.
    d->setOptionChecked(QStringLiteral("--force-overwrite"), true);
    QTest::keyClick(d, Qt::Key_N);
    EXPECT_EQ(a.answers, 1);
    EXPECT_FALSE(a.yes);
    EXPECT_TRUE(a.options.isEmpty());

    // A second use starts unticked, with its own mode's rows at half width for removals.
    Asked b;
    // The tick set in the first dialog must not carry over, and a removal lists three options
    // where an installation lists five.
    ask(b, QStringLiteral("remove"));
    ASSERT_NE(b.dialog, nullptr);
    EXPECT_EQ(b.dialog->lbOptions->ListCount(), 3);
    EXPECT_EQ(b.dialog->getOptions(), QString());
    // Closing the window without a button counts as No and must still give exactly one answer, so
    // that the caller is not left waiting.
    b.dialog->close();
    EXPECT_EQ(b.answers, 1);
    EXPECT_FALSE(b.yes);
}

// Return accepts an installation or an upgrade but declines a removal, whatever the case of the
// mode, so a hasty key press deletes nothing.
TEST(PluginWindows, ReturnRemovesNoPluginButInstalls) {
    // Return goes where the user's key goes: the focused button (or the dialog without one).
    wPluginInstallDialog::answerHook() = nullptr;
    const struct {
        const char* mode;
        bool yes;
    } cases[] = {{"install", true}, {"upgrade", true}, {"remove", false}, {"Remove", false}};
    for (const auto& c : cases) {
        Asked a;
        ask(a, QString::fromLatin1(c.mode));
        ASSERT_NE(a.dialog, nullptr);
        // The dialog is shown and activated first so that it has its focus settled before the key
        // is sent.
        a.dialog->show();
        a.dialog->activateWindow();
        QWidget* focused = a.dialog->focusWidget();
        QTest::keyClick(focused ? focused : a.dialog.data(), Qt::Key_Return);
        EXPECT_TRUE(waitUntil([&] { return a.answers == 1; })) << c.mode;
        EXPECT_EQ(a.yes, c.yes) << c.mode;
        // The answer may already have taken the dialog away, so the pointer is tested before it is
        // closed.
        if (a.dialog)
            a.dialog->close();
        EXPECT_TRUE(waitUntil([&] { return a.dialog.isNull(); }));
    }
}

TEST(PluginWindows, GlobalSearchOverTheFeedLists) {
    // Owns both list boxes, which are its children, and so outlives the search in this test.
    QWidget opener;
    auto* types = new DropOnRowListbox(&opener);
    auto* names = new DropOnRowListbox(&opener);
    const auto record = [](const char* package, bool installed) {
        auto p = std::make_shared<PluginFeedClass>();
        p->Package = QString::fromLatin1(package);
        p->isInstalled = installed;
        return p;
    };
    auto extensions = std::make_shared<PluginFeedContainerClass>();
    extensions->myPlugins = {record("enigma2-plugin-extensions-foo", true),
                             record("enigma2-plugin-extensions-bar", false)};
    auto all = std::make_shared<PluginFeedContainerClass>();
    // The same record objects, not copies. Adding up both rows would give four packages where the
    // search has to show two.
    all->myPlugins = extensions->myPlugins;
    types->AddRow(QStringLiteral("extensions"));
    // The packages travel in the cell's tag as a shared pointer to the container; the row's text
    // is just its title.
    types->setCellTag(0, 0, QVariant::fromValue(extensions));
    types->AddRow(QStringLiteral("All"));
    types->setCellTag(1, 0, QVariant::fromValue(all));
    opener.show();

    wPluginSearch* s = wPluginSearch::open(true, types, names, &opener);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->labHeading->text(), "Global Search (Feed-Plugins)");
    EXPECT_EQ(s->lObjectCount->text(), "2 Objects") << "each package once, \"All\" adds none";
    // Installed packages are marked, the others get a blank of the same size.
    EXPECT_FALSE(s->lbPlugins->RowPicture(0).isNull());
    EXPECT_EQ(s->lbPlugins->RowPicture(1).size(), QSize(16, 16));
    // Nothing is selected yet, so there is nothing OK could go to.
    EXPECT_FALSE(s->ccOkCancel1->pbOk()->isEnabled());

    // Setting the text filters at once, without a key or a button.
    s->TextField1->setText(QStringLiteral("nothing"));
    EXPECT_EQ(s->lObjectCount->text(), "0 Objects");
    EXPECT_FALSE(s->ccOkCancel1->pbOk()->isEnabled());
    // Blanks alone count as no search text, so both packages return.
    s->TextField1->setText(QStringLiteral("  "));
    EXPECT_EQ(s->lbPlugins->ListCount(), 2);
    // Return selects the first row and moves to the list; OK is then enabled.
    EXPECT_TRUE(s->TextField1->onKeyDown(QStringLiteral("\r")));
    EXPECT_EQ(s->lbPlugins->ListIndex(), 0);
    EXPECT_TRUE(s->ccOkCancel1->pbOk()->isEnabled());

    // File > Close closes the sheet and leaves the opener's lists alone.
    QPointer<wPluginSearch> guard(s);
    EXPECT_TRUE(MenuCommands::invoke(s, QStringLiteral("FileClose")));
    EXPECT_TRUE(waitUntil([&] { return guard.isNull(); }));
    EXPECT_EQ(types->ListIndex(), -1);
}

TEST(PluginWindows, DownloadSheetAsksBeforeItStops) {
    QWidget owner;
    // The test starts no transfer; it emits the signal by hand and calls the sheet directly to
    // show each state.
    FeedDownload download({{QStringLiteral("http://127.0.0.1:9/a.ipk"), QStringLiteral("a.ipk")}},
                          QDir::tempPath());
    QPointer<wHTTPDownload> sheet = new wHTTPDownload(&download, &owner);
    emit download.started(2, 3, QStringLiteral("b_1.0_all.ipk"));
    EXPECT_EQ(sheet->gbDownload->Caption(), "Download: (2/3)");
    EXPECT_EQ(sheet->labFileName->text(), "b_1.0_all.ipk");
    // The size of the file is not known yet, so the bar has a provisional maximum of 10 until the
    // first progress call brings the real one.
    EXPECT_EQ(sheet->ProgressBar1->Maximum(), 10);
    sheet->UpdateDownload(700, 1000);
    EXPECT_EQ(sheet->ProgressBar1->Maximum(), 1000);
    EXPECT_EQ(sheet->ProgressBar1->Value(), 700);

    QStringList asked;
    bool answer = false;
    // The question is a function shared by the program. It is put back at the end because the
    // replacement refers to local variables of this test.
    const auto saved = wPluginInstall::askYesNo();
    wPluginInstall::askYesNo() = [&](const QString& message, QWidget*) {
        asked << message;
        return answer;
    };
    // The first answer is No, and the sheet has to stay. The second click asks again, now gets
    // Yes, and the sheet goes away from the event loop.
    sheet->pbClose->click();
    ASSERT_EQ(asked, QStringList{"Really stop download?"});
    EXPECT_FALSE(sheet.isNull()) << "No goes on";
    answer = true;
    sheet->pbClose->click();
    EXPECT_TRUE(waitUntil([&] { return sheet.isNull(); }));
    wPluginInstall::askYesNo() = saved;
}
