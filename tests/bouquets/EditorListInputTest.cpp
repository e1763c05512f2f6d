// The bouquet editor's four lists and its search row, driven by real keys, clicks, heading
// clicks, double clicks, renames in place and drops on the widget under the pointer.
#include "ChannelViewsSupport.h"
#include "support/Focus.h"
#include "support/TestMenuBar.h"
#include "support/Wait.h"

#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QUrl>

#include "bouquets/BouquetCopies.h"
#include "platform/ui/MenuCommands.h"
#include "ui/SearchClearCanvas.h"

namespace {

namespace L = LanguageConstants;

class EditorListInput : public ChannelViews::Fixture {
protected:
    void SetUp() override {
        ChannelViews::Fixture::SetUp();
        menus = std::make_unique<TestMenuBar>();
        recordActions();
    }
    void TearDown() override {
        menus.reset();
        ChannelViews::Fixture::TearDown();
    }
    // Activates the pane's window and gives the list the focus, as a click would.
    static bool focusOn(QWidget* control) { return focusAsByClick(control); }
    static QPoint cellCentre(Listbox* list, int row, int column = 0) {
        return list->visualRect(list->model()->index(row, column)).center();
    }
    static void clickRow(Listbox* list, int row, Qt::MouseButton button = Qt::LeftButton, int column = 0) {
        QTest::mouseClick(list->viewport(), button, {}, cellCentre(list, row, column));
    }
    // Ends an edit in place with the text typed and Return, as the user does.
    static void typeIntoCell(Listbox* list, const QString& text) {
        ASSERT_TRUE(waitUntil([list] { return list->ActiveCell() != nullptr; })) << "the rename started";
        QLineEdit* editor = list->ActiveCell();
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        ASSERT_TRUE(waitUntil([list] { return list->ActiveCell() == nullptr; }));
    }
    // A drag that enters the list, moves over the row (past the last row for -1) and drops.
    static void dropOn(Listbox* list, QMimeData* data, int row) {
        QWidget* v = list->viewport();
        const QPoint at = row >= 0 ? cellCentre(list, row) : QPoint(20, v->height() - 3);
        QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(v, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(v, &move);
        QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(v, &drop);
    }
    int firstAction(const QString& prefix) const {
        for (int i = 0; i < actions.size(); ++i)
            if (actions[i].startsWith(prefix))
                return i;
        return -1;
    }
    std::unique_ptr<TestMenuBar> menus;
};

// The all-channels list: its letter keys (either case), the contextual click, the rename in
// place, the double clicks, the heading and the drop of a service database file.
TEST_F(EditorListInput, AllChannelsList) {
    DropOnRowListbox* list = pane->lbAllServices;
    ASSERT_GT(list->ListCount(), 3);
    ASSERT_TRUE(focusOn(list));
    clickRow(list, 0);
    ASSERT_EQ(list->ListIndex(), 0);
    const auto first = RowTags::service(list->RowTag(0));
    EXPECT_EQ(pane->stServiceRefInfo->text(), first->ServiceRef()) << "the selection shows the reference";

    struct KeyCase {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        QString action;
    };
    for (const KeyCase& k : {KeyCase{Qt::Key_V, Qt::NoModifier, "stream " + list->Cell(0, 0)},
                             KeyCase{Qt::Key_V, Qt::ShiftModifier, "stream " + list->Cell(0, 0)},
                             KeyCase{Qt::Key_Q, Qt::NoModifier, "stop"},
                             KeyCase{Qt::Key_E, Qt::NoModifier, "epg " + list->Cell(0, 0)},
                             KeyCase{Qt::Key_X, Qt::NoModifier, "menu at top 1"},
                             KeyCase{Qt::Key_A, Qt::NoModifier, "open wAudioTracks"}}) {
        actions.clear();
        QTest::keyClick(list, k.key, k.mods);
        EXPECT_EQ(firstAction(k.action), 0)
            << k.action.toStdString() << ": " << actions.join(" | ").toStdString();
    }
    EXPECT_EQ(list->ListIndex(), 0) << "the letters select no row of their own";

    // Backspace asks before it deletes; No keeps the service.
    answerYes = false;
    QTest::keyClick(list, Qt::Key_Backspace);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].startsWith(L::kReallyDeleteChannel())) << questions[0].toStdString();

    // A contextual click selects the row under it and opens the menu at the mouse.
    actions.clear();
    clickRow(list, 2, Qt::RightButton);
    EXPECT_EQ(list->ListIndex(), 2);
    EXPECT_EQ(actions, QStringList{"menu at top 0"});

    // Rename in place with the menu key.
    const auto renamed = RowTags::service(list->RowTag(2));
    QTest::keyClick(list, Qt::Key_R, Qt::ControlModifier);
    typeIntoCell(list, QStringLiteral("Renamed here"));
    EXPECT_EQ(renamed->Name, "Renamed here");
    EXPECT_TRUE(pane->HasChanged);
    EXPECT_TRUE(pane->AllServicesHasChanged);

    // Info opens the service editor on the selected service.
    actions.clear();
    QTest::keyClick(list, Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(firstAction("open wServiceEdit " + renamed->ServiceRef()), 0)
        << actions.join(" | ").toStdString();

    // A double click on the position shows that satellite's services.
    const int row = rowOf(list, "Epsilon HD");
    ASSERT_GE(row, 0);
    clickRow(list, row, Qt::LeftButton, 1);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cellCentre(list, row, 1));
    EXPECT_EQ(pane->bbSatellites->Caption(), "Hotbird 13.0E");
    EXPECT_EQ(shown(), QStringList{"Epsilon HD"});

    // A heading click sorts; with Option it clears the sort.
    pane->SetSatelliteButton(L::kAllSatellites());
    pane->UpdateAllServicesListbox();
    ASSERT_TRUE(waitForFill());
    QHeaderView* heading = list->header();
    const QPoint nameHeading(heading->sectionViewportPosition(0) + 10, heading->height() / 2);
    QTest::mouseClick(heading->viewport(), Qt::LeftButton, {}, nameHeading);
    EXPECT_EQ(list->SortedColumn(), 0);
    QStringList sorted = rows(list);
    QStringList expected = sorted;
    std::sort(expected.begin(), expected.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(sorted, expected);
    option = true;
    QTest::mouseClick(heading->viewport(), Qt::LeftButton, {}, nameHeading);
    option = false;
    EXPECT_EQ(list->SortedColumn(), -1);

    // A dropped file: "lamedb" is read, another name is refused with a message.
    const QString other = tmp.filePath("notes.txt");
    writeTestFile(other, "x");
    QMimeData wrong;
    wrong.setUrls({QUrl::fromLocalFile(other)});
    dropOn(list, &wrong, 0);
    EXPECT_EQ(sheets.last(), L::kDropLamedbOnly());
    const QString lamedb = tmp.filePath("drop/lamedb");
    writeTestFile(lamedb, QByteArray(ChannelViews::kLamedb).replace("Zeta", "Zeta dropped"));
    QMimeData right;
    right.setUrls({QUrl::fromLocalFile(lamedb)});
    answerYes = true; // the renamed service may be replaced
    dropOn(list, &right, 0);
    EXPECT_TRUE(waitFor([this] { return rows(pane->lbAllServices).contains("Zeta dropped"); }));
}

// The bouquet list: keys, contextual click, rename in place, channels dropped on a bouquet,
// and copy and paste of whole bouquets; the TV/radio switch swallows a click on its pressed half.
TEST_F(EditorListInput, BouquetList) {
    const auto b = tvBouquet({{"Alpha", refOf("Alpha")}});
    auto second =
        bouquetEntry("Second", "1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.second.tv\" ORDER BY bouquet");
    Dreambox::state().UserTvBouquet << second;
    pane->PutUserTvBouquetsInListbox();
    DropOnRowListbox* list = pane->lbUserBouquet;
    ASSERT_EQ(list->ListCount(), 2);
    ASSERT_TRUE(focusOn(list));
    clickRow(list, 0);
    EXPECT_EQ(rows(pane->lbUserChannels), QStringList{"Alpha"});

    for (const auto& [key, action] :
         QList<std::pair<Qt::Key, QString>>{{Qt::Key_X, "menu at top 1"}, {Qt::Key_A, "open wAudioTracks"}}) {
        actions.clear();
        QTest::keyClick(list, key);
        EXPECT_EQ(actions, QStringList{action});
    }
    actions.clear();
    clickRow(list, 1, Qt::RightButton);
    EXPECT_EQ(list->ListIndex(), 1);
    EXPECT_EQ(actions, QStringList{"menu at top 0"});

    answerYes = false;
    QTest::keyClick(list, Qt::Key_Backspace);
    EXPECT_EQ(questions.size(), 1) << "removing asks first";
    EXPECT_EQ(list->ListCount(), 2);

    QTest::keyClick(list, Qt::Key_R, Qt::ControlModifier);
    typeIntoCell(list, QStringLiteral("Renamed"));
    EXPECT_EQ(second->Name, "Renamed");
    EXPECT_TRUE(pane->HasChanged);

    // Channels dragged from the all-channels list onto the first bouquet join it.
    auto drag = channelDrag({{"Delta", refOf("Delta")}, {"Zeta", refOf("Zeta")}});
    dropOn(list, drag.get(), 0);
    QStringList names;
    for (const auto& e : b->Channels)
        names << e->Name;
    EXPECT_EQ(names, (QStringList{"Alpha", "Delta", "Zeta"}));

    // Copy and paste of a bouquet.
    ASSERT_TRUE(focusOn(list));
    list->setListIndex(0);
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(clip && clip->hasFormat(DragItem::mimeFor(QLatin1String(BouquetCopies::kClipboardType))));
    QTest::keyClick(list, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(list->ListCount(), 3);

    // Radio, then a click on the pressed Radio half changes nothing.
    QTest::mouseClick(pane->rbUserRadio, Qt::LeftButton);
    EXPECT_TRUE(pane->rbUserRadio->Value());
    EXPECT_FALSE(pane->rbUserTv->Value());
    QTest::mouseClick(pane->rbUserRadio, Qt::LeftButton);
    EXPECT_TRUE(pane->rbUserRadio->Value()) << "a click on the pressed half is swallowed";
    QTest::mouseClick(pane->rbUserTv, Qt::LeftButton);
    EXPECT_TRUE(pane->rbUserTv->Value());
    EXPECT_EQ(list->ListCount(), 3);
}

// The bouquet channels list: its keys, cut and paste, a drop from the all-channels list, the
// double click and Return that find the channel there, and a marker by its key.
TEST_F(EditorListInput, BouquetChannelsList) {
    Dreambox::state().BoxOS = QStringLiteral("enigma2");
    const auto b = tvBouquet({{"Alpha", refOf("Alpha")},
                              {"Marker", "1:64:1:0:0:0:0:0:0:0::Marker"},
                              {"Delta", refOf("Delta")},
                              {"Zeta", refOf("Zeta")}});
    DropOnRowListbox* list = pane->lbUserChannels;
    ASSERT_TRUE(focusOn(list));
    clickRow(list, 2);
    for (const auto& [key, action] : QList<std::pair<Qt::Key, QString>>{{Qt::Key_V, "stream Delta"},
                                                                        {Qt::Key_Q, "stop"},
                                                                        {Qt::Key_E, "epg Delta"},
                                                                        {Qt::Key_X, "menu at top 1"}}) {
        actions.clear();
        QTest::keyClick(list, key);
        EXPECT_EQ(firstAction(action), 0)
            << action.toStdString() << ": " << actions.join(" | ").toStdString();
    }
    // Left goes to the marker above.
    QTest::keyClick(list, Qt::Key_Left);
    EXPECT_EQ(list->ListIndex(), 1);

    // Return and the double click find the channel in the all-channels list.
    clickRow(list, 3);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(pane->lbAllServices->Cell(pane->lbAllServices->ListIndex(), 0), "Zeta");
    clickRow(list, 0);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cellCentre(list, 0));
    EXPECT_EQ(pane->lbAllServices->Cell(pane->lbAllServices->ListIndex(), 0), "Alpha");

    // Cut takes the row out, Paste puts it back below the selected row.
    ASSERT_TRUE(focusOn(list));
    clickRow(list, 0);
    QTest::keyClick(list, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(rows(list), (QStringList{"Marker", "Delta", "Zeta"}));
    clickRow(list, 2);
    QTest::keyClick(list, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(rows(list), (QStringList{"Marker", "Delta", "Zeta", "Alpha"}));

    // Backspace removes the selected rows.
    clickRow(list, 1);
    QTest::keyClick(list, Qt::Key_Backspace);
    EXPECT_EQ(rows(list), (QStringList{"Marker", "Zeta", "Alpha"}));
    EXPECT_EQ(b->Channels.size(), 3);

    // A drop from the all-channels list inserts copies at the row under the pointer.
    auto drag = channelDrag({{"Gamma Data", refOf("Gamma Data")}});
    dropOn(list, drag.get(), 1);
    EXPECT_TRUE(rows(list).contains("Gamma Data")) << rows(list).join(", ").toStdString();
    EXPECT_EQ(b->Channels.size(), 4);

    // "m" asks for a marker's name and inserts it.
    textAnswers << QStringLiteral("News");
    clickRow(list, 0);
    QTest::keyClick(list, Qt::Key_M);
    EXPECT_TRUE(rows(list).contains("News"));
    EXPECT_TRUE(pane->HasChanged);
}

// The alternatives list: with no row selected it swallows keys but Tab; its keys and double click
// act on the selected row; Backspace removes a service, the last one the entry.
TEST_F(EditorListInput, AlternativesList) {
    Dreambox::state().BoxOS = QStringLiteral("enigma2");
    tvBouquet({{"Alpha", refOf("Alpha")}, {"Delta", refOf("Delta")}});
    Listbox* channels = pane->lbUserChannels;
    ASSERT_TRUE(focusOn(channels));
    clickRow(channels, 0);
    QTest::mouseClick(pane->bbAlternatives, Qt::LeftButton);
    DropOnRowListbox* list = pane->lbAlternatives;
    ASSERT_TRUE(waitUntil([list] { return list->isVisible(); })) << "the button opens the panel";
    auto drag = channelDrag({{"Zeta", refOf("Zeta")}});
    dropOn(list, drag.get(), -1);
    ASSERT_TRUE(pane->CurrentAlternatives);
    ASSERT_EQ(list->ListCount(), 2);

    ASSERT_TRUE(focusOn(list));
    list->setListIndex(-1);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->ListIndex(), -1) << "no row: keys are swallowed";
    QTest::keyClick(list, Qt::Key_Tab);
    EXPECT_FALSE(list->hasFocus()) << "Tab moves on";

    ASSERT_TRUE(focusOn(list));
    clickRow(list, 1);
    for (const auto& [key, action] :
         QList<std::pair<Qt::Key, QString>>{{Qt::Key_E, "epg Zeta"}, {Qt::Key_V, "stream Zeta"}}) {
        actions.clear();
        QTest::keyClick(list, key);
        EXPECT_EQ(firstAction(action), 0)
            << action.toStdString() << ": " << actions.join(" | ").toStdString();
    }
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cellCentre(list, 1));
    EXPECT_EQ(pane->lbAllServices->Cell(pane->lbAllServices->ListIndex(), 0), "Zeta");

    ASSERT_TRUE(focusOn(list));
    clickRow(list, 1);
    QTest::keyClick(list, Qt::Key_Backspace);
    EXPECT_EQ(pane->CurrentAlternatives->sRefs, QStringList{refOf("Alpha")});
    ASSERT_TRUE(focusOn(list));
    clickRow(list, 0);
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_FALSE(pane->CurrentAlternatives) << "the last service gone, the entry goes";
    EXPECT_EQ(Dreambox::state().UserTvBouquet.first()->Channels.first()->Service, refOf("Alpha"));
}

// The search row: typing filters, Escape empties, Return goes to the list, the clear button
// empties; the type buttons and the satellite label's link.
TEST_F(EditorListInput, SearchAndFilterRow) {
    TextField* field = pane->efSearch;
    ASSERT_TRUE(focusOn(field));
    QTest::keyClicks(field, "ta");
    EXPECT_EQ(shown(), (QStringList{"Beta Radio", "Gamma Data", "Delta", "Zeta"}));
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_TRUE(field->Text().isEmpty());
    EXPECT_EQ(shown().size(), 6);
    QTest::keyClicks(field, "zeta");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(pane->lbAllServices->hasFocus()) << "Return goes on to the list";
    EXPECT_EQ(shown(), QStringList{"Zeta"});
    QTest::mouseClick(pane->cClearSearchField, Qt::LeftButton, {}, pane->cClearSearchField->rect().center());
    EXPECT_TRUE(field->Text().isEmpty());
    EXPECT_EQ(shown().size(), 6);

    // Radio alone, then All again.
    QTest::mouseClick(pane->bbChannelType(2), Qt::LeftButton);
    EXPECT_TRUE(typeButtons(false, false, true, false));
    EXPECT_EQ(shown(), QStringList{"Beta Radio"});
    QTest::mouseClick(pane->bbChannelType(3), Qt::LeftButton);
    EXPECT_TRUE(typeButtons(false, false, false, true));
    QTest::mouseClick(pane->bbChannelType(3), Qt::LeftButton);
    EXPECT_TRUE(typeButtons(false, false, false, true)) << "All stays pressed";

    // With a satellite chosen, the label turns into a link that clears it.
    pane->SetSatelliteButton(QStringLiteral("Hotbird 13.0E"));
    pane->UpdateAllServicesListbox();
    EXPECT_EQ(shown(), QStringList{"Epsilon HD"});
    Label* label = pane->lSatellite;
    QEnterEvent enter(QPointF(2, 2), label->mapToGlobal(QPointF(2, 2)), label->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(label, &enter);
    EXPECT_EQ(label->text(), L::kAll());
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(pane->bbSatellites->Caption(), L::kAllSatellites());
    EXPECT_EQ(shown().size(), 6);
}

} // namespace
