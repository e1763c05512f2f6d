// The channels of the selected bouquet: what a selection drives, the keys, the double click and
// how each kind of entry is drawn.
#include "BouquetsTestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>

#include "core/LanguageConstants.h"
#include "platform/ui/KeyText.h"
#include "ui/SlideRectControl.h"

namespace {

namespace L = LanguageConstants;

const QString kPlain = QStringLiteral("1:0:19:283D:3FB:1:C00000:0:0:0:");
const QString kMarker = QStringLiteral("1:64:1:0:0:0:0:0:0:0::News");
const QString kRenamed = QStringLiteral("1:0:19:2B66:3F3:1:C00000:0:0:0::Zweites");
const QString kStream = QStringLiteral("1:0:1:0:0:0:0:0:0:0:http%3a//example.com/tv:Stream");
const QString kAlternatives =
    QStringLiteral("1:134:1:0:0:0:0:0:0:0:FROM BOUQUET \"alternatives.x.tv\" ORDER BY bouquet");

// The first TV bouquet of the Enigma2 set, holding one entry of each kind:
// 0 a channel, 1 a marker, 2 a channel with a name of its own, 3 a stream, 4 alternatives.
class BouquetChannels : public PaneTest {
protected:
    void SetUp() override {
        PaneTest::SetUp();
        openSettings(QStringLiteral("e2-3360"));
        auto bouquet = Dreambox::state().UserTvBouquet.first();
        bouquet->Channels = {bouquetEntry("Das Erste HD", kPlain), bouquetEntry("News", kMarker),
                             bouquetEntry("Zweites", kRenamed), bouquetEntry("Stream", kStream),
                             bouquetEntry("Both", kAlternatives)};
        pane->PutUserTvBouquetsInListbox();
        pane->lbUserBouquet->setListIndex(0);
        recordActions();
    }
    DropOnRowListbox* list() const { return pane->lbUserChannels; }
};

// The first TV bouquet listed: one row per entry, a marker bold with its clip, the position
// of a channel or a stream, none for alternatives; the count leaves the marker out.
TEST_F(BouquetChannels, TheSelectedBouquetListsItsEntriesByKind) {
    ASSERT_EQ(rows(list()), QStringList({"Das Erste HD", "News", "Zweites", "Stream", "Both"}));
    EXPECT_TRUE(list()->CellBold(1, 0));
    EXPECT_FALSE(list()->RowPicture(1).isNull());
    EXPECT_FALSE(list()->CellBold(0, 0));
    EXPECT_EQ(list()->Cell(0, 1), list()->Cell(2, 1));
    EXPECT_FALSE(list()->Cell(0, 1).isEmpty());
    EXPECT_EQ(list()->Cell(1, 1), "");
    EXPECT_EQ(list()->Cell(3, 1), "IP-TV");
    EXPECT_EQ(list()->Cell(4, 1), "");
    EXPECT_EQ(pane->stBouquetChannels->Text(), L::kBouquetChannels() + ": 4");
    EXPECT_TRUE(pane->bbRemoveUserBouquet->isEnabled());
    EXPECT_TRUE(pane->bbIPTV->isEnabled());
    EXPECT_EQ(pane->stServiceRefInfo->Text(), Dreambox::state().UserTvBouquet.first()->Service);

    Dreambox::state().BoxOS = QStringLiteral("enigma1");
    pane->lbUserBouquet->setListIndex(1);
    EXPECT_FALSE(pane->bbIPTV->isEnabled()) << "streams are for Enigma2 only";
    pane->lbUserBouquet->setListIndex(-1);
    EXPECT_EQ(list()->ListCount(), 0);
    EXPECT_EQ(pane->stBouquetChannels->Text(), L::kBouquetChannels() + ":");
    EXPECT_FALSE(pane->bbRemoveUserBouquet->isEnabled());
    EXPECT_TRUE(pane->stServiceRefInfo->Text().isEmpty());
}

// A selected entry drives the marker and alternatives buttons, the alternatives bar and the
// reference label; a marker leaves the alternatives out and collapses the panel.
TEST_F(BouquetChannels, TheSelectedEntryDrivesTheButtonsAndTheAlternativesBar) {
    SlideRectControl* bar = pane->SlideRectControl1BouquetsAlternatives;
    struct Case {
        int row;
        bool marker, alternativesButton, bar;
        QString reference;
    };
    const Case cases[] = {{0, true, true, true, kPlain},
                          {1, true, false, false, kMarker},
                          {4, true, true, true, kAlternatives},
                          {-1, false, false, false, QString()}};
    for (const Case& c : cases) {
        list()->setListIndex(c.row);
        EXPECT_EQ(pane->bbInsertMarker->isEnabled(), c.marker) << c.row;
        EXPECT_EQ(pane->bbAlternatives->isEnabled(), c.alternativesButton) << c.row;
        EXPECT_EQ(bar->isEnabled(), c.bar) << c.row;
        EXPECT_EQ(pane->stServiceRefInfo->Text(), c.reference) << c.row;
        if (c.row != 4) {
            EXPECT_TRUE(bar->isMaxPosition()) << c.row << ": the panel is collapsed";
        }
    }
    Dreambox::state().BoxOS = QStringLiteral("enigma1");
    list()->setListIndex(0);
    EXPECT_FALSE(pane->bbAlternatives->isEnabled()) << "alternatives are for Enigma2 only";
}

// The keys: those of an entry need a selected row, markers take no zap, stream or guide;
// the arrows jump to the nearest marker; the list keys act without a row.
TEST_F(BouquetChannels, KeysActOnTheSelectedEntryOrTheList) {
    const QString backspace = KeyText::chr(KeyText::Backspace), ret = KeyText::chr(KeyText::Return),
                  enter = KeyText::chr(KeyText::Enter), left = KeyText::chr(KeyText::Left),
                  right = KeyText::chr(KeyText::Right);
    struct Case {
        QString key;
        int row;
        QString expected; // what happened, "beep" for the system beep
        bool handled;
        int rowAfter;
    };
    const Case cases[] = {
        {"V", 0, "stream Das Erste HD " + kPlain, false, 0},
        {"v", 1, "", false, 1},
        {"q", 2, "stop", false, 2},
        {"E", 2, "epg Zweites " + kRenamed, false, 2},
        {"e", 1, "beep", false, 1},
        {"e", 4, "beep", false, 4},
        {ret, 3, "open wIptvEdit " + kStream, false, 3},
        {enter, 3, "open wIptvEdit " + kStream, false, 3},
        {left, 3, "", true, 1},
        {left, 1, "", false, 1},
        {right, 0, "", true, 1},
        {right, 2, "", false, 2},
        {"v", -1, "", false, -1},
        {"m", -1, "", false, -1},
        {ret, -1, "", false, -1},
        {"X", -1, "menu at top 1", false, -1},
        {"a", -1, "open wAudioTracks", false, -1},
    };
    for (const Case& c : cases) {
        actions.clear();
        const int beeps = Beep::count();
        list()->setListIndex(c.row);
        EXPECT_EQ(pane->lbUserChannels_KeyDown(c.key), c.handled) << c.key.toStdString() << " row " << c.row;
        if (Beep::count() > beeps)
            actions << "beep";
        EXPECT_EQ(actions.join(" | "), c.expected) << "key " << c.key.toStdString() << " row " << c.row;
        EXPECT_EQ(list()->ListIndex(), c.rowAfter) << "key " << c.key.toStdString() << " row " << c.row;
    }
    EXPECT_FALSE(pane->HasChanged);

    // Return on a channel selects its service in the list of all channels.
    list()->setListIndex(2);
    pane->lbUserChannels_KeyDown(ret);
    const auto found = pane->serviceAt(pane->lbAllServices->ListIndex());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->ServiceRef().toUpper(), BouquetsModule::CleanedServiceReference(kRenamed));

    // "C": the picon file name; "m" and "i": a marker before the row, with the next free number.
    list()->setListIndex(2);
    pane->lbUserChannels_KeyDown("c");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "1_0_19_2B66_3F3_1_C00000_0_0_0.png");
    textAnswers = {"Sport"};
    pane->lbUserChannels_KeyDown("I");
    EXPECT_EQ(pane->entryReference(2), "1:64:2:0:0:0:0:0:0:0::Sport");
    EXPECT_EQ(list()->ListIndex(), 2);
    EXPECT_TRUE(pane->HasChanged);

    // Backspace removes every selected row at once, without a question.
    pane->SetHasChanged(false);
    list()->clearSelection();
    list()->setSelected(0, true);
    list()->setSelected(3, true);
    pane->lbUserChannels_KeyDown(backspace);
    EXPECT_EQ(rows(list()), QStringList({"News", "Sport", "Stream", "Both"}));
    EXPECT_EQ(pane->shownBouquet()->Channels.size(), 4);
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_TRUE(pane->HasChanged);

    // In picon mode "D" and Backspace belong to the picon editor, also without a row.
    struct Picons : PiconEditorStub {
        QStringList* log;
        void doGetFromDestinationPicon() override { *log << "destination"; }
        void DeleteSelectedPicons(const QStringList& refs) override { *log << "delete " + refs.join(","); }
    } picons;
    picons.log = &actions;
    piconMode(&picons);
    list()->setListIndex(-1);
    actions.clear();
    EXPECT_TRUE(pane->lbUserChannels_KeyDown("d"));
    EXPECT_TRUE(pane->lbUserChannels_KeyDown(backspace));
    EXPECT_EQ(actions, QStringList({"destination", "delete "}));
    EXPECT_EQ(list()->ListCount(), 4) << "no entry goes in picon mode";
}

// How each kind of entry is drawn: its own name blue, a stream teal with its position in
// italics, alternatives underlined; in picon mode an entry with a picon green, named or not.
TEST_F(BouquetChannels, EntriesAreDrawnByKind) {
    struct Look {
        QColor colour;
        bool italic, underline;
        bool operator==(const Look&) const = default;
    };
    QImage canvas(200, 20, QImage::Format_ARGB32);
    const auto look = [&](int row, int column) {
        QPainter p(&canvas);
        Graphics g(p, 200, 20);
        EXPECT_FALSE(pane->lbUserChannels_CellTextPainting(g, row, column));
        return Look{g.ForeColor, g.Italic, g.Underline};
    };
    const QColor plain(Qt::black), blue(0x00, 0x1A, 0xFA), teal(0x22, 0x80, 0x8E);
    struct Case {
        int row, column;
        bool lit;
        Look expected;
    };
    const Case cases[] = {
        {0, 0, false, {plain, false, false}},
        {2, 0, false, {blue, false, false}},
        {2, 0, true, {QColor(0xC1, 0xE5, 0xFE), false, false}},
        {3, 0, false, {teal, false, false}},
        {3, 1, false, {teal, true, false}},
        {3, 0, true, {QColor(0xBA, 0xF3, 0xFD), false, false}},
        {4, 0, false, {plain, false, true}},
    };
    for (const Case& c : cases) {
        list()->setListIndex(c.lit ? c.row : -1);
        list()->HaveFocus = c.lit;
        EXPECT_EQ(look(c.row, c.column), c.expected) << c.row << "," << c.column << " lit " << c.lit;
    }
    list()->HaveFocus = false;
    list()->setListIndex(-1);

    struct Picons : PiconEditorStub {
        QString piconFile(const QString& ref) const override {
            return ref.startsWith("1:0:19:2B66") ? QStringLiteral("/picon.png") : QString();
        }
    } picons;
    piconMode(&picons);
    EXPECT_EQ(look(2, 0), (Look{QColor(0x00, 0x88, 0x00), false, false}));
    EXPECT_EQ(look(0, 0), (Look{plain, false, false}));
}

// A double click edits a stream (any entry with Shift and Option) and finds a channel's
// service in the list of all channels.
TEST_F(BouquetChannels, ADoubleClickEditsAStreamOrFindsTheService) {
    list()->setListIndex(3);
    pane->lbUserChannels_DoubleClick(3, 0);
    EXPECT_EQ(actions, QStringList({"open wIptvEdit " + kStream}));

    actions.clear();
    list()->setListIndex(0);
    shift = option = true;
    pane->lbUserChannels_DoubleClick(0, 0);
    shift = option = false;
    EXPECT_EQ(actions, QStringList({"open wIptvEdit " + kPlain}));

    pane->lbAllServices->setListIndex(-1);
    pane->lbUserChannels_DoubleClick(0, 0);
    const auto found = pane->serviceAt(pane->lbAllServices->ListIndex());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->ServiceRef().toUpper(), kPlain);

    pane->lbAllServices->setListIndex(-1);
    list()->setListIndex(1);
    pane->lbUserChannels_DoubleClick(1, 0);
    EXPECT_EQ(pane->lbAllServices->ListIndex(), -1) << "a marker names no service";
}

} // namespace
