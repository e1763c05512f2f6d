// What the all-channels list shows: fills in slices that a new fill ends, the type, satellite
// and provider filters, the search conditions, the other-type views and the pane's layout.
#include "BouquetsTestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>

#include "bouquets/ServiceRowsFill.h"
#include "core/GlobalsFilters.h"
#include "core/LanguageConstants.h"
#include "platform/ui/KeyText.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Timer.h"
#include "ui/SearchConditionButton.h"

namespace {

namespace L = LanguageConstants;

// Five services, one of each type class, on one satellite: TV (1), HD-TV (25), radio (2),
// option (211) and data (12); HD Two is encrypted, Data Five is new.
const char kLamedb[] = "eDVB services /4/\n"
                       "transponders\n"
                       "00c00000:0001:0001\n"
                       "\ts 11836500:27500000:1:4:192:2:0\n"
                       "/\n"
                       "end\n"
                       "services\n"
                       "0001:00c00000:0001:0001:1:0\nTV One\np:ProvA,c:000100\n"
                       "0002:00c00000:0001:0001:25:0\nHD Two\np:ProvB,c:000100,C:0b00\n"
                       "0003:00c00000:0001:0001:2:0\nRadio Three\np:provA\n"
                       "0004:00c00000:0001:0001:211:0\nOption Four\np:ProvA\n"
                       "0005:00c00000:0001:0001:12:0\nData Five\np:ProvA,f:40\n"
                       "end\n";

// SetUp runs before each test, so a test starts from the same five services and can change
// filters, preferences or services freely. The helpers address rows by service name, because row
// numbers shift with each filter.
class AllChannels : public PaneTest {
protected:
    // The base set-up comes first. Position 192 is also the fifth value of the transponder line in
    // kLamedb, and the satellite filter finds all five services under the name given here.
    void SetUp() override {
        PaneTest::SetUp();
        loadServices(kLamedb,
                     "<satellites><sat name=\"Astra 19.2E\" flags=\"0\" position=\"192\"></sat></satellites>");
    }
    // Waits for the running fill to end before it reads the rows. If the wait fails, the result is
    // a list that no expectation contains, so the failure message shows the reason instead of a
    // half-filled list.
    QStringList shown() { return waitForFill() ? rows(pane->lbAllServices) : QStringList{"<still filling>"}; }
    // A click on a type button: the button flips (All only presses), then its action runs.
    void clickType(int i) {
        // The value is set before the action because the action works from the buttons' new state.
        // Button 3 stays pressed when clicked again, while the others toggle: two clicks on 1
        // press and then release it.
        BevelButton* b = pane->bbChannelType(i);
        b->setValue(i == 3 ? true : !b->Value());
        pane->bbChannelType_Action(i);
    }
    // Searches the rows as they stand at the moment of the call. After something that starts a
    // refill, call shown() first, and do not keep the number across a refill.
    int rowNamed(const QString& name) const { return rowOf(pane->lbAllServices, name); }
    std::shared_ptr<DbService> serviceNamed(const QString& name) const {
        return pane->serviceAt(rowNamed(name));
    }
    // Replaces the running of the popup menu by a direct choice of the action whose data equals
    // the tag. A tag that the menu lacks gives null, the same as closing the menu without a
    // choice. The tag is captured by value because the runner outlives this call; it stays in
    // place for later menus until another one is set.
    void chooseFromMenu(const QString& tag) {
        Popup::setRunnerForTest([tag](QMenu* menu) -> QAction* {
            for (QAction* a : menu->actions())
                if (a->data().toString() == tag)
                    return a;
            return nullptr;
        });
    }
};

TEST_F(AllChannels, TypeButtonsCombineAndFilterTheList) {
    EXPECT_EQ(shown(), QStringList({"TV One", "HD Two", "Radio Three", "Option Four", "Data Five"}));
    struct Step {
        int click;
        QStringList expected;
        bool allPressed;
    };
    // The steps build on each other, starting from All. Clicking 0, 2 and 1 adds TV, radio and
    // HD-TV; 3 releases those three; 1 then leaves HD-TV alone, and 1 again releases it, which
    // brings All back. The rows keep the order of the database, not of the clicks: HD Two comes
    // before Radio Three although its type was added last.
    const Step steps[] = {
        {0, {"TV One"}, false},
        {2, {"TV One", "Radio Three"}, false},
        {1, {"TV One", "HD Two", "Radio Three"}, false},
        {3, {"TV One", "HD Two", "Radio Three", "Option Four", "Data Five"}, true},
        {1, {"HD Two"}, false},
        {1, {"TV One", "HD Two", "Radio Three", "Option Four", "Data Five"}, true}, // the last one released
    };
    for (const Step& s : steps) {
        clickType(s.click);
        EXPECT_EQ(shown(), s.expected) << "after a click on " << s.click;
        EXPECT_EQ(pane->bbChannelType(3)->Value(), s.allPressed) << "after a click on " << s.click;
    }
    // The last step went back to All by itself, so the three single types must all be released.
    // The label's count is read after shown(), because it shows dashes while a fill runs.
    EXPECT_FALSE(pane->bbChannelType(0)->Value() || pane->bbChannelType(1)->Value() ||
                 pane->bbChannelType(2)->Value());
    EXPECT_EQ(pane->stSatChannels->Text(), L::kAllChannels() + ": 5");
}

TEST_F(AllChannels, SatelliteProviderFreeToAirAndDataFilters) {
    // Answers for the chooser without a dialog. Both answers differ in case from the data, so an
    // exact comparison in the filter would lose rows. value(0) gives an empty string for an empty
    // list, where an index would be out of range.
    wBouquets::hooks().chooseSatelliteOrProvider = [](bool satellites, const QStringList& names,
                                                      const QString&) -> QString {
        return satellites ? names.value(0).toLower() : QString("PROVA");
    };
    pane->bbSatellites_Action();
    EXPECT_EQ(pane->bbSatellites->Caption(), "astra 19.2e");
    EXPECT_TRUE(pane->bbSatellites->Value());
    EXPECT_EQ(shown().size(), 5) << "the satellite's name matches without regard to case";

    // The satellite filter is still on, so the two combine. "PROVA" has to match both "ProvA" and
    // the "provA" of Radio Three; only HD Two, from ProvB, drops out.
    pane->bbProvider_Action();
    EXPECT_EQ(shown(), QStringList({"TV One", "Radio Three", "Option Four", "Data Five"}));
    // The flag stands for a held Option key and is not cleared by the click. Left on, it would
    // change what the later clicks do.
    option = true;
    EXPECT_TRUE(pane->bbProvider_MouseDown(0, 0)) << "Option-click resets without the chooser";
    option = false;
    EXPECT_EQ(pane->bbProvider->Caption(), L::kAllProviders());
    EXPECT_FALSE(pane->bbProvider->Value());
    EXPECT_EQ(shown().size(), 5);

    // HD Two is the only service with a C: entry, so it alone disappears. The choice is a switch:
    // the same menu item a second time turns it off and brings back all five rows.
    chooseFromMenu("FTAOnly");
    pane->bbOtherType_MouseDown(0, 0);
    EXPECT_EQ(shown(), QStringList({"TV One", "Radio Three", "Option Four", "Data Five"}));
    EXPECT_TRUE(pane->lbAllServices->GreenStyle);
    EXPECT_FALSE(pane->bbOtherType->Value()) << "a switch leaves the button as it was";
    pane->bbOtherType_MouseDown(0, 0);
    EXPECT_EQ(shown().size(), 5);

    // Unlike the free-to-air switch, this choice is a view: it presses the button and is
    // remembered in LastUsedFilter. Choosing a type has to undo both, or the button would claim a
    // view that the list no longer shows.
    chooseFromMenu("data");
    pane->bbOtherType_MouseDown(0, 0);
    EXPECT_EQ(shown(), QStringList({"Data Five"}));
    EXPECT_EQ(pane->LastUsedFilter, "data");
    EXPECT_TRUE(pane->bbOtherType->Value());
    clickType(0);
    EXPECT_EQ(shown(), QStringList({"TV One"})) << "a type button ends the data view";
    EXPECT_FALSE(pane->bbOtherType->Value());
    EXPECT_TRUE(pane->LastUsedFilter.isEmpty());

    // TV is still the chosen type here, and the only new service is of type 12, so the list is
    // empty. After All is pressed, the same choice finds Data Five.
    chooseFromMenu("NewChannels");
    pane->bbOtherType_MouseDown(0, 0);
    EXPECT_EQ(shown(), QStringList()) << "new channels that pass the type filter: none is TV";
    clickType(3);
    pane->bbOtherType_MouseDown(0, 0);
    EXPECT_EQ(shown(), QStringList({"Data Five"}));

    chooseFromMenu("option");
    pane->bbOtherType_MouseDown(0, 0);
    EXPECT_EQ(shown(), QStringList({"Option Four"}));
    // The stored name is capitalised while the menu tag is "option", so the two cannot be compared
    // as they are.
    EXPECT_EQ(pane->LastUsedFilter, "Option");

    // A null action means the menu was closed without a choice. The option view is still on, so
    // the button must stay pressed.
    Popup::setRunnerForTest([](QMenu*) { return nullptr; });
    pane->bbOtherType_MouseDown(0, 0);
    EXPECT_TRUE(pane->bbOtherType->Value()) << "no choice: as it was";
}

TEST_F(AllChannels, SearchConditionsIgnoreCase) {
    struct Case {
        int condition;
        const char* text;
        QStringList expected;
    };
    // Condition 0 finds the text anywhere, 1 at the start and 2 only as the whole name. Thus "o"
    // with 0 leaves out just Data Five, "t" with 1 finds TV One but not Radio Three, whose t is
    // inside the name, and "radio" with 2 finds nothing.
    const Case cases[] = {
        {0, "o", {"TV One", "HD Two", "Radio Three", "Option Four"}},
        {0, "THREE", {"Radio Three"}},
        {1, "t", {"TV One"}},
        {1, "one", {}},
        {2, "radio three", {"Radio Three"}},
        {2, "radio", {}},
    };
    for (const Case& c : cases) {
        pane->bbSearchTypeBouquet->SetCondition(c.condition);
        // The field is emptied before the new text goes in, so that no case depends on the text or
        // the result of the one before.
        pane->efSearch->setText(QString());
        pane->efSearch->setText(QString::fromLatin1(c.text));
        EXPECT_EQ(shown(), c.expected) << c.condition << " " << c.text;
    }
    pane->efSearch->setText(QString());
    EXPECT_EQ(shown().size(), 5) << "an empty field shows every service that passed the filters";
    EXPECT_EQ(pane->stSatChannels->Text(), L::kAllChannels() + ": 5");
}

TEST_F(AllChannels, TypingDuringAFillNeverMixesTwoPasses) {
    // Many services, rows added a few at a time, so that every pass takes many slices.
    DbServiceList& services = ServiceModul::state().myServices;
    // A copy is needed because the loop appends to the list itself; appending the growing list
    // would double it in each round. The result is 5 + 400 * 5 = 2005 services, 401 of them named
    // Radio Three.
    const DbServiceList five = services;
    for (int i = 0; i < 400; ++i)
        services += five;
    // 2005 rows in batches of 25 make 81 batches, and a time limit of 0 ms gives control back as
    // early as possible. Without these two settings the fill could end before the first key is
    // typed.
    pane->rowsFill()->rowsPerBatch = 25;
    pane->rowsFill()->sliceMilliseconds = 0;
    pane->UpdateAllServicesListbox();
    // An ASSERT, because the rest of the test proves nothing once the fill is over. The dashes
    // stand in the label until the number of rows is known.
    ASSERT_TRUE(pane->isFilling());
    EXPECT_EQ(pane->stSatChannels->Text(), L::kAllChannels() + ": - - - -");
    // Lets the fill add some rows before the next text interrupts it. An interruption before the
    // first slice would not show whether rows already added are removed.
    QCoreApplication::processEvents();
    // "r" also matches Option Four, so a row left over from this pass would show up in the final
    // result.
    pane->efSearch->setText("r");
    QCoreApplication::processEvents();
    pane->efSearch->setText("ra");
    ASSERT_TRUE(pane->isFilling());
    QCoreApplication::processEvents();
    pane->efSearch->setText("rad");
    const QStringList result = shown();
    // One original and 400 copies. Fewer rows would mean that the search ran over a list still
    // being filled, more would mean that two passes both added theirs.
    EXPECT_EQ(result.size(), 401) << "the whole filtered set was searched, once";
    for (const QString& name : result)
        EXPECT_EQ(name, "Radio Three");
    // Gives a slice still waiting in the event queue the chance to run. A pass that was not
    // properly ended would add its rows here, after the list looked finished.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(pane->lbAllServices->ListCount(), 401) << "no row of an ended pass comes later";
    // SearchServices holds what passed the filters, whatever the search text is: all 2005
    // services, though the list shows 401. The next search starts from this set, so it must not
    // shrink with the result.
    EXPECT_EQ(pane->SearchServices.size(), services.size());

    // A filter change during a search ends the search; the list shows the refill only.
    pane->efSearch->setText("o");
    ASSERT_TRUE(pane->isFilling());
    // The search for "o" would show TV One, HD Two and Option Four as well. Only radio rows may
    // remain, 401 of them, so neither the old rows nor the old text may survive the change of
    // type.
    clickType(2);
    EXPECT_EQ(pane->efSearch->Text(), "") << "a refill empties the search field";
    EXPECT_EQ(shown(), QStringList(401, "Radio Three"));
}

TEST_F(AllChannels, TheTypeButtonsAndTypeListsComeBackFromThePreferences) {
    pane->bbChannelType(0)->setValue(true);
    pane->bbChannelType(3)->setValue(false);
    // Stores the state of the four buttons; the changed type list is stored by Event_Close further
    // down.
    for (int i = 0; i < 4; ++i)
        pane->bbChannelType_Close(i);
    Globals::state().FilterTv = {"1", "17"};
    pane->Event_Close();
    pane.reset();
    // Written after the old pane is gone, so that its closing cannot overwrite it. The stored
    // values now contradict each other, TV and All both pressed, and the new pane has to settle
    // that in favour of TV.
    QuarnPrefs::SetPref("bbChannelType3", true); // saved together with TV: All gives way
    // Emptied in memory, so that the values checked below can only have come from the preferences.
    Globals::state().FilterTv.clear();
    pane = std::make_unique<wBouquets>();
    EXPECT_TRUE(pane->bbChannelType(0)->Value());
    EXPECT_FALSE(pane->bbChannelType(3)->Value());
    EXPECT_EQ(Globals::state().FilterTv, QStringList({"1", "17"}));
    // "17" is not among the default TV types, so the name lookup must have been built from the
    // restored list.
    EXPECT_EQ(Globals::getFilterDictonaryType("17"), L::kTV());

    QuarnPrefs::reset();
    // The new pane is built before the assignment destroys the old one, so it reads the
    // preferences just emptied. With nothing stored, the type lists must return to their defaults,
    // without the "17" from above.
    pane = std::make_unique<wBouquets>();
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(pane->bbChannelType(i)->Value());
    EXPECT_TRUE(pane->bbChannelType(3)->Value()) << "none saved: All";
    EXPECT_EQ(Globals::state().FilterTv, QStringList({"1", "4", "22"}));
    EXPECT_EQ(Globals::state().FilterHdTv, QStringList({"25"}));
    EXPECT_EQ(Globals::state().FilterRadio, QStringList({"2"}));
    EXPECT_EQ(Globals::state().FilterOption, QStringList({"211"}));
    EXPECT_FALSE(pane->lbAllServices->GreenStyle);
}

TEST_F(AllChannels, TheListsShareThePanesWidth) {
    struct Case {
        int width;
        int lists[3];
        int types[4];
        int marker, alternatives, other, tv, radio;
    };
    // The three lists start at 3 and follow each other at a third of the width, rounded down: 651
    // / 3 and 652 / 3 both give 217, so 3, 220, 437; 654 / 3 = 218 gives 3, 221, 439. The type
    // buttons start at the third list's left edge, and the TV and radio buttons do not move.
    const Case cases[] = {
        {651, {3, 220, 437}, {437, 484, 531, 578}, 269, 346, 625, 58, 133},
        {652, {3, 220, 437}, {437, 484, 531, 578}, 269, 346, 625, 58, 133},
        {654, {3, 221, 439}, {439, 487, 535, 583}, 270, 348, 631, 58, 133},
    };
    for (const Case& c : cases) {
        pane->resize(c.width, 331);
        // Called directly, so that the check does not depend on a resize event, which Qt holds
        // back while a widget is not shown.
        pane->PlaceListBoxes();
        EXPECT_EQ(pane->lbUserBouquet->x(), c.lists[0]) << c.width;
        EXPECT_EQ(pane->lbUserChannels->x(), c.lists[1]) << c.width;
        EXPECT_EQ(pane->lbAllServices->x(), c.lists[2]) << c.width;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(pane->bbChannelType(i)->x(), c.types[i]) << c.width << " type " << i;
        EXPECT_EQ(pane->bbInsertMarker->x(), c.marker) << c.width;
        EXPECT_EQ(pane->bbAlternatives->x(), c.alternatives) << c.width;
        EXPECT_EQ(pane->bbOtherType->x(), c.other) << c.width;
        EXPECT_EQ(pane->rbUserTv->x(), c.tv) << c.width;
        EXPECT_EQ(pane->rbUserRadio->x(), c.radio) << c.width;
    }
    // Relies on the last case, width 654, still being in place: the third list ends at 647.
    EXPECT_EQ(pane->lbAllServices->x() + pane->lbAllServices->width(), 439 + 208);
}

TEST_F(AllChannels, ANewPaneStartsInTVModeWithItsButtonsAsLaidOut) {
    EXPECT_TRUE(pane->rbUserTv->Value());
    EXPECT_FALSE(pane->rbUserRadio->Value());
    EXPECT_FALSE(pane->bbPutInBox->isEnabled());
    EXPECT_FALSE(pane->bbSaveAs->isEnabled());
    EXPECT_FALSE(pane->bbPicons->isEnabled());
    EXPECT_FALSE(pane->bbInsertMarker->isEnabled());
    EXPECT_EQ(pane->bbChannelType(0)->Caption(), L::kTV());
    EXPECT_EQ(pane->bbChannelType(3)->Caption(), L::kAll());
    // The accessors give null for an index without a control. The numbers of StaticText1 have
    // gaps, 1 is missing while 6 exists, so a loop over them has to check for null.
    EXPECT_EQ(pane->bbChannelType(4), nullptr);
    EXPECT_EQ(pane->StaticText1(1), nullptr);
    ASSERT_NE(pane->StaticText1(6), nullptr);
    // isVisibleTo asks whether the label would show if the pane did. isVisible would be false for
    // a pane that is not on screen and so prove nothing.
    EXPECT_FALSE(pane->StaticText1(6)->isVisibleTo(pane.get()));
    EXPECT_EQ(pane->lbAlternatives->Heading(0), L::kAlternatives());
    EXPECT_EQ(pane->lbUserChannels->Heading(1), L::kPositionShort());
    EXPECT_TRUE(pane->bbGetFromBox->toolTip().endsWith("Keyboard ShortCut = [G]"));
    EXPECT_FALSE(pane->ftpPollTimer->isActive());
    EXPECT_TRUE(pane->ImportedBouquets.isEmpty());
    EXPECT_FALSE(pane->CurrentAlternatives);
}

// How a row is drawn: bold while a bouquet uses the service, grey while none does, red for an
// encrypted one when asked, green for a new one over both, italic for a hidden one, the light
// colours on the focused list's selection; in picon mode only green (a picon) and bold.
TEST_F(AllChannels, RowsAreDrawnByUseEncryptionNoveltyAndHiding) {
    ASSERT_EQ(shown().size(), 5);
    // The flags are set on the service objects behind the rows. Painting reads them when a row is
    // drawn, so no refill is needed.
    serviceNamed("TV One")->ServiceIsInUse = true;
    serviceNamed("Radio Three")->ServiceIsInUse = true;
    // After this call the row counts as hidden: the table below expects Radio Three in italics.
    serviceNamed("Radio Three")->setHideFlag(false);
    struct Look {
        QColor colour;
        bool bold, italic, underline;
        bool operator==(const Look&) const = default;
    };
    QImage canvas(200, 20, QImage::Format_ARGB32);
    // Runs the painting handler and reads the colours and styles it left in the Graphics, not the
    // pixels. A new Graphics for each call keeps one row's style from reaching the next. The
    // handler returns false when the list is to draw the text itself with those settings.
    const auto look = [&](const char* name) {
        QPainter p(&canvas);
        Graphics g(p, 200, 20);
        EXPECT_FALSE(pane->lbAllServices_CellTextPainting(g, rowNamed(name), 0));
        return Look{g.ForeColor, g.Bold, g.Italic, g.Underline};
    };
    const QColor plain(Qt::black), grey(0x60, 0x60, 0x60), red(0xAA, 0x30, 0x30), green(0x00, 0x88, 0x00);
    struct Case {
        const char* name;
        bool red, lit;
        Look expected;
    };
    // Two of the colours show the order of precedence. HD Two is unused, hence grey, but turns red
    // when encrypted services are asked for in red; Data Five is unused too, yet green, because
    // new comes first. Radio Three stays black with red switched on, as it is not encrypted.
    const Case cases[] = {
        {"TV One", false, false, {plain, true, false, false}},
        {"Option Four", false, false, {grey, false, false, false}},
        {"Option Four", false, true, {QColor(0xEE, 0xEE, 0xEE), false, false, false}},
        {"HD Two", false, false, {grey, false, false, false}},
        {"HD Two", true, false, {red, false, false, false}},
        {"HD Two", true, true, {QColor(0xFF, 0xAA, 0xAA), false, false, false}},
        {"Data Five", true, false, {green, false, false, false}},
        {"Data Five", false, true, {QColor(0x88, 0xFF, 0x88), false, false, false}},
        {"Radio Three", true, false, {plain, true, true, false}},
    };
    for (const Case& c : cases) {
        pane->ShowEncryptedChannelsInRed = c.red;
        // A row is lit only when it is selected and the list has the focus, so both are set
        // together; -1 means no selection.
        pane->lbAllServices->setListIndex(c.lit ? rowNamed(c.name) : -1);
        pane->lbAllServices->HaveFocus = c.lit;
        EXPECT_EQ(look(c.name), c.expected) << c.name << " red " << c.red << " lit " << c.lit;
    }
    // Both are reset, so that the looks taken below are not those of a lit row.
    pane->lbAllServices->HaveFocus = false;
    pane->lbAllServices->setListIndex(-1);
    QImage none(1, 1, QImage::Format_ARGB32);
    QPainter p(&none);
    Graphics g(p, 1, 1);
    // For a row number of -1 the handler returns true, which tells the list that there is nothing
    // left to draw.
    EXPECT_TRUE(pane->lbAllServices_CellTextPainting(g, -1, 0)) << "no row: nothing drawn";

    // "u" underlines the used services until Shift+u or the next refill.
    pane->lbAllServices_KeyDown("u");
    EXPECT_TRUE(look("TV One").underline);
    EXPECT_FALSE(look("Option Four").underline);
    // The modifier is a flag of its own beside the key's text, so a Shift+u needs both the flag
    // and the capital letter.
    shift = true;
    pane->lbAllServices_KeyDown("U");
    shift = false;
    EXPECT_FALSE(look("TV One").underline);
    pane->lbAllServices_KeyDown("u");
    // All is pressed already, so this click changes no filter; its only effect is the refill that
    // must drop the underline.
    clickType(3);
    ASSERT_EQ(shown().size(), 5);
    EXPECT_FALSE(look("TV One").underline) << "new rows come without the underline";

    // Picon mode: a picon makes a row green; encrypted, new and hidden services look plain.
    struct Picons : PiconEditorStub {
        QString refWithPicon;
        QString piconFile(const QString& ref) const override {
            return ref == refWithPicon ? QStringLiteral("/picon.png") : QString();
        }
    } picons;
    // Only this one service has a picon, so the other rows show the look without one. HD Two turns
    // from grey to plain, because grey and red do not apply in picon mode.
    picons.refWithPicon = serviceNamed("Option Four")->ServiceRef();
    piconMode(&picons);
    pane->ShowEncryptedChannelsInRed = true;
    EXPECT_EQ(look("Option Four"), (Look{green, false, false, false}));
    EXPECT_EQ(look("HD Two"), (Look{plain, false, false, false}));
    EXPECT_EQ(look("Data Five"), (Look{plain, false, false, false}));
    // Still bold, as the service is in use, but no longer italic although it is still hidden.
    EXPECT_EQ(look("Radio Three"), (Look{plain, true, false, false}));
}

// The list's keys: the service keys need a current row, the list keys do not; letters act
// in either case; outside picon mode every key goes on to the list.
TEST_F(AllChannels, KeysActOnTheCurrentServiceOrOnTheWholeList) {
    recordActions();
    ASSERT_EQ(shown().size(), 5);
    const QString ref = serviceNamed("Radio Three")->ServiceRef();
    const QString backspace = KeyText::chr(KeyText::Backspace), ret = KeyText::chr(KeyText::Return);
    struct Case {
        QString key;
        bool current;
        QString expected; // what happened, empty for nothing
    };
    // Paired cases show which keys need a current row: V streams with one and does nothing
    // without. Return does nothing here even with a row; it acts only in picon mode.
    const Case cases[] = {
        {"V", true, "stream Radio Three " + ref},
        {"v", false, ""},
        {"q", true, "stop"},
        {"Q", false, ""},
        {"E", true, "epg Radio Three " + ref},
        {"e", false, ""},
        {ret, true, ""},
        {"x", false, "menu at top 1"},
        {"A", false, "open wAudioTracks"},
        {backspace, false, ""},
        {backspace, true, "question"},
    };
    for (const Case& c : cases) {
        actions.clear();
        questions.clear();
        // With No as the answer, Backspace shows that it asks first and removes nothing, so the
        // later cases and the count of 5 still hold.
        answerYes = false;
        pane->lbAllServices->setListIndex(c.current ? rowNamed("Radio Three") : -1);
        EXPECT_FALSE(pane->lbAllServices_KeyDown(c.key)) << c.key.toStdString();
        // Questions are recorded apart from the actions, so they are added here to let a single
        // text describe the outcome of a key.
        if (!questions.isEmpty())
            actions << "question";
        EXPECT_EQ(actions.join(" | "), c.expected)
            << "key " << c.key.toStdString() << " current " << c.current;
    }
    EXPECT_EQ(shown().size(), 5) << "the removal was answered No";

    // Emptied first, so that text from elsewhere cannot satisfy the check. The key, U+2264, is the
    // sign for less than or equal; it copies the name and both database rows, separated by
    // carriage returns.
    QGuiApplication::clipboard()->clear();
    pane->lbAllServices->setListIndex(rowNamed("Data Five"));
    pane->lbAllServices_KeyDown(QString(QChar(0x2264)));
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              "Data Five\rUpper Row: 0005:00c00000:0001:0001:12:0\rLower Row: p:ProvA,f:40");

    // Picon mode: D, Backspace and Return belong to the picon editor and stop there.
    struct Picons : PiconEditorStub {
        QStringList* log;
        void doGetFromDestinationPicon() override { *log << "destination"; }
        void DeleteSelectedPicons(const QStringList& refs) override { *log << "delete " + refs.join(","); }
        void CombineSourceDestinationWithKey(const QStringList& refs) override { *log << "combine " + refs.join(","); }
    } picons;
    // The log has to be set before picon mode starts, because the overrides write through this
    // pointer without a check.
    picons.log = &actions;
    piconMode(&picons);
    // Backspace without a current row still reaches the editor, with an empty list, hence "delete
    // " with nothing after the space. Return without a row does nothing and is passed on to the
    // list.
    const struct {
        QString key;
        bool current;
        QString expected;
    } piconCases[] = {{"d", false, "destination"}, {backspace, false, "delete "},
                      {backspace, true, "delete " + ref}, {ret, true, "combine " + ref}, {ret, false, ""}};
    for (const auto& c : piconCases) {
        actions.clear();
        questions.clear();
        pane->lbAllServices->setListIndex(c.current ? rowNamed("Radio Three") : -1);
        const bool handled = pane->lbAllServices_KeyDown(c.key);
        // The return value is true exactly when the editor was called, which keeps the list from
        // acting on the same key as well.
        EXPECT_EQ(handled, !c.expected.isEmpty()) << c.key.toStdString();
        EXPECT_EQ(actions.join(" | "), c.expected) << c.key.toStdString() << " current " << c.current;
        EXPECT_TRUE(questions.isEmpty()) << "no service is removed in picon mode";
    }
}

// Files dropped on the list: a service database alone (a folder's "lamedb" before its
// "services", any letter case), anything else is refused with a message and changes nothing.
TEST_F(AllChannels, OnlyAServiceDatabaseCanBeDroppedOnTheList) {
    const QString folder = tmp.filePath("drop");
    QDir().mkpath(folder + "/both");
    QDir().mkpath(folder + "/neither");
    // This copy keeps only TV One and HD Two, so the number of services afterwards tells which
    // file was loaded: 2 for this one, 5 for the full one.
    QByteArray twoServices(kLamedb);
    twoServices.replace("0003:00c00000:0001:0001:2:0\nRadio Three\np:provA\n", "");
    twoServices.replace("0004:00c00000:0001:0001:211:0\nOption Four\np:ProvA\n", "");
    twoServices.replace("0005:00c00000:0001:0001:12:0\nData Five\np:ProvA,f:40\n", "");
    writeTestFile(folder + "/both/lamedb", twoServices);
    // Unreadable as a database on purpose: reaching 2 services from this folder shows that
    // "lamedb" was taken and this file was not.
    writeTestFile(folder + "/both/services", "not a service database");
    writeTestFile(folder + "/LAMEDB", QByteArray(kLamedb));
    writeTestFile(folder + "/neither/bouquets.tv", "#NAME x\n");
    writeTestFile(folder + "/lamedb.txt", QByteArray(kLamedb));
    struct Case {
        QString item;
        qsizetype services; // afterwards
        QString sheet;      // the message, empty for none
    };
    // The services carry over from case to case. The two refused items must leave the 5 that the
    // second case loaded, and "lamedb.txt" is refused although its content is a valid database, so
    // the name decides.
    const Case cases[] = {
        {folder + "/both", 2, ""},
        {folder + "/LAMEDB", 5, ""},
        {folder + "/neither", 5, L::kLamedbOrServicesNotFound()},
        {folder + "/lamedb.txt", 5, L::kDropLamedbOnly()},
    };
    for (const Case& c : cases) {
        sheets.clear();
        QMimeData drop;
        // The folder with two services is added as a second item each time. If it were used, the
        // last three cases would end with 2 services instead of 5, so only the first item counts.
        DragItem::setFolderItems(drop, {c.item, folder + "/both"});
        pane->lbAllServices_DropObject(&drop, 0, false, nullptr, 0);
        EXPECT_EQ(ServiceModul::state().myServices.size(), c.services) << c.item.toStdString();
        EXPECT_EQ(sheets.join(" | "), c.sheet) << c.item.toStdString();
        // The fill started by a drop must end before the next drop replaces the services.
        ASSERT_TRUE(waitForFill());
    }
}

// A double click: on the name the bouquet entries of the service (with Option: its provider's
// services), on the position the services of its satellite.
TEST_F(AllChannels, ADoubleClickFindsTheServiceOrNarrowsTheList) {
    const auto radio = serviceNamed("Radio Three");
    ASSERT_TRUE(radio);
    // The second entry's reference has ":My radio" appended, so it differs from the service's own.
    // The search must compare without that name to find it.
    auto bouquet = bouquetEntry("Mixed", "1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.mixed.tv\" ORDER BY bouquet");
    bouquet->Channels = {bouquetEntry("TV One", serviceNamed("TV One")->ServiceRef()),
                         bouquetEntry("My radio", radio->ServiceRef() + ":My radio")};
    Dreambox::state().UserTvBouquet = {bouquet};
    pane->PutUserTvBouquetsInListbox();

    pane->lbAllServices_DoubleClick(rowNamed("Radio Three"), 0);
    EXPECT_EQ(pane->lbUserBouquet->ListIndex(), 0);
    EXPECT_EQ(pane->lbUserChannels->ListIndex(), 1) << "an entry with a name of its own is found too";
    // A repeated double click goes on from the entry found last instead of starting again. Radio
    // Three stands in one place only, so the second click has nowhere to go and beeps.
    const int beeps = Beep::count();
    pane->lbAllServices_DoubleClick(rowNamed("Radio Three"), 0);
    EXPECT_EQ(Beep::count(), beeps + 1) << "no further entry";

    option = true;
    pane->lbAllServices_DoubleClick(rowNamed("HD Two"), 0);
    option = false;
    EXPECT_EQ(pane->bbProvider->Caption(), "ProvB");
    EXPECT_EQ(shown(), QStringList({"HD Two"}));

    // Row 0 is HD Two here, because the provider filter has left it as the only row. Column 1 is
    // the position.
    pane->lbAllServices_DoubleClick(0, 1);
    EXPECT_EQ(pane->bbSatellites->Caption(), "Astra 19.2E");
    EXPECT_TRUE(pane->bbSatellites->Value());
    EXPECT_EQ(shown(), QStringList({"HD Two"})) << "the provider filter narrows the satellite's list";
    option = true;
    pane->lbAllServices_DoubleClick(0, 1);
    option = false;
    EXPECT_EQ(pane->bbSatellites->Caption(), L::kAllSatellites()) << "Option: every satellite";
    EXPECT_FALSE(pane->bbSatellites->Value());
}

// Back to every service: the filters reset, the search emptied with its hint shown; a list
// that shows every service already keeps its controls.
TEST_F(AllChannels, ResettingTheListDropsEveryFilterAndTheSearch) {
    // The search text has to come last: the click on a type starts a refill, and a refill empties
    // the field.
    pane->SetProviderButton("ProvA");
    clickType(0);
    pane->efSearch->setText("o");
    pane->efSearch_GotFocus();
    ASSERT_FALSE(pane->stSearch->isVisibleTo(pane.get()));
    ASSERT_EQ(shown(), QStringList({"TV One"}));
    pane->ResetAllServicesListBox();
    EXPECT_TRUE(pane->efSearch->Text().isEmpty());
    EXPECT_TRUE(pane->stSearch->isVisibleTo(pane.get()));
    EXPECT_EQ(pane->bbProvider->Caption(), L::kAllProviders());
    EXPECT_TRUE(pane->bbChannelType(3)->Value());
    EXPECT_FALSE(pane->bbChannelType(0)->Value());
    // The reset changes only the controls. The old row stays until the caller starts a fill, so a
    // reset without one leaves list and controls disagreeing.
    EXPECT_EQ(pane->lbAllServices->ListCount(), 1) << "the caller refills the list";

    pane->UpdateAllServicesListbox();
    ASSERT_EQ(shown().size(), 5);
    // Sets the value without running the action, so the list still shows all five. That TV stays
    // pressed shows that the reset goes by what the list shows and not by the buttons.
    pane->bbChannelType(0)->setValue(true);
    pane->ResetAllServicesListBox();
    EXPECT_TRUE(pane->bbChannelType(0)->Value()) << "a list of every service changes no control";
}

// The search field: Escape empties it (every service again), its hint shows while it is empty
// and unfocused, the clear button empties it, and a new condition runs the search again with
// the caret where it was.
TEST_F(AllChannels, TheSearchFieldItsHintClearButtonAndCondition) {
    const QString escape = KeyText::chr(KeyText::Escape);
    const auto hint = [this] { return pane->stSearch->isVisibleTo(pane.get()); };
    pane->efSearch_GotFocus();
    EXPECT_TRUE(pane->SearchFieldHasFocus);
    EXPECT_FALSE(hint());
    pane->efSearch->setText("three");
    EXPECT_EQ(shown(), QStringList({"Radio Three"}));
    // The handler empties the field itself and still returns false, so the key is not swallowed.
    EXPECT_FALSE(pane->efSearch_KeyDown(escape)) << "the key goes on to the field";
    EXPECT_EQ(pane->efSearch->Text(), "");
    EXPECT_EQ(shown().size(), 5);
    pane->efSearch_LostFocus();
    EXPECT_TRUE(hint());

    pane->efSearch->setText("o");
    pane->efSearch_LostFocus();
    EXPECT_FALSE(hint()) << "text in the field";
    pane->cClearSearchField_Action();
    EXPECT_EQ(pane->efSearch->Text(), "");
    EXPECT_TRUE(hint());
    EXPECT_EQ(shown().size(), 5);
    // Clearing alone does not bring the hint back: the field must be empty and without focus, and
    // here it still has the focus.
    pane->efSearch_GotFocus();
    pane->efSearch->setText("o");
    pane->cClearSearchField_Action();
    EXPECT_FALSE(hint()) << "the field keeps the focus";

    pane->bbSearchTypeBouquet->SetCondition(0);
    pane->efSearch->setText("o");
    EXPECT_EQ(shown().size(), 4);
    pane->efSearch->setSelStart(1);
    // Setting the condition and running the button's action are separate steps. "o" matched four
    // names anywhere; at the start it matches only Option Four, so the new result proves that the
    // search ran again with the text unchanged.
    pane->bbSearchTypeBouquet->SetCondition(1);
    pane->bbSearchTypeBouquet_Action();
    EXPECT_EQ(shown(), QStringList({"Option Four"}));
    EXPECT_EQ(pane->efSearch->SelStart(), 1);
    EXPECT_FALSE(hint());
}

// The labels before the satellite and provider filters: while a filter is set, hovering turns
// the label into the link "All", and a click on it clears that filter.
TEST_F(AllChannels, TheFilterLabelsClearTheirFilterWhileOneIsSet) {
    // Describes one label with its filter button and handlers, so that the same checks run for the
    // satellite and the provider side.
    struct Side {
        Label* label;
        BevelButton* filter;
        QString caption, all, chosen;
        std::function<void()> enter, exit;
        std::function<bool()> click;
    };
    const Side sides[] = {
        {pane->lSatellite, pane->bbSatellites, L::kSatellite() + ":", L::kAllSatellites(), "Astra 19.2E",
         [this] { pane->lSatellite_MouseEnter(); }, [this] { pane->lSatellite_MouseExit(); },
         [this] { return pane->lSatellite_MouseDown(0, 0); }},
        {pane->lProvider, pane->bbProvider, L::kProvider() + ":", L::kAllProviders(), "ProvB",
         [this] { pane->lProvider_MouseEnter(); }, [this] { pane->lProvider_MouseExit(); },
         [this] { return pane->lProvider_MouseDown(0, 0); }},
    };
    for (const Side& side : sides) {
        SCOPED_TRACE(side.caption.toStdString());
        EXPECT_EQ(side.label->Text(), side.caption);
        side.enter();
        EXPECT_FALSE(side.label->Underline()) << "no filter: no link";
        EXPECT_EQ(side.label->Text(), side.caption);
        // Without a filter the click must change nothing; the caption checked next is still the
        // one for no filter.
        EXPECT_FALSE(side.click());
        EXPECT_EQ(side.filter->Caption(), side.all);

        // The filter and the data view are set by hand without their actions, so no refill runs
        // yet and the rows checked below come from the click on the label.
        side.filter->setCaption(side.chosen);
        side.filter->setValue(true);
        pane->bbOtherType->setValue(true);
        pane->LastUsedFilter = "data";
        pane->ShowingDataOnly = true;
        side.enter();
        EXPECT_TRUE(side.label->Underline());
        EXPECT_EQ(side.label->Text(), L::kAll());
        side.exit();
        EXPECT_FALSE(side.label->Underline());
        EXPECT_EQ(side.label->Text(), side.caption);
        side.enter();
        EXPECT_FALSE(side.click());
        EXPECT_EQ(side.filter->Caption(), side.all);
        EXPECT_FALSE(side.filter->Value());
        // The click releases the button of the other types, but ShowingDataOnly and LastUsedFilter
        // stay, and the refill still follows them.
        EXPECT_FALSE(pane->bbOtherType->Value());
        EXPECT_EQ(side.label->Text(), side.caption);
        EXPECT_EQ(shown(), QStringList({"Data Five"})) << "the data view stays on after the refill";
        EXPECT_EQ(pane->LastUsedFilter, "data");
        // Ended by hand, so that the second side starts without a data view left over from the
        // first.
        pane->ShowingDataOnly = false;
        pane->LastUsedFilter.clear();
    }
}

// The expert button opens the service editor empty and closes it again.
TEST_F(AllChannels, TheExpertButtonOpensAndClosesTheServiceEditor) {
    QStringList opened;
    // Records the calls instead of opening windows. Closing goes through the same link as opening,
    // with ":close" after the window's name; the empty argument is what opens the editor without a
    // service.
    wBouquets::links().openTool = [&](const QString& window, const QVariant& argument) {
        opened << window + "(" + argument.toString() + ")";
        return true;
    };
    pane->bbExpert->setValue(true);
    pane->bbExpert_Action();
    pane->bbExpert->setValue(false);
    pane->bbExpert_Action();
    EXPECT_EQ(opened, QStringList({"wServiceEdit()", "wServiceEdit:close()"}));
}

// Free-to-air only, stored as on, is on again in a new pane: the list is striped and shows no
// encrypted service.
TEST_F(AllChannels, FreeToAirOnlyComesBackFromThePreferences) {
    // Stored before the new pane is built, because the pane takes over the switch when it is
    // created.
    QuarnPrefs::SetPref("ShowFTAonly", true);
    pane.reset();
    pane = std::make_unique<wBouquets>();
    EXPECT_TRUE(pane->lbAllServices->GreenStyle);
    pane->UpdateAllServicesListbox();
    EXPECT_EQ(shown(), QStringList({"TV One", "Radio Three", "Option Four", "Data Five"}));
}

// The picon button: pressed, it closes the service editor, opens the picon editor and passes
// it the service of the list used last; released, it closes the picon editor.
TEST_F(AllChannels, ThePiconButtonOpensThePiconEditorOnTheServiceOfTheListUsedLast) {
    struct Picons : PiconEditorStub {
        QStringList* log;
        void Init(const QString& ref, const QString& name) override {
            // A call with an empty reference is left out of the log, so "nothing to show" appears
            // as no entry.
            if (!ref.isEmpty())
                *log << "show " + name;
        }
    } picons;
    QStringList done;
    picons.log = &done;
    // Does to the shared state what the windows would do: closing the service editor clears its
    // flag, and opening or closing the picon editor switches picon mode. The pane's action reads
    // this state, so recording the names alone would not be enough.
    wBouquets::links().openTool = [&](const QString& window, const QVariant&) {
        done << window;
        if (window == "wServiceEdit:close")
            Globals::state().ServiceEditWindowIsOpen = false;
        const bool open = window == "wPiconEditor";
        if (open || window == "wPiconEditor:close")
            piconMode(open ? &picons : nullptr);
        return true;
    };
    ASSERT_EQ(shown().size(), 5);
    pane->bbPicons->setValue(true);
    pane->bbPicons_Action();
    EXPECT_EQ(done, QStringList({"wPiconEditor"})) << "no list was used yet: nothing to show";
    pane->bbPicons->setValue(false);
    pane->bbPicons_Action();

    // Getting the focus is what marks a list as the one used last; selecting a row does not
    // replace it. In the first half no list had the focus, so no service was shown.
    pane->lbAllServices_GotFocus();
    pane->lbAllServices->setListIndex(rowNamed("HD Two"));
    Globals::state().ServiceEditWindowIsOpen = true;
    done.clear();
    pane->bbPicons->setValue(true);
    pane->bbPicons_Action();
    // The order matters: the service editor closes before the picon editor opens, and the service
    // is passed only once that editor is there to receive it.
    EXPECT_EQ(done, QStringList({"wServiceEdit:close", "wPiconEditor", "show HD Two"}));
    done.clear();
    pane->bbPicons->setValue(false);
    pane->bbPicons_Action();
    EXPECT_EQ(done, QStringList({"wPiconEditor:close"}));
    EXPECT_FALSE(Globals::state().PiconWindowIsOpen);
}

} // namespace
