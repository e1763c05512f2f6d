// The menu keys of the program's small windows, pressed as the user presses them in the running
// program: the find bar and the free-standing telnet window take Find Next, Close and Quit; the
// text window saves, searches and closes; the NFS mount sheet takes New and Close.
#include "AppWithReceiver.h"
#include "bouquets/wBouquets.h"
#include "bouquets/wSelectProviderOrSatellite.h"
#include "channels/ServiceModul.h"
#include "control/wSecretTelnet.h"
#include "platform/ui/TextField.h"
#include "support/Focus.h"
#include "support/Wait.h"
#include "tools/wNFSMount.h"
#include "ui/DropOnRowListbox.h"
#include "ui/EditFieldQNL.h"
#include "ui/wEditFieldOnly.h"
#include "ui/wFindInListBox.h"
#include "ui/wFindText.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

class WindowKeysTest : public AppWithReceiver {
protected:
    static bool activate(QWidget* window, QWidget* focus) { return activateWithFocus(window, focus); }
    // As the window system delivers a key: to the active window, which hands it to its focus.
    static void press(QWidget* focused, Qt::Key key, Qt::KeyboardModifiers mods = Qt::ControlModifier) {
        QWindow* system = focused->window()->windowHandle();
        ASSERT_TRUE(system);
        QTest::keyClick(system, key, mods);
        settle();
    }
};

TEST_F(WindowKeysTest, TheFindBarAndTheTelnetWindowTakeTheirKeysAndQuit) {
    int quits = 0;
    wMain::hooks().quitApplication = [&] { ++quits; };
    // The pane gets the receiver's settings first, under its loading sheet.
    AppMainWindow::setToolsPanelValue(wMain::Bouquets);
    ASSERT_TRUE(waitUntil([] {
        settle();
        return !ServiceModul::state().myServices.isEmpty() && !QApplication::activeModalWidget();
    }));
    DropOnRowListbox* list = pane<wBouquets>(wMain::instance(), wMain::Bouquets)->lbAllServices;
    list->DeleteAllRows();
    for (const char* name : {"Das Erste HD", "ZDF HD", "Das Erste", "arte"})
        list->AddRow(QString::fromLatin1(name));
    ASSERT_TRUE(activate(wMain::instance(), list));
    press(list, Qt::Key_F);
    ASSERT_TRUE(wFindInListBox::exists());
    // Closing the bar may delete it.
    QPointer<wFindInListBox> bar = wFindInListBox::instance();
    ASSERT_TRUE(waitUntil([bar] { return bar->isVisible(); }));
    ASSERT_TRUE(activate(bar, bar->efSearchText));
    QTest::keyClicks(bar->efSearchText, "erste");
    settle();
    EXPECT_EQ(list->ListIndex(), 0);
    press(bar->efSearchText, Qt::Key_G);
    EXPECT_EQ(list->ListIndex(), 2) << "Find Next from the bar";
    press(bar->efSearchText, Qt::Key_Q);
    EXPECT_EQ(quits, 1) << "Quit from the find bar";
    press(bar->efSearchText, Qt::Key_W);
    EXPECT_TRUE(bar.isNull() || !bar->isVisible()) << "Close from the find bar";

    QPointer<wSecretTelnet> telnet = wSecretTelnet::openNew();
    ASSERT_TRUE(telnet);
    ASSERT_TRUE(activate(telnet, telnet->efShellIn));
    press(telnet->efShellIn, Qt::Key_Q);
    EXPECT_EQ(quits, 2) << "Quit from the telnet window";
    press(telnet->efShellIn, Qt::Key_W);
    EXPECT_TRUE(telnet.isNull() || !telnet->isVisible());
}

// A sheet's find bar stays the sheet's, with the keys, while the main window behind it is
// resized, and takes the main window's width at every resize, as the bar of a list of the main
// window does.
TEST_F(WindowKeysTest, AFindBarTakesTheMainWindowsWidthAtEveryResize) {
    wMain* main = wMain::instance();
    const auto resizeMain = [main](int width) {
        main->resize(width, main->height());
        settle();
    };
    resizeMain(695);
    auto* sheet = new wSelectProviderOrSatellite(main);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->initProvider({"ARD", "ZDF", "RAI"}, QString());
    sheet->open();
    ASSERT_TRUE(activate(sheet, sheet->lbList));
    press(sheet->lbList, Qt::Key_F);
    QPointer<wFindInListBox> bar = wFindInListBox::existing();
    ASSERT_TRUE(bar && bar->isVisible());
    ASSERT_EQ(bar->parentWidget(), sheet);
    ASSERT_EQ(bar->width(), 695);
    for (const int width : {1000, 800}) {
        SCOPED_TRACE(width);
        resizeMain(width);
        ASSERT_TRUE(bar);
        EXPECT_EQ(main->width(), width);
        EXPECT_EQ(bar->width(), width);
        EXPECT_EQ(bar->parentWidget(), sheet);
        EXPECT_TRUE(bar->isVisible());
        EXPECT_EQ(QApplication::activeWindow(), bar.data());
        EXPECT_TRUE(bar->efSearchText->hasFocus());
    }
    // The keys still go to the bar's field, and its search still reaches the sheet's list.
    for (const char c : {'r', 'a', 'i'})
        QTest::keyClick(bar->windowHandle(), c);
    settle();
    EXPECT_EQ(bar->efSearchText->Text(), "rai");
    EXPECT_EQ(sheet->lbList->Cell(sheet->lbList->ListIndex(), 0), "RAI");
    bar->close();
    sheet->close();

    DropOnRowListbox* list = pane<wBouquets>(main, wMain::Bouquets)->lbAllServices;
    ASSERT_TRUE(activate(main, list));
    press(list, Qt::Key_F);
    bar = wFindInListBox::existing();
    ASSERT_TRUE(bar && bar->isVisible());
    ASSERT_EQ(bar->parentWidget(), main);
    resizeMain(1000);
    EXPECT_EQ(bar->width(), main->width());
    bar->close();
}

TEST_F(WindowKeysTest, TheTextWindowSavesSearchesAndCloses) {
    const QString path = home.filePath("ffmpeg help.txt");
    QString suggested;
    wEditFieldOnly::chooseSaveFile = [&](QWidget*, const QString& s) {
        suggested = s;
        return path;
    };
    QPointer<wEditFieldOnly> w = new wEditFieldOnly;
    w->AddText("-codecs\n-formats\n-codecs again", "ffmpeg help");
    ASSERT_TRUE(activate(w, w->EditField1));

    press(w->EditField1, Qt::Key_S);
    EXPECT_EQ(suggested, "ffmpeg help.txt") << "Save with no file is Save As";
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), "-codecs\n-formats\n-codecs again");

    int findWindows = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
        findWindows += qobject_cast<wFindText*>(top) && top->isVisible();
    press(w->EditField1, Qt::Key_F);
    int now = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
        now += qobject_cast<wFindText*>(top) && top->isVisible();
    EXPECT_EQ(now, findWindows + 1) << "Find opens a find window on the text";
    for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<wFindText*>(top))
            top->close();

    // The text area's own sizes stop at 30 points.
    w->EditField1->setTextSize(29);
    ASSERT_TRUE(activate(w, w->EditField1));
    press(w->EditField1, Qt::Key_Plus);
    press(w->EditField1, Qt::Key_Plus);
    EXPECT_EQ(w->EditField1->TextSize(), 30);

    press(w->EditField1, Qt::Key_W);
    EXPECT_TRUE(w.isNull() || !w->isVisible());
    wEditFieldOnly::chooseSaveFile = nullptr;
}

TEST_F(WindowKeysTest, AQuitLeavesTheClipboardOfTheClipboardViewAlone) {
    int reread = 0;
    wEditFieldOnly::clipboardViewClosed = [&] { ++reread; };
    QPointer<wEditFieldOnly> view = new wEditFieldOnly;
    view->AddText("edited in the view", "Clipboard");
    view->show();
    QApplication::clipboard()->setText("the user's clipboard");
    AppMainWindow::closeForQuit();
    settle();
    EXPECT_EQ(QApplication::clipboard()->text(), "the user's clipboard");
    EXPECT_EQ(reread, 0);
    wEditFieldOnly::clipboardViewClosed = nullptr;
    wEditFieldOnly::applicationQuitting = false;
}

TEST_F(WindowKeysTest, TheNfsSheetTakesNewAndClose) {
    QPointer<wNFSMount> sheet = wNFSMount::instance();
    int chosen = 0;
    sheet->chooseFolder = [&] {
        ++chosen;
        return QString();
    };
    ASSERT_TRUE(activate(sheet, sheet->lbMounts));
    press(sheet->lbMounts, Qt::Key_N);
    EXPECT_EQ(chosen, 1) << "File > New asks for a folder";
    press(sheet->lbMounts, Qt::Key_W);
    EXPECT_TRUE(waitUntil([&] { return sheet.isNull() || !sheet->isVisible(); }));
}

} // namespace
