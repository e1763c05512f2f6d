// The editor's own clipboard: channels ("Vltc") and whole bouquets ("Vltb") copied, cut and
// pasted between the lists, and the free marker numbers pasted markers take.
#include "BouquetsTestSupport.h"

#include <QClipboard>
#include <QGuiApplication>

#include "bouquets/BouquetCopies.h"
#include "core/LanguageConstants.h"

namespace {

using Copied = BouquetCopies::Copied;

// The third colon-separated field, 1 here, is the marker's number, which the paste tests read
// back. The text after the double colon is a name carried inside the reference, as in kRenamedRef;
// kPlainRef ends without one.
const QString kMarkerRef = QStringLiteral("1:64:1:0:0:0:0:0:0:0::News");
const QString kRenamedRef = QStringLiteral("1:0:19:2B66:3F3:1:C00000:0:0:0::Zweites");
const QString kPlainRef = QStringLiteral("1:0:19:283D:3FB:1:C00000:0:0:0:");

// Encodes each case with the list-end flag off and on and decodes it again: the flag may change
// the final line feed, but not the bouquets that come back.
TEST(BouquetCopiesText, RoundTripsAndEndsWithLineFeedUnlessTheListsLastRowWasCopied) {
    struct Case {
        const char* what;
        QList<Copied> bouquets;
    };
    const QList<Case> cases = {
        {"marker, renamed and plain entries",
         {{"News • HD", {{"News", kMarkerRef}, {"ZDF", kRenamedRef}, {"ARD", kPlainRef}}}}},
        {"an empty bouquet between two", {{"A", {{"P", "p"}}}, {"Empty", {}}, {"B", {{"S", "s"}}}}},
        {"only an empty bouquet", {{"Empty", {}}}},
        {"no bouquet", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool lastIsListEnd : {false, true}) {
            const QByteArray text = BouquetCopies::encode(c.bouquets, lastIsListEnd);
            EXPECT_EQ(BouquetCopies::decode(text), c.bouquets);
            // The final line feed is checked where the last bouquet has channels. The cases that
            // end in an empty bouquet, or hold none, are checked for the round trip alone.
            if (!c.bouquets.isEmpty() && !c.bouquets.last().channels.isEmpty()) {
                EXPECT_EQ(text.endsWith('\n'), !lastIsListEnd);
            }
        }
    }
    // A bouquet's name has a line to itself, and its channels follow on the next as name and
    // reference separated by NUL bytes. The length 16 has to be given, since a QByteArray made
    // from the bare literal would stop at the first NUL, after "A\nP".
    EXPECT_EQ(BouquetCopies::encode({{"A", {{"P", "p"}, {"Q", "q"}}}, {"B", {{"S", "s"}}}}, false),
              QByteArray("A\nP\0p\0Q\0q\nB\nS\0s\n", 16));
    // A final line without partner and a field without partner are left out.
    EXPECT_EQ(BouquetCopies::decode(QByteArray("A\nP\0p\0Q\nB", 10)), (QList<Copied>{{"A", {{"P", "p"}}}}));
}

class EditorClipboard : public PaneTest {
protected:
    void SetUp() override {
        PaneTest::SetUp();
        openFirstBouquet();
    }
    // Gives the clipboard's bytes for one of the editor's own types, or an empty array when the
    // clipboard holds no data object or lacks that type.
    static QByteArray clip(const char* type) {
        const QMimeData* m = QGuiApplication::clipboard()->mimeData();
        return m ? m->data(DragItem::mimeFor(QLatin1String(type))) : QByteArray();
    }
    // Clears the old selection first, because setSelected with true adds a row to those already
    // selected.
    static void selectOnly(Listbox* list, std::initializer_list<int> rowsToSelect) {
        list->clearSelection();
        for (int r : rowsToSelect)
            list->setSelected(r, true);
    }
    // Adds an empty bouquet to the shown list and selects it.
    std::shared_ptr<Bouquet> newEmptyBouquet() {
        // The name is queued before the bouquet is created, so that the request for it finds its
        // answer.
        textAnswers << QStringLiteral("Fresh");
        pane->CreateNewUserBouquet(nullptr);
        pane->PutListboxInUserTvBouquets();
        return pane->shownBouquet();
    }
    // Lists the entries' references in order, so two bouquets can be compared by content although
    // their entries are separate objects.
    QStringList references(const std::shared_ptr<Bouquet>& b) const {
        QStringList out;
        for (const auto& e : b->Channels)
            out << e->Service;
        return out;
    }
};

TEST_F(EditorClipboard, BouquetsCopiedFromTvArePastedIntoRadioAsNewBouquets) {
    // This copies the list but shares its bouquets: the changes made through tv below reach the
    // live ones, while tv itself keeps the same rows.
    const BouquetList tv = Dreambox::state().UserTvBouquet;
    // With at least four bouquets row 2 is not the last one, so the copy of rows 0 and 2 must end
    // with a line feed. With three it would be the list's end.
    ASSERT_GE(tv.size(), 4);
    // An empty bouquet and a marker travel too.
    tv[2]->Channels.clear();
    tv[0]->Channels.prepend(bouquetEntry("News", kMarkerRef));
    pane->PutUserTvBouquetsInListbox();

    selectOnly(pane->lbUserBouquet, {0, 2});
    pane->doUserBouquetCopyAction();
    EXPECT_TRUE(clip("Vltb").endsWith('\n'));
    selectOnly(pane->lbUserBouquet, {pane->lbUserBouquet->LastIndex()});
    pane->doUserBouquetCopyAction();
    EXPECT_FALSE(clip("Vltb").endsWith('\n')) << "the list's last row ends the text";
    // Copying the last row replaced the clipboard's content, so rows 0 and 2 are copied again for
    // the paste.
    selectOnly(pane->lbUserBouquet, {0, 2});
    pane->doUserBouquetCopyAction();

    pane->rbUserRadio->setValue(true);
    pane->rbUserRadio_Action();
    const qsizetype radioBefore = Dreambox::state().UserRadioBouquet.size();
    // Cleared here so that the check after the paste shows that the paste itself set it.
    pane->SetHasChanged(false);
    pane->doUserBouquetPasteAction();
    // A reference to the live list, unlike the copy in tv, so it also shows the bouquets added by
    // the second paste.
    const BouquetList& radio = Dreambox::state().UserRadioBouquet;
    ASSERT_EQ(radio.size(), radioBefore + 2);
    for (int i = 0; i < 2; ++i) {
        const auto& pasted = radio[radioBefore + i];
        // Rows 0 and 2 were copied, so pasted bouquet 0 belongs to tv[0] and pasted bouquet 1 to
        // tv[2], the emptied one.
        const auto& source = tv[i * 2];
        EXPECT_EQ(pasted->Name, source->Name);
        EXPECT_NE(pasted.get(), source.get());
        EXPECT_TRUE(pasted->Service.contains(".radio\"")) << pasted->Service.toStdString();
        EXPECT_EQ(references(pasted), references(source)) << "markers keep their numbers";
    }
    EXPECT_TRUE(radio[radioBefore + 1]->Channels.isEmpty());
    EXPECT_TRUE(pane->HasChanged);
    EXPECT_TRUE(pane->bbPutInBox->isEnabled());

    // The same name again is a further bouquet under a new reference.
    pane->doUserBouquetPasteAction();
    // Each paste appends two bouquets, so radioBefore and radioBefore + 2 are both copies of tv[0]
    // and would share a reference if it were built from the name alone.
    ASSERT_EQ(radio.size(), radioBefore + 4);
    EXPECT_NE(radio[radioBefore + 2]->Service, radio[radioBefore]->Service);
}

TEST_F(EditorClipboard, ChannelsAreCopiedCutAndPastedWithTheirReferences) {
    const auto first = pane->shownBouquet();
    ASSERT_GE(first->Channels.size(), 4);
    first->Channels[1]->Service = kRenamedRef;
    pane->lbUserBouquet->setListIndex(pane->lbUserBouquet->ListIndex());
    const BouquetList before = first->Channels;

    selectOnly(pane->lbUserChannels, {0, 1, 2});
    pane->CopyOrCutSelectedChannels(pane->lbUserChannels, false);
    const QByteArray text = clip("Vltc");
    // Three records have two line feeds between them. Unlike the bouquet text, the channel text
    // has none at its end, even though the list's last row was not copied.
    EXPECT_EQ(text.count('\n'), 2);
    EXPECT_EQ(ChannelRows::decode(text, '\n').at(1).reference, kRenamedRef);

    // Pasted twice into a fresh bouquet: no duplicate test, references unchanged.
    const auto fresh = newEmptyBouquet();
    pane->PasteClipboardChannels();
    pane->PasteClipboardChannels();
    // The two pastes give rows 0 to 2 and 3 to 5, so row 3 repeats the first copied channel and
    // row 4 the one with the renamed reference.
    ASSERT_EQ(fresh->Channels.size(), 6);
    EXPECT_EQ(fresh->Channels[4]->Service, kRenamedRef);
    EXPECT_EQ(fresh->Channels[3]->Service, before[0]->Service);

    // Cutting adjacent rows removes exactly them.
    selectOnly(pane->lbUserChannels, {1, 2});
    pane->CopyOrCutSelectedChannels(pane->lbUserChannels, true);
    // With the copied channels as a, b and c, the rows a b c a b c lose b and c at rows 1 and 2.
    // What stays is a a b c, so row 1 is now the first channel again.
    ASSERT_EQ(fresh->Channels.size(), 4);
    EXPECT_EQ(fresh->Channels[1]->Service, before[0]->Service);
    EXPECT_EQ(ChannelRows::decode(clip("Vltc"), '\n').size(), 2);

    // From all channels: the plain reference and the display name.
    selectOnly(pane->lbAllServices, {0});
    pane->CopyOrCutSelectedChannels(pane->lbAllServices, false);
    const auto records = ChannelRows::decode(clip("Vltc"), '\n');
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].name, pane->lbAllServices->Cell(0, 0));
    EXPECT_EQ(records[0].reference, pane->serviceAt(0)->ServiceRef());
}

TEST_F(EditorClipboard, PastedMarkersTakeFreeNumbers) {
    auto* mime = new QMimeData;
    mime->setData(
        DragItem::mimeFor("Vltc"),
        ChannelRows::encode({{"News", kMarkerRef}, {"Sport", "1:64:2:0:0:0:0:0:0:0::Sport"}}, '\n'));
    // The clipboard takes ownership of the data object, so the test must not delete it.
    QGuiApplication::clipboard()->setMimeData(mime);
    const auto fresh = newEmptyBouquet();
    pane->PasteClipboardChannels();
    ASSERT_EQ(fresh->Channels.size(), 2);
    // A number counts as taken while its copied row is added: the first marker (copied 1)
    // gets 2, the second (copied 2) the 1 that the first gave up.
    EXPECT_EQ(fresh->Channels[0]->Service.section(':', 2, 2), "2");
    // section counts fields from zero, so index 2 is the third field, the marker's number.
    EXPECT_EQ(fresh->Channels[1]->Service.section(':', 2, 2), "1");
    EXPECT_EQ(pane->lbUserChannels->Cell(0, 0), "News");
}

TEST_F(EditorClipboard, ChannelsWinOverBouquetsAndNoBouquetMeansABeep) {
    // One data object carries both types, so the paste has to choose between them: one more entry
    // and an unchanged bouquet count show that it took the channels.
    auto* mime = new QMimeData;
    mime->setData(DragItem::mimeFor("Vltc"), ChannelRows::encode({{"ARD", kPlainRef}}, '\n'));
    mime->setData(DragItem::mimeFor("Vltb"), BouquetCopies::encode({{"Other", {}}}, true));
    QGuiApplication::clipboard()->setMimeData(mime);
    const qsizetype bouquets = pane->lbUserBouquet->ListCount();
    const qsizetype entries = pane->shownBouquet()->Channels.size();
    pane->doUserBouquetPasteAction();
    EXPECT_EQ(pane->lbUserBouquet->ListCount(), bouquets);
    EXPECT_EQ(pane->shownBouquet()->Channels.size(), entries + 1);
    EXPECT_EQ(pane->shownBouquet()->Channels.last()->Service, kPlainRef);

    // With no bouquet selected the paste has nowhere to go: it must beep once and leave HasChanged
    // false.
    pane->lbUserBouquet->setListIndex(-1);
    pane->SetHasChanged(false);
    // The counter runs on across calls, so the test compares it with its value just before the
    // paste.
    const int beeps = Beep::count();
    pane->PasteClipboardChannels();
    EXPECT_EQ(Beep::count(), beeps + 1);
    EXPECT_FALSE(pane->HasChanged);
}

// Checks that the lowest unused number is chosen and written in hexadecimal: 1 and 3 taken give 2,
// 1 to 9 taken give A, and a lower-case a counts as A, which gives B.
TEST_F(EditorClipboard, FreeMarkerNumbersTable) {
    struct Case {
        QStringList references;
        const char* free;
    };
    QStringList nine;
    for (int i = 1; i <= 9; ++i)
        nine << QStringLiteral("1:64:%1:0:0:0:0:0:0:0::m").arg(i);
    const QList<Case> cases = {
        {{}, "1"},
        {{"1:0:1:6D66:437:1:C00000:0:0:0:"}, "2"}, // field 3 of a plain entry counts
        {{"1:64:1:0:0:0:0:0:0:0::a", "1:64:3:0:0:0:0:0:0:0::b"}, "2"},
        {nine, "A"},
        {nine + QStringList{"1:64:a:0:0:0:0:0:0:0::lower"}, "B"},
    };
    const auto fresh = newEmptyBouquet();
    for (const Case& c : cases) {
        fresh->Channels.clear();
        for (const QString& ref : c.references)
            fresh->Channels << bouquetEntry("x", ref);
        const int row = pane->lbUserBouquet->ListIndex();
        // The entries were changed behind the list's back. Deselecting the bouquet and selecting
        // it again makes the channels list load them, and the row count below confirms this before
        // the number is asked for.
        pane->lbUserBouquet->setListIndex(-1);
        pane->lbUserBouquet->setListIndex(row);
        ASSERT_EQ(pane->lbUserChannels->ListCount(), c.references.size());
        EXPECT_EQ(pane->GetFreeMarkerID(), c.free) << c.references.join(" ").toStdString();
    }
}

} // namespace
