// What keeps the web's receiver choice back: a window that asks, a menu; not the information
// window, which only tells.
#include "WebIfTestSupport.h"

#include "receiver/BoxesTable.h"
#include "tools/wInfo.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>

#include <QPointer>

namespace web_choice_beside_information {

// The information window tells and asks nothing: up alone over the main window, modal on it, it lets
// a web request choose another receiver. A menu up, or a question beside it, keeps the choice back.
TEST(WebChoiceBesideInformation, AnInformationAloneLetsTheChoiceThroughAMenuOrAQuestionKeepsItBack) {
    BoxesTable::reset();
    QWidget mainWindow;
    mainWindow.show();
    mainWindow.activateWindow();
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &mainWindow; }));
    Globals::InfoRequest info;
    info.text = "Reading the receiver's settings...";
    info.parent = &mainWindow;
    wInfo::show(info);
    const QPointer<wInfo> shown = wInfo::instance();
    ASSERT_TRUE(shown->isVisible());
    ASSERT_NE(shown->windowModality(), Qt::NonModal) << "the case needs the information modal";
    EXPECT_TRUE(BoxesTable::instance().webChoiceRefusal().isEmpty());

    const QString waits = "The computer waits for an answer in one of its windows";
    {
        QMenu menu;
        menu.addAction("Rename");
        menu.popup(QPoint(10, 10));
        ASSERT_TRUE(waitUntil([&] { return QApplication::activePopupWidget() == &menu; }));
        EXPECT_TRUE(BoxesTable::instance().webChoiceRefusal().startsWith(waits));
        menu.close();
    }
    {
        QDialog question(&mainWindow);
        question.setWindowModality(Qt::WindowModal);
        question.show();
        EXPECT_TRUE(BoxesTable::instance().webChoiceRefusal().startsWith(waits));
        question.hide();
    }
    EXPECT_TRUE(BoxesTable::instance().webChoiceRefusal().isEmpty());
    wInfo::closeIfOpen();
    EXPECT_TRUE(waitUntil([&] { return shown.isNull(); }));
    BoxesTable::reset();
}

} // namespace web_choice_beside_information
