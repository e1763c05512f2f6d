// Web receiver choices against what the desktop holds: a number sent from a page built before the
// desktop moved its receivers is the page's, so the choice, its refusal, the streams and the log
// all go by the receiver the page named there, not by the row that has that number now; and an
// edit the service editor has not stored keeps the receiver.
#include "MainWindowWebServer.h"
#include "WebIfTestSupport.h"

#include "bouquets/wBouquets.h"
#include "bouquets/wServiceEdit.h"
#include "channels/ServiceModul.h"
#include "platform/ui/Label.h"
#include "platform/ui/PushButton.h"
#include "receiver/BoxesPrefs.h"
#include "receiver/BoxesTable.h"
#include "receiver/Dreambox.h"
#include "receiver/ReceiverQueue.h"
#include "support/OneServiceLamedb.h"
#include "support/WebReceiverChoice.h"

#include <QPointer>

namespace {

class PageChoiceAfterRowsMoved : public WebReceiverChoice {
protected:
    // The page of `shown` offers Wohnzimmer as 0 and Kitchen as 1, with Wohnzimmer in use; then the
    // desktop moves Kitchen to the top (Wohnzimmer, still in use, is row 1 now) and holds unsaved
    // bouquet changes.
    void staleList(const QString& shown) {
        BoxesTable::reset();
        // The web interface's earlier choices are not carried from one case to the next.
        WebIfModule::state().myBoxes.clear();
        listReceivers();
        BoxesTable& t = BoxesTable::instance();
        const QString before = page(shown);
        ASSERT_TRUE(before.contains("<option value=\"1\">Kitchen</option>")) << qPrintable(before);
        t.MoveRow(1, 0);
        ASSERT_EQ(t.ListIndex(), 1);
        t.hooks.holdsUnsavedWork = [] { return true; };
        logLines.clear();
        streamsKilled = 0;
    }
};

} // namespace

TEST_F(PageChoiceAfterRowsMoved, AStaleNumberIsJudgedByTheReceiverItsPageNamed) {
    const struct {
        const char* page;  // the page the choice is made on
        const char* query; // its choice, by the page's numbers: "%1" is the number
    } pages[] = {
        {"BoxControl.html", "BoxControl.html?SelectedBox=%1"},
        {"WebTv.html", "SelectBox?SelectedBox=%1"},
    };
    for (const auto& p : pages) {
        SCOPED_TRACE(p.page);
        BoxesTable& t = BoxesTable::instance();
        {
            SCOPED_TRACE("the receiver in use, by its old number");
            staleList(p.page);
            const QString shown = page(QString(p.query).arg(0));
            EXPECT_FALSE(shown.contains("unsaved bouquet changes")) << qPrintable(shown);
            EXPECT_TRUE(logLines.filter("refused").isEmpty()) << qPrintable(logLines.join('\n'));
            EXPECT_EQ(Dreambox::state().BoxName, "Wohnzimmer");
        }
        {
            SCOPED_TRACE("the other receiver, whose old number the one in use has now");
            staleList(p.page);
            const QString shown = page(QString(p.query).arg(1));
            EXPECT_TRUE(shown.contains("unsaved bouquet changes")) << qPrintable(shown);
            EXPECT_FALSE(logLines.filter("refused box change to: Kitchen").isEmpty())
                << qPrintable(logLines.join('\n'));
            EXPECT_TRUE(logLines.filter("changed box").isEmpty()) << qPrintable(logLines.join('\n'));
            EXPECT_EQ(streamsKilled, 0);
            EXPECT_EQ(t.ListIndex(), 1);
            EXPECT_EQ(Dreambox::state().BoxName, "Wohnzimmer");
        }
    }
}

// The service editor's Confirm changes stores an edit of the receiver whose settings it read; a
// web request that chose another receiver meanwhile would let it store that edit into the other
// receiver's settings (and mark them changed, for the next upload there). An edit not yet stored
// keeps the receiver, as unsaved bouquet changes do.

namespace {

class ServiceEditReceiverChoice : public MainWindowWebServerTest {
protected:
    void SetUp() override {
        MainWindowWebServerTest::SetUp();
        ServiceModul::reset();
        BoxesTable::reset();
        wMain::setToolWindow(QStringLiteral("wServiceEdit"), wServiceEdit::tool);
        resetMainWindow();
        ASSERT_NO_FATAL_FAILURE(openMainWindow());
        ASSERT_NO_FATAL_FAILURE(startServer());
        WebIfModule::hooks().ping = [](const QString&, qint32) { return true; };
    }
    void TearDown() override {
        stopServer();
        if (wServiceEdit::isOpen())
            wServiceEdit::tool(QStringLiteral("close"), QVariant());
        wBouquets::hooks() = wBouquets::Hooks();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ReceiverQueue::waitForIdle();
        closeMainWindow();
        BoxesTable::reset();
        ServiceModul::reset();
        MainWindowWebServerTest::TearDown();
    }
};

} // namespace

TEST_F(ServiceEditReceiverChoice, AnUnconfirmedServiceEditKeepsTheReceiver) {
    BoxesTable& t = BoxesTable::instance();
    t.AddRow({"Wohnzimmer", "127.0.0.1", "9", "", "", "", "enigma2", "0"});
    t.AddRow({"Kitchen", "127.0.0.1", "9", "", "", "", "enigma2", "0"});
    t.setListIndex(0);
    Dreambox::state().BoxOS = "enigma2";
    ASSERT_TRUE(ServiceModul::GetAllServicesFromText(QString::fromLatin1(kOneServiceLamedb), false));
    const auto alpha = ServiceModul::state().myServices.first();
    wBouquets::hooks().askText = [](const QString&, const QString&, const QString&, int) {
        return std::optional<QString>(QStringLiteral("Das Erste"));
    };
    main->ToolsPanel->setValue(wMain::Bouquets);
    QPointer<wServiceEdit> editor = wServiceEdit::instance();
    editor->init(alpha->ServiceRef());
    ASSERT_TRUE(waitUntil([] { return Globals::state().ServiceEditWindowIsOpen; }));
    editor->stProvider->onMouseDown(1, 1);
    ASSERT_TRUE(editor->pbSave->isEnabled());

    logIn();
    page("BoxControl.html");
    const QByteArray chosen = page("BoxControl.html?SelectedBox=1");
    ReceiverQueue::waitForIdle();
    EXPECT_EQ(t.ListIndex(), 0) << body(chosen).constData();
    EXPECT_EQ(Dreambox::state().BoxName, "Wohnzimmer");
    ASSERT_TRUE(editor && editor->isVisible());
    EXPECT_TRUE(editor->pbSave->isEnabled());
}
