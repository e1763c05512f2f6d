// Special > Channel Event Logging..., chosen with the mouse, where the log cannot be written:
// logging does not start, and the user reads where and why.
#include "MainWindowFixture.h"

#include "platform/sys/PathBytes.h"
#include "support/Wait.h"
#include "support/WindowMouse.h"

#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Opens menu in the window's menu bar and clicks item, as the user does; false where the menu did
// not show or the item could not be chosen.
bool chooseWithTheMouse(QMenuBar* bar, QMenu* menu, QAction* item) {
    bool chosen = false;
    WindowMouse::onNextMenu([&](QMenu* shown) {
        if (shown != menu || !item->isEnabled() || !item->isVisible())
            return;
        QTest::mouseClick(shown, Qt::LeftButton, {}, shown->actionGeometry(item).center());
        chosen = true;
    });
    WindowMouse::click(bar, bar->actionGeometry(menu->menuAction()).center());
    return waitUntil([&] { return chosen && !QApplication::activePopupWidget(); });
}

} // namespace

TEST_F(MainWindowTest, ChannelLoggingWhoseLogCannotBeWrittenSaysWhereAndWhy) {
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QMenu* special = MenuBar1::menu(w->menuBar(), "SpecialMenu");
    ASSERT_TRUE(special);
    QTemporaryDir dir;
    const struct {
        const char* what;
        QString path;
        int error;
    } cases[] = {
        {"in a folder that is not there", dir.filePath("gone/Veltrano Logfile.txt"), ENOENT},
        {"in place of a folder", dir.path(), EISDIR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        logFileChoice = c.path;
        log.clear();
        ASSERT_TRUE(chooseWithTheMouse(w->menuBar(), special, item("SpecialLogging")));
        EXPECT_FALSE(w->logger()->isRunning());
        EXPECT_EQ(entries("info: "),
                  QStringList{"info: Channel event logging did not start: the log could not be written to " +
                              c.path + ": " + PathBytes::errorText(c.error)});
        EXPECT_EQ(PathBytes::list(dir.path()), QStringList());
    }
    // Where it can be written, it starts without a word.
    logFileChoice = dir.filePath("Veltrano Logfile.txt");
    log.clear();
    ASSERT_TRUE(chooseWithTheMouse(w->menuBar(), special, item("SpecialLogging")));
    EXPECT_TRUE(w->logger()->isRunning());
    EXPECT_EQ(entries("info: "), QStringList());
}
