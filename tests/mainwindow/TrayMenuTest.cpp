/*
 * Fills a tray menu from a fake streaming pane and checks entries, enabled states and the requests
 * that come back. A test sets the pane's fields, then calls build(), which reads them and hands
 * the menu a callback into the window's trayCommand. A triggered entry thus goes through the
 * window to the pane, which writes the request into calls. Row codes such as C00A carry the row on
 * that way.
 */
#include "MainWindowFixture.h"

#include "core/LanguageConstants.h"
#include "mainwindow/TrayMenu.h"

#include <QMenu>

namespace {

// A streaming pane as the tray menu sees it.
class FakeStreamPane : public RecordingPane, public TrayStreamSource {
public:
    using RecordingPane::RecordingPane;
    bool streamToNetworkInProgress() const override { return network; }
    bool streamToVlcInProgress() const override { return vlc; }
    // Channels are there only while a bouquet is selected: with selected at -1 the rows stay
    // hidden until selectBouquet() has run.
    QList<Channel> channels() const override { return selected >= 0 ? rows : QList<Channel>(); }
    QStringList bouquets() const override { return bouquetNames; }
    int selectedBouquet() const override { return selected; }
    void selectBouquet(int row) override {
        selected = row;
        calls << QString("select %1").arg(row);
    }
    // Logs the row without comparing it with rows, so a request for a row that is gone would show
    // up in calls.
    bool playChannel(int row) override {
        calls << QString("play %1").arg(row);
        return true;
    }
    void killStreamToNetwork() override { calls << "kill network"; }
    void killVlcStream() override { calls << "kill vlc"; }

    bool network = false, vlc = false;
    QList<Channel> rows;
    QStringList bouquetNames;
    // -1 is no selection; 0 is already the first bouquet.
    int selected = -1;
    QStringList calls;
};

TEST(TrayMenuCodes, RowsAsThreeHexDigits) {
    EXPECT_EQ(TrayMenu::rowCode('C', 0), "C000");
    EXPECT_EQ(TrayMenu::rowCode('C', 10), "C00A");
    EXPECT_EQ(TrayMenu::rowCode('C', 255), "C0FF");
    EXPECT_EQ(TrayMenu::rowCode('B', 3), "B003");
    // The way back needs the expected letter: another letter, or digits alone, gives -1.
    EXPECT_EQ(TrayMenu::rowOf("C00A", 'C'), 10);
    EXPECT_EQ(TrayMenu::rowOf("c00A", 'C'), -1); // the letter is case-sensitive
    EXPECT_EQ(TrayMenu::rowOf("B003", 'C'), -1);
    EXPECT_EQ(TrayMenu::rowOf("12345", 'C'), -1);
}

class TrayTest : public MainWindowTest {
protected:
    // The factory has to stand before the panes are built, as it is what sets stream. The log is
    // cleared last, so that entries from the building don't count in a test.
    void SetUp() override {
        MainWindowTest::SetUp();
        wMain::destroy();
        wMain::setPaneFactory(wMain::Streaming, [this](QWidget* page) {
            stream = new FakeStreamPane(1, &log, page);
            return stream;
        });
        w = wMain::instance();
        w->buildAllPanes();
        log.clear();
    }
    void build() {
        TrayMenu::build(&menu, stream, webIf, [this](const QString& c) { w->trayCommand(c); });
    }
    // Compares the whole text; nullptr if no entry has it, so a caller that triggers the result at
    // once needs a text that is there.
    QAction* find(QMenu* m, const QString& text) {
        for (QAction* a : m->actions())
            if (a->text() == text)
                return a;
        return nullptr;
    }
    FakeStreamPane* stream = nullptr;
    QMenu menu;
    bool webIf = false;
};

TEST_F(TrayTest, EmptyBouquetListOffersInitializeWhichShowsStreaming) {
    build();
    ASSERT_EQ(menu.actions().size(), 3);
    EXPECT_FALSE(menu.actions()[0]->isEnabled()); // no network stream
    EXPECT_EQ(menu.actions()[1]->text(), LanguageConstants::kActivateWebInterface());
    QMenu* vlc = menu.actions()[2]->menu();
    ASSERT_NE(vlc, nullptr);
    ASSERT_EQ(vlc->actions().size(), 1);
    EXPECT_EQ(vlc->actions()[0]->text(), LanguageConstants::kInitialize());
    vlc->actions()[0]->trigger();
    EXPECT_EQ(w->ToolsPanel->Value(), wMain::Streaming);
}

TEST_F(TrayTest, ChannelsAndBouquetsWithMarkersAndRowCommands) {
    stream->bouquetNames = {"Favourites", "News"};
    // The third value makes a row a marker, shown bold and disabled. It still counts as a row,
    // which is why ZDF is sent as row 2.
    stream->rows = {
        {"--- Public ---", "", true}, {"Das Erste", "Tagesschau", false}, {"ZDF", "heute", false}};
    stream->network = true;
    webIf = true;
    build();
    EXPECT_EQ(stream->calls, QStringList({"select 0"})); // the first bouquet gets selected
    EXPECT_TRUE(menu.actions()[0]->isEnabled());
    EXPECT_EQ(menu.actions()[1]->text(), LanguageConstants::kDeactivateWebInterface());
    QMenu* vlc = menu.actions()[2]->menu();
    ASSERT_EQ(vlc->actions().size(), 3);
    EXPECT_FALSE(vlc->actions()[2]->isEnabled()); // no VLC playback
    QMenu* channels = vlc->actions()[0]->menu();
    QMenu* bouquets = vlc->actions()[1]->menu();
    ASSERT_NE(channels, nullptr);
    ASSERT_NE(bouquets, nullptr);
    ASSERT_EQ(channels->actions().size(), 3);
    EXPECT_EQ(channels->actions()[0]->text(), "--- Public ---");
    EXPECT_FALSE(channels->actions()[0]->isEnabled());
    EXPECT_TRUE(channels->actions()[0]->font().bold());
    EXPECT_EQ(channels->actions()[2]->text(), "ZDF - heute");

    // Drops the "select 0" from building, so that the list compared next holds the play request
    // alone.
    stream->calls.clear();
    channels->actions()[2]->trigger();
    EXPECT_EQ(stream->calls, QStringList({"play 2"}));
    EXPECT_EQ(w->ToolsPanel->Value(), wMain::Streaming);
    find(bouquets, "News")->trigger();
    EXPECT_EQ(stream->calls.last(), "select 1");
    menu.actions()[0]->trigger();
    EXPECT_EQ(stream->calls.last(), "kill network");
}

TEST_F(TrayTest, ARowThatIsGoneIsIgnored) {
    stream->bouquetNames = {"Favourites"};
    stream->selected = 0;
    // C005 is row 5, but the pane has no rows at all.
    w->trayCommand("C005");
    EXPECT_FALSE(stream->calls.contains("play 5"));
    // A code of digits takes another way: it ends as a command in the log, not as a row.
    w->trayCommand("12346");
    EXPECT_TRUE(log.contains("6: command ToggleWebInterface"));
}

} // namespace
