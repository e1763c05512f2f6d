// The box-control page's receiver choice, refused while the desktop holds unsaved bouquet changes
// or waits for an answer in a window: its web log line says so, as the TV page's does, and never
// that the receiver changed.
#include "WebIfTestSupport.h"

#include "receiver/BoxesTable.h"
#include "receiver/Dreambox.h"
#include "receiver/ReceiverQueue.h"
#include "tools/wInfo.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>

#include <functional>
#include <memory>

#include "support/FakeBox.h"

namespace callerChecks8Webif {

class BoxControlChoiceLog : public WebIfFixture {
protected:
    void SetUp() override {
        WebIfFixture::SetUp();
        BoxesTable::reset();
        Dreambox::reset();
        Globals::hooks().setPrefsControl = [this](const QString& name, const QVariant& v) {
            prefs[name] = v;
            return true;
        };
        WebIfModule::hooks().ping = [](const QString&, qint32) { return true; };
        box = std::make_unique<FakeBox>();
        ASSERT_TRUE(box->started()) << qPrintable(box->errorString());
        BoxesTable& t = BoxesTable::instance();
        const QStringList living{"Wohnzimmer", "127.0.0.1", QString::number(box->httpPort()), "", "", "",
                                 "enigma2",    "0"};
        QStringList kitchen = living;
        kitchen[0] = "Kitchen";
        t.AddRow(living);
        t.AddRow(kitchen);
        t.hooks.holdsUnsavedWork = [this] { return unsaved; };
        t.setListIndex(0);
        login();
    }
    void TearDown() override {
        ReceiverQueue::waitForIdle();
        BoxesTable::reset();
        Dreambox::reset();
        WebIfFixture::TearDown();
    }

    std::unique_ptr<FakeBox> box;
    bool unsaved = false;
};

TEST_F(BoxControlChoiceLog, DISABLED_ARefusedChoiceIsLoggedAsRefused) {
    struct Reason {
        const char* name;
        // Puts the reason in place; what it returns takes it away.
        std::function<std::function<void()>(bool* unsaved)> hold;
    };
    const Reason reasons[] = {
        {"unsaved bouquet changes",
         [](bool* unsaved) {
             *unsaved = true;
             return std::function<void()>([unsaved] { *unsaved = false; });
         }},
        {"a question up on the desktop",
         [](bool*) {
             auto question = std::make_shared<QDialog>();
             question->setWindowModality(Qt::ApplicationModal);
             question->show();
             return std::function<void()>([question] { question->hide(); });
         }},
    };
    for (const Reason& r : reasons) {
        SCOPED_TRACE(r.name);
        const std::function<void()> letGo = r.hold(&unsaved);
        logLines.clear();
        const QString page = QString::fromUtf8(body(get("BoxControl.html?SelectedBox=1")));
        letGo();
        ASSERT_TRUE(page.contains("choose the receiver again")) << qPrintable(page);
        EXPECT_EQ(BoxesTable::instance().ListIndex(), 0);
        // Nothing changed, and the log says it was refused.
        EXPECT_TRUE(logLines.filter("changed box").isEmpty()) << qPrintable(logLines.join('\n'));
        EXPECT_EQ(logLines.filter("refused box change").size(), 1) << qPrintable(logLines.join('\n'));
    }
    // Allowed, the same choice is logged as a change.
    logLines.clear();
    get("BoxControl.html?SelectedBox=1");
    EXPECT_EQ(BoxesTable::instance().ListIndex(), 1);
    EXPECT_EQ(logLines.filter("box Control: changed box=1").size(), 1) << qPrintable(logLines.join('\n'));
}

// The information window tells and asks nothing: up alone over the main window, modal on it, it lets
// a web request choose another receiver. A menu up, or a question beside it, keeps the choice back.
TEST(CallerChecks8WebChoice, AnInformationAloneLetsTheChoiceThroughAMenuOrAQuestionKeepsItBack) {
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

} // namespace callerChecks8Webif
