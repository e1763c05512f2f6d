// One channel's actions (picon name, own names, playing), the type button of its class, the
// information texts of the tooltips and the room for a side window.
#include "ChannelViewsSupport.h"

#include <QClipboard>
#include <QGuiApplication>

#include "platform/sys/Keyboard.h"
#include "platform/ui/FreeToolTip.h"
#include "support/ToolTipProbe.h"
#include "ui/SideWindowRoom.h"

#include <QScopeGuard>

namespace {

namespace L = LanguageConstants;
using ChannelActions = ChannelViews::Fixture;

} // namespace

TEST_F(ChannelActions, PiconNamesOwnNamesAndTheRtmpdumpRoute) {
    // The picon name is the ten fields of the reference in upper case, joined by underscores. Rows
    // one and two differ only in the case of their hex digits and must give one file name. A
    // channel name after the tenth field, or a bare second colon, adds nothing to it.
    const QList<std::pair<QString, QString>> picons = {
        {"1:0:19:283D:3FB:1:C00000:0:0:0:", "1_0_19_283D_3FB_1_C00000_0_0_0.png"},
        {"1:0:19:283d:3fb:1:c00000:0:0:0:", "1_0_19_283D_3FB_1_C00000_0_0_0.png"},
        {"1:0:1:6D66:437:1:C00000:0:0:0::Sport", "1_0_1_6D66_437_1_C00000_0_0_0.png"},
        {"1:0:1:6D66:437:1:C00000:0:0:0::", "1_0_1_6D66_437_1_C00000_0_0_0.png"},
    };
    for (const auto& [ref, name] : picons) {
        pane->CopyAsPicon(ref);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), name) << ref.toStdString();
    }
    // A name after the double colon is not enough: the marker in the first row carries one and
    // still does not count as renamed. The last row has no name at all.
    const QList<std::pair<QString, bool>> renamed = {{"1:64:3:0:0:0:0:0:0:0::News", false},
                                                     {"1:0:1:6D66:437:1:C00000:0:0:0::Sport", true},
                                                     {"1:0:1:6D66:437:1:C00000:0:0:0:", false}};
    for (const auto& [ref, is] : renamed)
        EXPECT_EQ(wBouquets::isRenamed(ref), is) << ref.toStdString();
    // The address stands between the tenth colon and the name, with its own colon written as %3a.
    // An rtmp address qualifies in any case and keeps its case. An http address qualifies here
    // only with an option behind a space: "s%20live=1" becomes "s live=1", while the plain "s"
    // gives an empty string.
    const QList<std::pair<QString, QString>> rtmp = {
        {"4097:0:1:0:0:0:0:0:0:0:RTMP%3a//host/live:Live", "RTMP://host/live"},
        {"4097:0:1:0:0:0:0:0:0:0:http%3a//host/s%20live=1:Opts", "http://host/s live=1"},
        {"4097:0:1:0:0:0:0:0:0:0:http%3a//host/s:Plain", ""},
        {"1:0:1:6D66:437:1:C00000:0:0:0:", ""},
    };
    for (const auto& [ref, address] : rtmp)
        EXPECT_EQ(wBouquets::rtmpdumpAddress(ref), address) << ref.toStdString();
}

// Enigma1 streams what it shows: the zap goes out before the player is asked for anything.
TEST_F(ChannelActions, OnEnigma1TheStreamFollowsAZap) {
    FakeBox::Options options;
    options.generation = FakeBox::Generation::Enigma1;
    FakeBox box(options);
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    aimAt(box, "enigma1");
    // Without the pause the player is still asked only from the event loop, after StreamToVLC has
    // returned, so the test can look at both moments.
    pane->Enigma1ZapPauseMs = 0;
    QStringList played;
    QStringList pathsWhenPlayed;
    wBouquets::links().streamToVlc = [&](const QString& name, const QString& ref) {
        played << name + "|" + ref;
        // The request list is copied at the moment the player is asked. A zap sent later would be
        // missing from it, which is what makes the check of the order valid.
        pathsWhenPlayed = box.httpPaths();
    };
    const QString ref = "1:0:1:6D66:437:1:C00000:0:0:0:";
    pane->StreamToVLC("Sport", ref);
    EXPECT_TRUE(played.isEmpty()) << "not before the zap";
    ASSERT_TRUE(waitFor([&] { return !played.isEmpty(); }));
    EXPECT_EQ(played, QStringList{"Sport|" + ref});
    bool zapped = false;
    for (const QString& p : pathsWhenPlayed)
        zapped = zapped || p.contains("zap", Qt::CaseInsensitive);
    EXPECT_TRUE(zapped) << pathsWhenPlayed.join(' ').toStdString();

    // The branch is taken from the shared box state at each call, so changing this string is
    // enough. The fake receiver stays as it was, and the list is checked without any wait because
    // this path calls the player directly.
    Dreambox::state().BoxOS = "enigma2";
    played.clear();
    pane->StreamToVLC("Sport", ref);
    EXPECT_EQ(played.size(), 1) << "Enigma2 plays at once";
}

TEST_F(ChannelActions, TheTypeButtonOfTheSelectedClassIsBold) {
    // The flags stand in the order of the buttons 0 to 2. The row order matters too: after the
    // radio type has made button 2 bold, the data type expects it plain again, so the call must
    // also take bold away.
    const QList<std::pair<QString, std::array<bool, 3>>> table = {
        {named("Alpha")->TypeNumString(), {true, false, false}},
        {named("Epsilon HD")->TypeNumString(), {false, true, false}},
        {named("Beta Radio")->TypeNumString(), {false, false, true}},
        {named("Gamma Data")->TypeNumString(), {false, false, false}},
        {"", {false, false, false}},
    };
    for (const auto& [type, bold] : table)
        for (int i = 0; i < 3; ++i) {
            pane->setBoldFilterButtons(type);
            EXPECT_EQ(pane->bbChannelType(i)->font().bold(), bold[i]) << type.toStdString() << " button " << i;
        }
}

TEST_F(ChannelActions, InformationTexts) {
    const auto zeta = named("Zeta");
    const QStringList lines = pane->getServiceInfo(*zeta).split('\r');
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines[0], L::kName() + ": Zeta");
    EXPECT_EQ(lines[1], L::kProvider() + ": provb");
    EXPECT_EQ(lines[2], L::kType() + ": " + zeta->Type() + " (1)");
    EXPECT_EQ(lines[3], L::kReference() + ": " + zeta->ServiceRef());
    EXPECT_EQ(lines[4], "Flags: hide, keep, usePIDs");
    EXPECT_EQ(lines[5], QString(34, '-'));
    EXPECT_EQ(lines[6], L::kSatellite() + ": Astra 19.2E");
    EXPECT_EQ(lines[7], L::kFrequency() + ": " + zeta->Frequency());
    EXPECT_EQ(lines[9], L::kPolarisation() + ": " + L::kHorizontal());
    // "FEC: " alone has five characters, so a longer line proves that a value follows the label.
    EXPECT_TRUE(lines[10].startsWith("FEC: ") && lines[10].size() > 5);
    // The flags line stays in place when a service has no flags. The lines after it therefore keep
    // their numbers for every service.
    EXPECT_EQ(pane->getServiceInfo(*named("Beta Radio")).split('\r')[4], "Flags: ");
    EXPECT_EQ(pane->getServiceInfo(*named("Delta")).split('\r')[4], "Flags: new");

    // The file name is taken from the quoted part of the reference. With no entries the text ends
    // there, without the dashes and the list of names.
    auto empty = bouquetEntry("Empty", "1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.empty.tv\" ORDER BY bouquet");
    EXPECT_EQ(pane->getBouquetInfo(*empty), L::kName() + ": Empty\r" + L::kChannels() + " 0\r" + L::kReference() +
                                                ": " + empty->Service + "\r" + L::kFile() + ": userbouquet.empty.tv");
    // The marker counts as a channel in the total, so three entries give 3. The list below shows
    // the entries' own names, A and B, not the names of the services they refer to.
    empty->Channels << bouquetEntry("News", "1:64:1:0:0:0:0:0:0:0::News") << bouquetEntry("A", refOf("Alpha"))
                    << bouquetEntry("B", refOf("Delta"));
    const QString text = pane->getBouquetInfo(*empty);
    EXPECT_TRUE(text.contains(L::kChannels() + " 3\r"));
    EXPECT_TRUE(text.endsWith("\n" + QString(31, '-') + "\n" + L::kChannels() + "\nNews, A, B"));
}

// The row under the pointer explains itself while Shift is down: a service or a bouquet in a
// tooltip (none for a marker), or, with the picon editor open, the row's picon in the preview,
// looked up once per row.
TEST_F(ChannelActions, TheListsExplainTheRowUnderThePointerWhileShiftIsDown) {
    tvBouquet({{"News", "1:64:1:0:0:0:0:0:0:0::News"}, {"Own Zeta", refOf("Zeta") + ":Own Zeta"}});
    ASSERT_EQ(shown().size(), 6);
    // A point over the row, in the list's coordinates.
    const auto over = [](Listbox* list, int row) {
        // Trying each pixel row from the top avoids assuming a row height or header size. The
        // result is the first y inside the wanted row, or -1 when the row is not in view, which
        // the assertion on Zeta's row checks before it is used.
        for (int y = 0; y < list->height(); ++y)
            if (list->RowFromXY(5, y) == row)
                return y;
        return -1;
    };
    const auto tip = [] { return ToolTipProbe::text(); };
    const auto hidden = [this] { return waitFor([] { return !ToolTipProbe::shown(); }); };
    const int zeta = rowOf(pane->lbAllServices, "Zeta");
    ASSERT_GE(over(pane->lbAllServices, zeta), 0);
    shift = true;
    pane->ShowlballChannelsToolTips(5, over(pane->lbAllServices, zeta));
    EXPECT_EQ(tip(), pane->getServiceInfo(*named("Zeta")).replace('\r', '\n'));
    pane->ShowlbUserChannelsToolTips(5, over(pane->lbUserChannels, 1));
    // The tip describes the service the entry refers to, so its first line says Zeta although the
    // bouquet row reads Own Zeta.
    EXPECT_EQ(tip(), pane->getServiceInfo(*named("Zeta")).replace('\r', '\n')) << "an entry with its own name";
    pane->ShowlbUserChannelsToolTips(5, over(pane->lbUserChannels, 0));
    EXPECT_TRUE(hidden()) << "a marker has no information";
    pane->ShowlbUserBouquetToolTips(5, over(pane->lbUserBouquet, 0));
    EXPECT_EQ(tip(), pane->getBouquetInfo(*Dreambox::state().UserTvBouquet.first()).replace('\r', '\n'));
    // The bouquet's tip is still up from the call before, so hiding it is a real change. A point
    // two pixels above the bottom edge lies under the single bouquet row.
    pane->ShowlbUserBouquetToolTips(5, pane->lbUserBouquet->height() - 2);
    EXPECT_TRUE(hidden()) << "below the last row";
    // The tip is brought back first, so that the same call with Shift up has something to hide.
    pane->ShowlballChannelsToolTips(5, over(pane->lbAllServices, zeta));
    shift = false;
    pane->ShowlballChannelsToolTips(5, over(pane->lbAllServices, zeta));
    EXPECT_TRUE(hidden()) << "Shift up";

    QStringList opened;
    // Each call is recorded as the window name, a space and the joined arguments. A call without
    // arguments therefore ends in a space, as in the expected close entry.
    wBouquets::links().openTool = [&](const QString& window, const QVariant& argument) {
        opened << window + " " + argument.toStringList().join(",");
        return true;
    };
    struct Picons : PiconEditorStub {
        QString zeta;
        // The reference is cleaned before the comparison, so the bouquet entry with its own name
        // finds the same picon as the service. All other references get an empty path.
        QString piconFile(const QString& ref) const override {
            return BouquetsModule::CleanedServiceReference(ref) == zeta ? QStringLiteral("/zeta.png") : QString();
        }
    } picons;
    picons.zeta = refOf("Zeta");
    piconMode(&picons);
    // The row previewed last is shared state and -1 stands for none. Resetting it makes the first
    // hover count as a new row; the second one, a pixel further right, falls on the same row and
    // opens nothing.
    Globals::state().LastPiconPreviewRow = -1;
    shift = true;
    pane->ShowlballChannelsToolTips(5, over(pane->lbAllServices, zeta));
    pane->ShowlballChannelsToolTips(6, over(pane->lbAllServices, zeta));
    EXPECT_EQ(opened, QStringList({"wPiconPreview /zeta.png,Zeta"})) << "one look-up for the row";
    pane->ShowlbUserChannelsToolTips(5, over(pane->lbUserChannels, 1));
    // Unlike the tooltip, the preview is given the entry's own name with the picon of the service.
    EXPECT_EQ(opened.last(), "wPiconPreview /zeta.png,Own Zeta");
    pane->ShowlbUserChannelsToolTips(5, over(pane->lbUserChannels, 0));
    EXPECT_EQ(opened.last(), "wPiconPreview:close ") << "no picon: the preview closes";
    EXPECT_EQ(Globals::state().LastPiconPreviewRow, -1);
    const qsizetype calls = opened.size();
    pane->ShowlbUserBouquetToolTips(5, over(pane->lbUserBouquet, 0));
    EXPECT_EQ(opened.size(), calls) << "the bouquet list shows nothing in picon mode";
    shift = false;
}

// Caps Lock on with Shift up gives the lists' tips as Shift does, and each tip stays while the
// pointer rests on its row.
TEST_F(ChannelActions, WithCapsLockTheListsTipsShowAndStayWhileThePointerRests) {
    tvBouquet({{"News", "1:64:1:0:0:0:0:0:0:0::News"}, {"Own Zeta", refOf("Zeta") + ":Own Zeta"}});
    ASSERT_EQ(shown().size(), 6);
    shift = false;
    const auto savedReader = Keyboard::capsLockReader();
    Keyboard::capsLockReader() = [] { return std::optional<bool>(true); };
    // The reader is shared by the whole program. The guard puts it back and hides the tip even
    // when an assertion leaves the test early.
    const auto restore = qScopeGuard([&] {
        Keyboard::capsLockReader() = savedReader;
        FreeToolTip::hide();
    });
    const auto lines = [](QString text) { return text.replace('\r', '\n'); };
    // The expected texts are worked out before any hovering, and one loop covers the three lists
    // through pointers to their handlers.
    const struct {
        Listbox* list;
        void (wBouquets::*hover)(int x, int y);
        int row;
        QString text;
    } cases[] = {
        {pane->lbAllServices, &wBouquets::ShowlballChannelsToolTips, rowOf(pane->lbAllServices, "Zeta"),
         lines(pane->getServiceInfo(*named("Zeta")))},
        {pane->lbUserChannels, &wBouquets::ShowlbUserChannelsToolTips, 1,
         lines(pane->getServiceInfo(*named("Zeta")))},
        {pane->lbUserBouquet, &wBouquets::ShowlbUserBouquetToolTips, 0,
         lines(pane->getBouquetInfo(*Dreambox::state().UserTvBouquet.first()))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list->objectName().toStdString());
        ASSERT_GE(c.row, 0);
        // The handlers take points of the list, the pointer's rest comes to its viewport.
        const QPoint offset = c.list->viewport()->pos();
        // The offset is added here and taken off again in the row's centre below. With an offset
        // of (1, 1), a centre at (50, 30) in the list is (49, 29) in the viewport, and the handler
        // gets (50, 30) back.
        const auto hover = [&](QPoint p) { (pane.get()->*c.hover)(p.x() + offset.x(), p.y() + offset.y()); };
        ToolTipProbe::expectTipStays(c.list->viewport(), c.list->RowRect(c.row).center() - offset, c.text,
                                     hover, false);
    }
}

// Side-window room on a 1440-pixel area starting at 0, and with the area starting at 60.
TEST(SideWindowRoom, GeometryTable) {
    struct Case {
        QRect available, window;
        std::optional<QRect> expected;
    };
    // The side window needs 405 pixels, so the main window's right edge may reach 1440 - 405 =
    // 1035. At 100 + 900 = 1000 it stays; at 300 + 900 = 1200 it moves left to 1035 - 900 = 135. A
    // width of 1200 cannot fit, so it starts at 0 and is cut to 1035. With the area starting at 60
    // the limit is the same, and an edge at exactly 1035 still fits.
    const QList<Case> cases = {
        {{0, 0, 1440, 900}, {100, 50, 900, 600}, std::nullopt},
        {{0, 0, 1440, 900}, {300, 50, 900, 600}, QRect(135, 50, 900, 600)},
        {{0, 0, 1440, 900}, {100, 50, 1200, 600}, QRect(0, 50, 1035, 600)},
        {{60, 0, 1380, 900}, {135, 50, 900, 600}, std::nullopt},
        {{60, 0, 1380, 900}, {200, 50, 900, 600}, QRect(135, 50, 900, 600)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SideWindowRoom::placeFor(c.available, c.window), c.expected)
            << c.window.left() << "+" << c.window.width();
}

// The main window that made room for a side window gets its place back when the side window
// closes, unless the user moved or sized it meanwhile.
TEST(SideWindowRoom, TheRoomIsGivenBackUnlessTheUserMovedTheWindow) {
    QWidget window;
    const QRect before(300, 50, 900, 600), after(135, 50, 900, 600);
    window.setGeometry(before);
    // madeRoom only records the two places; the caller moves the window itself. giveBack restores
    // the first place only while the window still stands at the second.
    SideWindowRoom::madeRoom(&window, before, after);
    window.setGeometry(after);
    SideWindowRoom::giveBack();
    EXPECT_EQ(window.geometry(), before);

    SideWindowRoom::madeRoom(&window, before, after);
    window.setGeometry(QRect(140, 60, 880, 600)); // the user's own place
    SideWindowRoom::giveBack();
    EXPECT_EQ(window.geometry(), QRect(140, 60, 880, 600));
    // The call before used up the record although it left the window alone, so a later call cannot
    // move the window either.
    SideWindowRoom::giveBack(); // nothing left to give back
    EXPECT_EQ(window.geometry(), QRect(140, 60, 880, 600));
}
