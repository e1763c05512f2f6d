// The EPG tab against the emulator: one channel, a bouquet at chosen moments, searches,
// the context menu, keys and the link from other panes.
#include "EpgPaneFixture.h"
#include "ZoneScope.h"

#include "core/GlobalsTime.h"
#include "core/LanguageConstants.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/PopupMenu.h"
#include "ui/BevelButtons.h"
#include "ui/EditFieldQNL.h"

#include <cstdlib>

namespace {

namespace L = LanguageConstants;

// The reference holds quotes and spaces, so it has to pass through Dreambox::QueryValue before it
// is compared with a request path. The daylight saving test does this and expects its loads to ask
// for this bouquet.
const QString kFavourites = "1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.favourites.tv\" ORDER BY bouquet";

// One body covers both receiver generations, with e1 switching the expectations: the request path,
// the source of the channel name, and whether similar events can be looked up. Each pass must
// begin with no earlier requests, as exactly one guide request is counted.
TEST_F(EpgPaneTest, OneChannelOnEnigma2AndEnigma1) {
    for (auto generation : {FakeBox::Generation::OpenWebif, FakeBox::Generation::Enigma1}) {
        start(generation);
        const bool e1 = generation == FakeBox::Generation::Enigma1;
        pane->getEPG(kArd, "Erstes");
        idle();
        EXPECT_EQ(paths(e1 ? "/xml/serviceepg" : "/web/epgservice").size(), 1);
        ASSERT_GT(pane->lbEpg->ListCount(), 10);
        EXPECT_EQ(pane->CurrentEpgService, kArd);
        EXPECT_EQ(pane->bbChannelSelect->Caption(), "Erstes");
        // Enigma1 names no channel: the channel button's caption stands in, and stays with the event.
        EXPECT_EQ(pane->lbEpg->Cell(0, 0), e1 ? "Erstes" : "Das Erste HD");
        EXPECT_EQ(eventAt(0)->ServiceName, pane->lbEpg->Cell(0, 0));
        EXPECT_EQ(pane->lbEpg->ListIndex(), 0);
        EXPECT_TRUE(pane->efDescription->toPlainText().startsWith(eventAt(0)->Title));
        EXPECT_TRUE(pane->bbAddTimerEvent->isEnabled());
        EXPECT_EQ(pane->bbSimilar->isEnabled(), !e1);
        EXPECT_FALSE(pane->SearchBefore);
        // The pane goes before the emulator it talks to, and its pointer is cleared at once so
        // that nothing after the loop can reach the deleted object. The next pass then counts
        // requests from zero.
        delete pane;
        pane = nullptr;
        box.reset();
    }
}

// The setting has two sources. The stored preference alone turns the description off; then the
// page's control says true while the store still says false, and the description returns, so the
// control wins where it exists.
TEST_F(EpgPaneTest, ShortDescriptionSettingFromThePageOrFromTheStore) {
    start(FakeBox::Generation::OpenWebif);
    pane->getEPG(kArd, "ARD");
    idle();
    const auto e = eventAt(0);
    EXPECT_EQ(pane->lbEpg->Cell(0, 3), e->Title + " (" + e->Description + ")");
    QuarnPrefs::SetPref("cbShowshortdescriptioninEPGlist", false);
    pane->doEpgRefresh();
    idle();
    EXPECT_EQ(pane->lbEpg->Cell(0, 3), e->Title);
    controls["cbShowshortdescriptioninEPGlist"] = true;
    pane->doEpgRefresh();
    idle();
    EXPECT_TRUE(pane->lbEpg->Cell(0, 3).endsWith(")"));
}

// Row 3 is selected first so that the description and the buttons have something to lose. The
// offline flag then makes the refresh bring no events, which must clear the old rows instead of
// leaving them on show.
TEST_F(EpgPaneTest, AnEmptyGuideEmptiesTheListAndDisablesTheEventButtons) {
    start(FakeBox::Generation::OpenWebif);
    pane->getEPG(kArd, "ARD");
    idle();
    pane->lbEpg->setListIndex(3);
    Dreambox::state().OFFLINE = true;
    pane->doEpgRefresh();
    idle();
    EXPECT_EQ(pane->lbEpg->ListCount(), 0);
    EXPECT_TRUE(pane->efDescription->toPlainText().isEmpty());
    // The casts give the braced list a single element type, as the buttons are of different
    // classes. The object name in the message tells which of them stayed enabled.
    for (QWidget* b : {static_cast<QWidget*>(pane->bbAddTimerEvent), static_cast<QWidget*>(pane->bbless),
                       static_cast<QWidget*>(pane->bbMore), static_cast<QWidget*>(pane->bbSimilar),
                       static_cast<QWidget*>(pane->bbAddTimerEventMac)})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
}

// The request count for the current channel is the measure here. It reaches 1 when the tab opens
// on an empty list and must stay 1, both when the filled tab is shown again and when another pane
// asks for a channel.
TEST_F(EpgPaneTest, TheTabLoadsTheCurrentChannelOnlyIntoAnEmptyList) {
    start(FakeBox::Generation::OpenWebif);
    pane->showPane();
    idle();
    EXPECT_EQ(paths("/web/getcurrent").size(), 1);
    EXPECT_GT(pane->lbEpg->ListCount(), 0);
    pane->showPane();
    idle();
    EXPECT_EQ(paths("/web/getcurrent").size(), 1);

    // Another pane's channel: only that one is fetched, never the current channel first.
    pane->initForReceiver(ReceiverInfo{false, true, false, false, 0, 0, "Emulated"});
    // The handler plays the part of the window that switches tabs. Connected without a context
    // object, it runs directly inside the signal, so showPane is called while the link is still
    // being carried out. With the list emptied by initForReceiver, a link that switched tabs
    // before claiming its channel would cause a second request for the current one.
    int tabRequested = -1;
    QObject::connect(pane, &MainPane::showTabRequested, [&](int tab) {
        tabRequested = tab;
        pane->showPane();
    });
    ASSERT_TRUE(PaneLinks::hooks().showEpgOfService);
    PaneLinks::hooks().showEpgOfService(kArd, "ARD from the bouquets");
    idle();
    EXPECT_EQ(tabRequested, 3);
    EXPECT_EQ(paths("/web/getcurrent").size(), 1);
    EXPECT_EQ(pane->CurrentEpgService, kArd);
    EXPECT_EQ(pane->bbChannelSelect->Caption(), "ARD from the bouquets");
    EXPECT_EQ(pane->EpgPanel->Value(), 0);
}

// An empty service reference is refused before anything is replaced: the user gets the progress
// text, while the rows and CurrentEpgService keep the values of the last good load.
TEST_F(EpgPaneTest, NoChannelWhileShownTellsSoAndChangesNothing) {
    start(FakeBox::Generation::OpenWebif);
    pane->getEPG(kArd, "ARD");
    idle();
    const int rows = pane->lbEpg->ListCount();
    pane->getEPG(QString(), "Nothing");
    idle();
    EXPECT_EQ(progress.last(), L::kNoCurrentChannelFound());
    EXPECT_EQ(pane->lbEpg->ListCount(), rows);
    EXPECT_EQ(pane->CurrentEpgService, kArd);
    // Zapping with no channel sends nothing.
    pane->CurrentEpgService.clear();
    pane->bbZapBox_Action();
    idle();
    EXPECT_TRUE(paths("/web/zap").isEmpty());
}

// ---- multi EPG -------------------------------------------------------------------------------


TEST_F(EpgPaneTest, EnteringTheMultiEpgPicksTheFirstBouquetHoldingTheChannel) {
    start(FakeBox::Generation::OpenWebif);
    loadBouquets();
    const auto& tv = Dreambox::state().UserTvBouquet;
    // The test indexes tv[1] below, so two bouquets are a precondition and not just an
    // expectation.
    ASSERT_GE(tv.size(), 2);
    // A channel of the second TV bouquet that the first does not hold.
    std::shared_ptr<Bouquet> channel;
    // Looks for a channel that is in the second bouquet and not in the first. A channel held by
    // both would select index 0, which could not be told from a plain default. References are
    // compared without regard to case, and markers are passed over because they are not channels.
    for (const auto& c : tv[1]->Channels) {
        bool inFirst = false;
        for (const auto& f : tv[0]->Channels)
            inFirst = inFirst || f->Service.compare(c->Service, Qt::CaseInsensitive) == 0;
        if (!inFirst && !EpgTexts::isMarker(c->Service)) {
            channel = c;
            break;
        }
    }
    ASSERT_TRUE(channel);
    pane->getEPG(channel->Service, channel->Name);
    idle();
    // Remembers how many requests there were, so that mid(before) below yields just those caused
    // by entering the multi EPG. Exactly one is allowed: loading the first bouquet and then the
    // right one would show up as two.
    const int before = box->httpPaths().size();
    enterMultiEpg();
    EXPECT_EQ(pane->pmBouquets->ListIndex(), 1);
    EXPECT_EQ(pane->PagePanel1->Value(), 1);
    EXPECT_EQ(pane->lbEpg->Heading(2), L::kStartEnd());
    const QStringList loads = box->httpPaths().mid(before);
    ASSERT_EQ(loads.size(), 1) << loads.join(" ").toStdString();
    EXPECT_TRUE(loads[0].startsWith("/web/epgnow?bRef=")) << loads[0].toStdString();
    ASSERT_GE(pane->lbEpg->ListIndex(), 0);
    EXPECT_EQ(eventAt(pane->lbEpg->ListIndex())->Service, channel->Service);
    EXPECT_NE(pane->MultiEpgTime, 0);

    // Back with a row selected: that row's channel in the single EPG.
    pane->bbMultiEPG->setValue(false);
    // Setting the button's value only changes its state; the action has to be called as well for
    // the view to switch and the single channel to load.
    pane->bbMultiEPG_Action();
    idle();
    EXPECT_EQ(pane->PagePanel1->Value(), 0);
    EXPECT_EQ(pane->CurrentEpgService, channel->Service);
    EXPECT_EQ(pane->bbChannelSelect->Caption(), channel->Name);
}

TEST_F(EpgPaneTest, BouquetRowsMarkersAndChannelsWithoutGuide) {
    start(FakeBox::Generation::WebInterface);
    loadBouquets();
    // Setting the field directly gives the multi EPG a channel to look for without loading a
    // single EPG first.
    pane->CurrentEpgService = kArd;
    enterMultiEpg();
    ASSERT_GT(pane->lbEpg->ListCount(), 0);
    // Both kinds of row are counted because the checks in the loop are conditional: with no marker
    // or no channel lacking a guide, they would pass without having tested anything. A channel
    // lacking a guide is known by the title "None", which the list replaces with a readable text.
    int markers = 0, empty = 0;
    for (int row = 0; row < pane->lbEpg->ListCount(); ++row) {
        const auto e = eventAt(row);
        ASSERT_TRUE(e);
        if (e->isMarker()) {
            ++markers;
            EXPECT_TRUE(pane->lbEpg->CellBold(row, 0));
            EXPECT_FALSE(pane->lbEpg->RowPicture(row).isNull());
            EXPECT_EQ(pane->lbEpg->Cell(row, 3), "");
            EXPECT_EQ(pane->lbEpg->Cell(row, 2), "");
        } else if (e->Title == "None") {
            ++empty;
            EXPECT_EQ(pane->lbEpg->Cell(row, 3), L::kNoEpgAvailable());
            EXPECT_TRUE(pane->lbEpg->CellItalic(row, 3));
            EXPECT_EQ(pane->lbEpg->Cell(row, 1), "");
        }
    }
    EXPECT_GT(markers, 0);
    EXPECT_GT(empty, 0);
    // Marker rows show no description.
    pane->lbEpg->setListIndex(firstMarkerRow());
    EXPECT_TRUE(pane->efDescription->toPlainText().isEmpty());
}

// The receiver keeps a fixed offset of 60 minutes while the computer's zone changes to summer
// time. Moments are held as UTC seconds, and captions must be converted with the receiver's offset
// in both directions, not with the computer's zone.
TEST_F(EpgPaneTest, MomentsOfTheMultiEpgAcrossADaylightSavingChange) {
    ZoneScope zone("Europe/Berlin");
    // Saturday before the spring change; the receiver's offset is the winter one.
    const qint64 saturday = QDateTime(QDate(2024, 3, 30), QTime(12, 0), Qt::UTC).toSecsSinceEpoch();
    start(FakeBox::Generation::OpenWebif, {}, saturday);
    Globals::state().BoxTimeOffset = 60;
    loadBouquets();
    pane->CurrentEpgService = kArd;
    enterMultiEpg();
    const QString bouquetQuery = "bRef=" + Dreambox::QueryValue(kFavourites);

    // Captions of a moment after the change stay in the receiver's frame.
    pane->setMultiEpgTime(qint32(QDateTime(QDate(2024, 3, 31), QTime(2, 30), Qt::UTC).toSecsSinceEpoch()));
    EXPECT_EQ(pane->bbEpgDate->Caption(), "31.03.24");
    EXPECT_EQ(pane->bbEpgHour->Caption(), "03");
    EXPECT_EQ(pane->bbEpgMinute->Caption(), "30");

    // Ok with a day of the next month: that moment, seconds 0.
    pane->lbEpg->setListIndex(-1);
    pane->bbEpgDate->setCaption("15.04.24");
    pane->bbEpgHour->setCaption("20");
    pane->bbEpgMinute->setCaption("15");
    pane->bbSetDate_Action();
    idle();
    // The reverse conversion: 20:15 in the captions less 60 minutes is 19:15 UTC. Taking Berlin's
    // summer time instead would give 18:15 and a different time in the request.
    const qint32 april = qint32(QDateTime(QDate(2024, 4, 15), QTime(19, 15), Qt::UTC).toSecsSinceEpoch());
    EXPECT_EQ(pane->MultiEpgTime, april);
    EXPECT_EQ(paths("/web/epgbouquet?" + bouquetQuery + "&time=" + QString::number(april)).size(), 1);
    EXPECT_EQ(pane->bbEpgDate->Caption(), "15.04.24");

    // ">" from a row with a length: start plus length; "<": start less 10 seconds.
    int row = -1;
    // Stops at the first row with a length. Markers have length 0 and would take the other branch
    // of ">", which is tested further down.
    for (int r = 0; r < pane->lbEpg->ListCount() && row < 0; ++r)
        if (eventAt(r)->Duration > 0)
            row = r;
    ASSERT_GE(row, 0);
    pane->lbEpg->setListIndex(row);
    auto e = eventAt(row);
    pane->bbMore_Action();
    idle();
    EXPECT_EQ(paths("/web/epgbouquet?" + bouquetQuery + "&time=" + QString::number(e->Start + e->Duration)).size(), 1);
    ASSERT_GE(pane->lbEpg->ListIndex(), 0);
    EXPECT_EQ(eventAt(pane->lbEpg->ListIndex())->Service, e->Service);
    // The event is read again because the load has replaced the rows, and "<" counts from the row
    // now selected. Ten seconds before the start falls into the preceding event: from 20:15:00 the
    // request asks for 20:14:50.
    e = eventAt(pane->lbEpg->ListIndex());
    pane->bbless_Action();
    idle();
    EXPECT_EQ(paths("/web/epgbouquet?" + bouquetQuery + "&time=" + QString::number(e->Start - 10)).size(), 1);

    // From a marker (length 0): an hour on from the shown moment, and no row afterwards.
    const int marker = firstMarkerRow();
    ASSERT_GE(marker, 0);
    pane->lbEpg->setListIndex(marker);
    const qint32 shown = pane->MultiEpgTime;
    pane->bbMore_Action();
    idle();
    EXPECT_EQ(pane->MultiEpgTime, shown + 3600);
    EXPECT_EQ(paths("/web/epgbouquet?" + bouquetQuery + "&time=" + QString::number(shown + 3600)).size(), 1);
    EXPECT_EQ(pane->lbEpg->ListIndex(), -1);

    // Next: the start of the selected channel's next event.
    pane->lbEpg->setListIndex(row);
    // The reference is taken before the load, since the row's event is replaced by it. The
    // selection must follow the channel, and the shown moment comes from the event received, as
    // the epgnext request carries no time.
    const QString service = eventAt(row)->Service;
    pane->bbNext_Action();
    idle();
    EXPECT_EQ(paths("/web/epgnext?" + bouquetQuery).size(), 1);
    ASSERT_GE(pane->lbEpg->ListIndex(), 0);
    EXPECT_EQ(eventAt(pane->lbEpg->ListIndex())->Service, service);
    EXPECT_EQ(pane->MultiEpgTime, eventAt(pane->lbEpg->ListIndex())->Start);

    // Now: the computer's present moment, also without a bouquet (and then no request).
    pane->lbEpg->setListIndex(-1);
    const int nowLoads = paths("/web/epgnow?").size();
    // The clock may tick while the load runs, so the moment is checked against a lower and an
    // upper bound instead of one exact value.
    const qint32 before = EpgClass::nowUnix();
    pane->bbNow_Action();
    idle();
    EXPECT_EQ(paths("/web/epgnow?").size(), nowLoads + 1);
    EXPECT_GE(pane->MultiEpgTime, before);
    EXPECT_LE(pane->MultiEpgTime, EpgClass::nowUnix());
    pane->pmBouquets->setListIndex(-1);
    // Zeroing the moment makes sure that the last check can be met only by a newly set time, not
    // by the one left from the previous press.
    pane->setMultiEpgTime(0);
    pane->bbNow_Action();
    idle();
    EXPECT_EQ(paths("/web/epgnow?").size(), nowLoads + 1);
    EXPECT_GE(pane->MultiEpgTime, before);
}

TEST_F(EpgPaneTest, ChangingTheBouquetKeepsTheMomentAndAnAmpersandIsDoubled) {
    start(FakeBox::Generation::OpenWebif);
    loadBouquets();
    auto& tv = Dreambox::state().UserTvBouquet;
    tv[0]->Name = "Film & Serie";
    enterMultiEpg();
    // A single ampersand in a Qt menu text marks the shortcut letter and would vanish from the
    // name, so the entry needs two.
    EXPECT_EQ(pane->pmBouquets->List(0), "Film && Serie");
    // The index equals the number of TV bouquets because they fill rows 0 to size - 1, and the
    // separating row follows directly.
    EXPECT_EQ(pane->pmBouquets->List(int(tv.size())), "-");
    const QString caption = pane->bbEpgHour->Caption() + pane->bbEpgMinute->Caption() + pane->bbEpgDate->Caption();
    // Two hours are enough to change the hour caption, so a bouquet change that fell back to the
    // present moment would be noticed. The three captions are joined to compare them in one go.
    pane->setMultiEpgTime(pane->MultiEpgTime + 7200);
    const QString later = pane->bbEpgHour->Caption() + pane->bbEpgMinute->Caption() + pane->bbEpgDate->Caption();
    EXPECT_NE(caption, later);
    pane->pmBouquets->setListIndex(1);
    idle();
    EXPECT_EQ(pane->bbEpgHour->Caption() + pane->bbEpgMinute->Caption() + pane->bbEpgDate->Caption(), later);
    // The "-" row loads nothing.
    const int loads = box->httpPaths().size();
    pane->pmBouquets->setListIndex(int(tv.size()));
    idle();
    EXPECT_EQ(box->httpPaths().size(), loads);
}

// ---- searches ---------------------------------------------------------------------------------

TEST_F(EpgPaneTest, SearchInTheChannelKeepsTheRowsHoldingTheText) {
    start(FakeBox::Generation::OpenWebif);
    pane->getEPG(kArd, "ARD");
    idle();
    struct Case {
        const char* text;
        bool shortDescription;
    } cases[] = {{"TATORT", true}, {"kriminalfilm", true}, {"kriminalfilm", false}, {"&", true}, {"zzz", true}};
    // The expected count is taken from the visible texts of a fresh, unfiltered list, so no fixed
    // number depends on the guide data. "kriminalfilm" runs with and without descriptions because
    // the search covers what the column shows. "zzz" covers a text without matches, and even then
    // no message appears, unlike in the global search.
    for (const Case& c : cases) {
        controls["cbShowshortdescriptioninEPGlist"] = c.shortDescription;
        pane->doEpgRefresh();
        idle();
        int expected = 0;
        for (int row = 0; row < pane->lbEpg->ListCount(); ++row)
            expected += pane->lbEpg->Cell(row, 3).contains(c.text, Qt::CaseInsensitive) ? 1 : 0;
        typed = c.text;
        pane->doSearchEPG();
        idle();
        EXPECT_EQ(pane->lbEpg->ListCount(), expected) << c.text;
        for (int row = 0; row < pane->lbEpg->ListCount(); ++row)
            EXPECT_TRUE(pane->lbEpg->Cell(row, 3).contains(c.text, Qt::CaseInsensitive)) << c.text;
        EXPECT_TRUE(pane->SearchBefore);
    }
    // Of the descriptions only while they are shown.
    EXPECT_TRUE(messages.isEmpty());

    // A second search starts again from the whole channel.
    const int loads = paths("/web/epgservice").size();
    typed = "Tatort";
    pane->doSearchEPG();
    idle();
    EXPECT_EQ(paths("/web/epgservice").size(), loads + 1);
    EXPECT_GT(pane->lbEpg->ListCount(), 0);

    // Cancel changes nothing.
    const int rows = pane->lbEpg->ListCount();
    // An empty typed stands for a cancelled prompt, which is different from a typed text: neither
    // the rows nor the number of requests may change.
    typed.reset();
    pane->doSearchEPG();
    idle();
    EXPECT_EQ(pane->lbEpg->ListCount(), rows);
    EXPECT_EQ(paths("/web/epgservice").size(), loads + 1);
    EXPECT_TRUE(asked.last().startsWith(L::kSearchEPG() + "|" + L::kFindShort() + ":|"));
}

TEST_F(EpgPaneTest, GlobalSearchSendsTheTextAsTypedInUtf8) {
    start(FakeBox::Generation::OpenWebif);
    const QString text = QString::fromUtf8("Tom & Jerry #1 Καλημέρα");
    typed = text;
    pane->doGlobalSearch();
    idle();
    const QStringList sent = paths("/web/epgsearch");
    ASSERT_EQ(sent.size(), 1);
    // Each reserved character must be escaped: a bare "&" would end the search value and a bare
    // "#" would start a fragment. Greek letters go out as their UTF-8 bytes, so the first one,
    // U+039A, becomes %CE%9A.
    EXPECT_EQ(sent[0], "/web/epgsearch?search=Tom%20%26%20Jerry%20%231%20%CE%9A%CE%B1%CE%BB%CE%B7%CE%BC%CE%AD%CF%81%CE%B1&"
                       "sRef=");
    // The progress text doubles the ampersand for display, whereas the request and the message
    // below keep the text as typed.
    EXPECT_EQ(progress.last(), QString::fromUtf8("Searching for: \"Tom && Jerry #1 Καλημέρα\" in all EPGs..."));
    EXPECT_EQ(messages.last(), "\"" + text + "\" " + L::kWasNotFound());
    EXPECT_TRUE(pane->SearchBefore);

    // Found events replace the list, each with its own channel.
    typed = "tatort";
    pane->doGlobalSearch();
    idle();
    ASSERT_GT(pane->lbEpg->ListCount(), 1);
    // More than one distinct name shows that the results were not all labelled with a single
    // channel.
    QSet<QString> channels;
    for (int row = 0; row < pane->lbEpg->ListCount(); ++row) {
        EXPECT_EQ(pane->lbEpg->Cell(row, 3).left(6), "Tatort");
        channels << pane->lbEpg->Cell(row, 0);
    }
    EXPECT_GT(channels.size(), 1);

    // A search in the channel afterwards with no channel shown searches the results.
    const int rows = pane->lbEpg->ListCount();
    typed = "tatort";
    pane->doSearchEPG();
    idle();
    EXPECT_EQ(pane->lbEpg->ListCount(), rows);
    EXPECT_TRUE(paths("/web/epgservice").isEmpty());
}

TEST_F(EpgPaneTest, SimilarEventsAndTheirAbsenceOnEnigma1) {
    start(FakeBox::Generation::OpenWebif);
    pane->getEPG(kArd, "ARD");
    idle();
    const auto e = eventAt(0);
    pane->doEpgSimilar();
    idle();
    // value(0) gives an empty string when no request was sent, so the check fails with a readable
    // message instead of an index error.
    EXPECT_EQ(paths("/web/epgsimilar").value(0),
              "/web/epgsimilar?sRef=" + kArd + "&eventid=" + QString::number(e->ID));
    EXPECT_TRUE(pane->SearchBefore);
    delete pane;
    pane = nullptr;

    start(FakeBox::Generation::Enigma1);
    pane->getEPG(kArd, "ARD");
    idle();
    pane->lbEpg->setListIndex(0);
    EXPECT_FALSE(pane->bbSimilar->isEnabled());
    const int requests = box->httpPaths().size();
    pane->doEpgSimilar();
    // The key "A" presses the disabled button; its action does nothing here either.
    bool pressed = false;
    // The key's action arrives later, not within lbEpg_KeyDown. Waiting for the signal makes sure
    // the action has run before requests are counted; otherwise the count would be unchanged
    // simply because nothing had happened yet.
    QObject::connect(pane->bbSimilar, &BevelButton::Action, [&] { pressed = true; });
    pane->lbEpg_KeyDown("A");
    ASSERT_TRUE(waitUntil([&] { return pressed; }));
    idle();
    EXPECT_EQ(box->httpPaths().size(), requests);
    typed = "x";
    pane->doGlobalSearch();
    EXPECT_TRUE(progress.last().startsWith("You can search in EPGs with enigma2 boxes only?"));
}

// ---- menu, keys, selector ---------------------------------------------------------------------

TEST_F(EpgPaneTest, ContextMenuEntriesFollowSelectionFirmwareAndView) {
    start(FakeBox::Generation::OpenWebif);
    // Joins the tags of the enabled entries in menu order, so that one string comparison covers
    // both which entries are enabled and their sequence.
    const auto enabled = [this] {
        QStringList on;
        for (const auto& e : pane->contextMenuEPG())
            if (!e.separator && e.enabled)
                on << e.tag;
        return on.join(' ');
    };
    EXPECT_EQ(enabled(), "SearchEPG SearchGlobal current Refresh");
    pane->getEPG(kArd, "ARD");
    idle();
    EXPECT_EQ(enabled(), "Timer Zap imdb KinoDe TVDB SearchEPG SearchGlobal SearchSimilar current Refresh");
    pane->bbMultiEPG->setValue(true);
    EXPECT_EQ(enabled(), "Timer Zap imdb KinoDe TVDB SearchEPG SearchGlobal SearchSimilar current");
    // Only the system name is changed, without a new load, so the selected event stays and the
    // missing search entries can be put down to the firmware alone.
    Dreambox::state().BoxOS = "enigma1";
    pane->bbMultiEPG->setValue(false);
    EXPECT_EQ(enabled(), "Timer Zap imdb KinoDe TVDB SearchEPG current Refresh");
    Dreambox::state().BoxOS = "enigma2";

    // Web searches get the title as the receiver sent it; zapping the event's own channel.
    menuChoice = "imdb";
    pane->doContextMenuEPG(false);
    EXPECT_EQ(searches.last(), "imdb|" + eventAt(0)->Title);
    // The choice is written "zap" although the entry's tag reads "Zap"; the action is reached all
    // the same.
    menuChoice = "zap";
    pane->doContextMenuEPG(true);
    idle();
    EXPECT_EQ(paths("/web/zap").value(0), "/web/zap?sRef=" + kArd);
    EXPECT_EQ(menuAtKeyboard, QList<bool>({false, true}));
}

TEST_F(EpgPaneTest, KeysActInEitherCaseAndNotOnMarkers) {
    start(FakeBox::Generation::OpenWebif);
    loadBouquets();
    pane->CurrentEpgService = kArd;
    enterMultiEpg();
    const int marker = firstMarkerRow();
    ASSERT_GE(marker, 0);
    pane->lbEpg->setListIndex(marker);
    // A push shows the button pressed at once.
    for (const char* key : {" ", "b", "M", "a"})
        pane->lbEpg_KeyDown(key);
    for (BevelButton* b : {static_cast<BevelButton*>(pane->bbZapBox), static_cast<BevelButton*>(pane->bbAddTimerEvent),
                           static_cast<BevelButton*>(pane->bbSimilar)})
        EXPECT_FALSE(b->Value()) << b->Caption().toStdString();
    // "X" opens the menu at its fixed place, a marker selected or not.
    pane->lbEpg_KeyDown("X");
    // The list must hold exactly this one entry, which also shows that none of the keys pressed
    // before opened the menu.
    EXPECT_EQ(menuAtKeyboard, QList<bool>({true}));
    // "n" opens no channel selector while the multi EPG shows.
    pane->lbEpg_KeyDown("n");
    EXPECT_FALSE(pane->bbChannelSelect->Value());

    // "B" on an event adds its timer.
    pane->lbEpg->setListIndex(marker == 0 ? 1 : 0);
    pane->lbEpg_KeyDown("B");
    // The button's action follows the key press with a delay, so the request has to be waited for
    // before idle() can settle the rest.
    EXPECT_TRUE(waitUntil([this] { return !paths("/web/timeradd").isEmpty(); }));
    idle();
}

TEST_F(EpgPaneTest, ChannelSelectorLoadsTheChosenChannel) {
    start(FakeBox::Generation::OpenWebif);
    pane->getEPG(kArd, "ARD");
    idle();
    channelChoice = ChannelClass{"ZDF HD", "1:0:19:2B66:3F3:1:C00000:0:0:0:"};
    pane->ShowChannelSelector();
    idle();
    // The selector is given the channel shown at present, so it can open on it.
    EXPECT_EQ(pickerAskedWith, QStringList({kArd}));
    EXPECT_EQ(pane->CurrentEpgService, channelChoice->ServiceRef);
    EXPECT_EQ(pane->bbChannelSelect->Caption(), "ZDF HD");
    EXPECT_FALSE(pane->bbChannelSelect->Value());
    // Cancel leaves the channel.
    channelChoice.reset();
    pane->ShowChannelSelector();
    idle();
    EXPECT_EQ(pane->CurrentEpgService, "1:0:19:2B66:3F3:1:C00000:0:0:0:");
    // Offline nothing opens.
    Dreambox::state().OFFLINE = true;
    pane->ShowChannelSelector();
    // Still two calls, from the choice and the cancelled one: offline, the selector is not even
    // asked.
    EXPECT_EQ(pickerAskedWith.size(), 2);
}

TEST_F(EpgPaneTest, InfoCommandAndDoubleClick) {
    start(FakeBox::Generation::OpenWebif);
    pane->lbEpg_InfoAction();
    EXPECT_EQ(messages.last(), "0 items in the EPG list.");
    pane->getEPG(kArd, "ARD");
    idle();
    pane->lbEpg_InfoAction();
    EXPECT_TRUE(messages.last().startsWith(eventAt(0)->Title + "\nStation: Das Erste HD\n\nDuration: "));
    // The double-click setting of the preferences page, or what it stored.
    pane->lbEpg_DoubleClick();
    idle();
    // By default a double click adds no timer. After the stored value becomes 1 the same call
    // sends exactly one request, so the setting is read at each click and needs no restart.
    EXPECT_TRUE(paths("/web/timeradd").isEmpty());
    QuarnPrefs::SetPref("rbEpgDoubleClick", 1);
    pane->lbEpg_DoubleClick();
    idle();
    EXPECT_EQ(paths("/web/timeradd").size(), 1);
}

TEST_F(EpgPaneTest, AReceiverSwitchEmptiesTheLists) {
    start(FakeBox::Generation::OpenWebif);
    pane->getEPG(kArd, "ARD");
    pane->GetTimerList();
    idle();
    // Puts the pane into the multi EPG state without loading a bouquet, so that the switch has a
    // pressed button to reset.
    pane->bbMultiEPG->setValue(true);
    ReceiverInfo e1;
    e1.enigma1 = true;
    e1.name = "Kitchen";
    pane->initForReceiver(e1);
    // There is no idle() before these checks: the lists, the channel and the view must be reset by
    // the time initForReceiver returns, so that no row of the former receiver can be acted on.
    EXPECT_EQ(pane->lbEpg->ListCount(), 0);
    EXPECT_EQ(pane->lbTimers->ListCount(), 0);
    EXPECT_FALSE(pane->bbSearchInBouquet->isEnabled());
    EXPECT_EQ(pane->bbChannelSelect->Caption(), L::kSelectChannel());
    EXPECT_TRUE(pane->CurrentEpgService.isEmpty());
    EXPECT_FALSE(pane->bbMultiEPG->Value());
    EXPECT_EQ(pane->PagePanel1->Value(), 0);
    EXPECT_EQ(pane->stBoxTimerHeading->text(), "Timer: Kitchen");
}

} // namespace
