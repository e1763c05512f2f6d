// A request to the web server while the user holds a drag: no click can switch tabs then, so the
// request leaves the tab and the web interface's page as they are, the window the drag started in
// stays open, and the drop lands where the user lets go. A drag runs the window system's own loop,
// which only a real display has (offscreen a drag ends at once): the part that drags runs on a
// display of its own with openbox, the mouse driven as the X server drives a user's.
#include "MainWindowWebServer.h"

#include "bouquets/wBouquets.h"
#include "channels/ServiceModul.h"
#include "picons/PiconNames.h"
#include "support/OneServiceLamedb.h"

#include "core/QuarnPrefs.h"
#include "mainwindow/wMain.h"
#include "picons/wPiconEditor.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DragItem.h"
#include "platform/ui/Drags.h"
#include "platform/ui/Listbox.h"
#include "platform/ui/TabPanel.h"
#include "support/DragCounts.h"
#include "support/SystemMouse.h"
#include "support/WindowManagerDisplay.h"
#include "ui/DropOnRowListbox.h"

#include <QDir>
#include <QDropEvent>
#include <QImage>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace requestDuringDrag {

// The service of kOneServiceLamedb.
const QString kAlpha = QStringLiteral("1:0:1:1:1:1:C00000:0:0:0:");

class RequestDuringDragOnDisplay : public MainWindowWebServerTest {
protected:
    void SetUp() override {
        if (elsewhere())
            return; // only in the run on the display
        ASSERT_EQ(mouse.missing(), QString());
        ASSERT_EQ(keyboard.missing(), QString());
        MainWindowWebServerTest::SetUp();
        wMain::setToolWindow(QStringLiteral("wPiconEditor"), [](const QString& action, const QVariant&) {
            if (action == QLatin1String("close"))
                wPiconEditor::closeIfOpen();
            return true;
        });
        resetMainWindow();
        ServiceModul::reset();
        // The bouquet editor on its tab, for its picon drag.
        wMain::setPaneFactory(wMain::Bouquets, [](QWidget* page) -> MainPane* { return new wBouquets(page); });
        ASSERT_NO_FATAL_FAILURE(openMainWindow());
        const QRect place(20, 40, 800, 600);
        main->setGeometry(place);
        // Where the window manager has put it, as the program sees it.
        ASSERT_TRUE(waitUntil([&] {
            QGuiApplication::sync();
            return main->geometry() == place;
        }));
        ASSERT_NO_FATAL_FAILURE(startServer());
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override {
        if (elsewhere())
            return;
        stopServer();
        wPiconEditor::closeIfOpen();
        wPiconEditor::hooks() = wPiconEditor::Hooks();
        wBouquets::hooks() = wBouquets::Hooks();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        closeMainWindow();
        ServiceModul::reset();
        MainWindowWebServerTest::TearDown();
    }

    static bool elsewhere() { return !WindowManagerDisplay::onDisplay(); }

    void leave(int tab, int page) {
        main->wPreferences1()->setSubTab(page);
        main->ToolsPanel->setValue(tab);
    }
    int tab() const { return main->ToolsPanel->Value(); }
    int prefsPage() const { return main->wPreferences1()->subTab(); }

    // A drop target on the Movies pane (shown) that takes what accepts.
    Canvas* dropTarget(const std::function<void(Canvas*)>& accepts) {
        auto* target = new Canvas(main->wMovie1());
        target->setGeometry(20, 300, 200, 120);
        accepts(target);
        target->show();
        return target;
    }

    // Presses at from (screen), moves on past the drag distance, and once the drag runs calls
    // during, then moves over to and lets go there once the target has seen the drag. True
    // where a drag ran and ended.
    bool dragWith(QPoint from, QPoint to, const DropRecorder& target, const std::function<void()>& during) {
        bool ran = false, released = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (ran || !Drags::running())
                return;
            ran = true;
            poll.stop();
            during();
            const int before = target.moves;
            mouse.moveTo(to + QPoint(-3, -3));
            mouse.moveTo(to);
            EXPECT_TRUE(waitUntil([&] { return target.moves > before; })) << "the drag never came over the target";
            const int dropsBefore = target.drops;
            mouse.release(to);
            released = true;
            // A drag that ends nowhere would hold the run: Escape ends it.
            if (!waitUntil([&] { return target.drops > dropsBefore; })) {
                ADD_FAILURE() << "nothing dropped where the button was let go";
                keyboard.press(SystemKeyboard::kEscape);
            }
        });
        poll.start();
        mouse.press(from);
        // Step by step, each move taken before the next: a list starts its drag at the second
        // move, and moves that come in together reach it as one.
        const PointerMoves moves;
        for (int step = 1; step <= 5 && !Drags::running(); ++step) {
            const int before = moves.count;
            mouse.moveTo(from + QPoint(6 * step, 4 * step));
            waitUntil([&] { return moves.count > before || Drags::running() || ran; });
        }
        const bool ended = waitUntil([&] { return released && !Drags::running(); });
        if (!released)
            mouse.release(to);
        return ran && ended;
    }

    // The picon editor at the side of the main window, with a picon in its folder and a source
    // picture.
    wPiconEditor* pictureEditor() {
        const QString folder = dir.filePath("picons");
        EXPECT_TRUE(QDir().mkpath(folder));
        QImage picon(100, 60, QImage::Format_ARGB32);
        picon.fill(Qt::blue);
        EXPECT_TRUE(picon.save(folder + "/" + PiconNames::fileName(kAlpha), "PNG"));
        QuarnPrefs::SetPref(QStringLiteral("PiconFolderForEditor"), folder);
        QuarnPrefs::SetPref(QStringLiteral("OtherPiconFolderForEditor"), QString());
        QImage source(40, 20, QImage::Format_ARGB32);
        source.fill(Qt::red);
        const QString sourceFile = dir.filePath("source.png");
        EXPECT_TRUE(source.save(sourceFile, "PNG"));
        wPiconEditor::hooks().message = [](const QString& m) { ADD_FAILURE() << m.toStdString(); };
        wPiconEditor* e = wPiconEditor::instance();
        e->move(860, 40);
        e->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(e, kEventWaitMs));
        EXPECT_TRUE(waitUntil([e] { return !e->busy() && e->lbPicons->ListCount() == 1; }));
        e->OpenSourcePicon(sourceFile);
        EXPECT_EQ(e->SourceFile, sourceFile);
        return e;
    }

    static QPoint centreOf(QWidget* w) { return w->mapToGlobal(w->rect().center()); }

    QByteArray answer;
    SystemMouse mouse;
    SystemKeyboard keyboard;
    QTemporaryDir dir;
};

// Rows dragged to another place in a list of the main window: the request changes nothing, and
// the rows land where the button is let go.
TEST_F(RequestDuringDragOnDisplay, ARowDragOfAListKeepsTheTab) {
    if (elsewhere())
        return;
    auto* list = new Listbox(main->wMovie1());
    list->setColumnCount(1);
    for (const char* row : {"One", "Two", "Three", "Four"})
        list->AddRow(QStringList{row});
    list->setEnableDragReorder(true);
    list->setGeometry(20, 20, 300, 200);
    list->show();
    leave(wMain::Movies, 2);
    const DropRecorder target(list->viewport());
    auto rowPoint = [&](int row) {
        return list->viewport()->mapToGlobal(list->visualRect(list->model()->index(row, 0)).center());
    };
    const QPoint below = rowPoint(3) + QPoint(0, list->visualRect(list->model()->index(3, 0)).height() / 2 - 1);

    ASSERT_TRUE(dragWith(rowPoint(0), below, target, [&] { answer = logIn(); }));
    EXPECT_TRUE(body(answer).contains("<h1>Welcome</h1>"));
    EXPECT_EQ(tab(), wMain::Movies);
    EXPECT_EQ(prefsPage(), 2);
    EXPECT_EQ(target.drops, 1);
    QStringList rows;
    for (int i = 0; i < list->ListCount(); ++i)
        rows << list->Cell(i, 0);
    EXPECT_EQ(rows, QStringList({"Two", "Three", "Four", "One"}));
    // Once it has ended, a request switches again.
    logIn();
    EXPECT_EQ(tab(), wMain::Preferences);
}

// The picon editor's two drags, of its source picture and (Option held) of the files of its picon
// list: the editor stays open under the request, and what it drags is dropped where the user lets
// go.
TEST_F(RequestDuringDragOnDisplay, ThePiconEditorsDragsKeepTheEditorOpen) {
    if (elsewhere())
        return;
    const struct {
        const char* what;
        std::function<QWidget*(wPiconEditor*)> from; // where the press goes
        std::function<void(Canvas*)> accept;
        std::function<bool(const QMimeData*)> isWhatWasDragged;
    } drags[] = {
        {"the source picture", [](wPiconEditor* e) -> QWidget* { return e->cSourcePicon; },
         [](Canvas* c) { c->AcceptRawDataDrop(QStringLiteral("picn")); },
         [](const QMimeData* m) { return DragItem::RawDataAvailable(m, QStringLiteral("picn")); }},
        {"the picon list's files",
         [](wPiconEditor* e) -> QWidget* {
             wPiconEditor::hooks().optionKey = [] { return true; };
             e->lbPicons->setListIndex(0);
             return e->lbPicons->viewport();
         },
         [](Canvas* c) { c->AcceptFileDrop(); },
         [](const QMimeData* m) {
             const QStringList files = DragItem::FolderItems(m);
             return files.size() == 1 && QImage(files.first()).pixelColor(5, 5) == QColor(Qt::blue);
         }},
    };
    for (const auto& d : drags) {
        SCOPED_TRACE(d.what);
        leave(wMain::Movies, 2);
        QPointer<wPiconEditor> editor = pictureEditor();
        ASSERT_TRUE(editor);
        Canvas* target = dropTarget(d.accept);
        const DropRecorder seen(target);
        bool dropped = false;
        QObject::connect(target, &Canvas::DropObject, target,
                         [&](const QMimeData* item, int) { dropped = d.isWhatWasDragged(item); });
        QWidget* from = d.from(editor);

        ASSERT_TRUE(dragWith(centreOf(from), centreOf(target), seen, [&] { answer = logIn(); }));
        EXPECT_TRUE(body(answer).contains("<h1>Welcome</h1>"));
        EXPECT_EQ(tab(), wMain::Movies);
        EXPECT_EQ(prefsPage(), 2);
        EXPECT_TRUE(editor && editor->isVisible());
        EXPECT_TRUE(dropped);

        wPiconEditor::hooks().optionKey = nullptr;
        delete target;
        wPiconEditor::closeIfOpen();
        ASSERT_TRUE(waitUntil([&] { return editor.isNull(); }));
    }
}

// The editor closed by another road while its own drag runs (the Canvas's press handler waits in
// the drag): it stays until the drag has ended and goes then; nothing touches it after it has
// gone (the sanitizer build fails the run on a use after free, also at the end of the program).
TEST_F(RequestDuringDragOnDisplay, AnEditorClosedUnderItsOwnDragGoesOnceTheDragHasEnded) {
    if (elsewhere())
        return;
    leave(wMain::Movies, 2);
    QPointer<wPiconEditor> editor = pictureEditor();
    ASSERT_TRUE(editor);
    Canvas* target = dropTarget([](Canvas* c) { c->AcceptRawDataDrop(QStringLiteral("picn")); });
    const DropRecorder seen(target);
    bool stoodAfterClose = false;
    ASSERT_TRUE(dragWith(centreOf(editor->cSourcePicon), centreOf(target), seen, [&] {
        wPiconEditor::closeIfOpen();
        QTest::qWait(0);
        for (int i = 0; i < 20; ++i)
            QGuiApplication::sync();
        stoodAfterClose = !editor.isNull();
    }));
    EXPECT_TRUE(stoodAfterClose) << "deleted while its drag ran";
    EXPECT_TRUE(waitUntil([&] { return editor.isNull(); })) << "never deleted";
}

// The bouquet editor's picon drag (Option held on a row of all channels, the picon editor open):
// the request keeps the tab, and the row's picon file is dropped where the user lets go.
TEST_F(RequestDuringDragOnDisplay, TheBouquetListsPiconDragKeepsTheTab) {
    if (elsewhere())
        return;
    auto* bouquets = dynamic_cast<wBouquets*>(main->wBouquets1());
    ASSERT_TRUE(bouquets);
    Dreambox::state().BoxOS = "enigma2";
    ASSERT_TRUE(ServiceModul::GetAllServicesFromText(QString::fromLatin1(kOneServiceLamedb), false));
    ASSERT_EQ(ServiceModul::state().myServices.first()->ServiceRef().toUpper(), kAlpha.toUpper());
    leave(wMain::Bouquets, 2);
    bouquets->UpdateAllServicesListbox();
    ASSERT_TRUE(waitUntil([&] { return !bouquets->isFilling() && bouquets->lbAllServices->ListCount() == 1; }));
    QPointer<wPiconEditor> editor = pictureEditor();
    ASSERT_TRUE(editor);
    main->activateWindow();
    bouquets->lbAllServices->setListIndex(0);
    wBouquets::hooks().optionKey = [] { return true; };
    auto* target = new Canvas(main->wBouquets1());
    target->setGeometry(560, 420, 200, 120);
    target->AcceptFileDrop();
    target->show();
    target->raise();
    const DropRecorder seen(target);
    QStringList dropped;
    QObject::connect(target, &Canvas::DropObject, target,
                     [&](const QMimeData* item, int) { dropped = DragItem::FolderItems(item); });
    Listbox* list = bouquets->lbAllServices;
    const QPoint row = list->viewport()->mapToGlobal(list->visualRect(list->model()->index(0, 0)).center());

    ASSERT_TRUE(dragWith(row, centreOf(target), seen, [&] { answer = logIn(); }));
    EXPECT_TRUE(body(answer).contains("<h1>Welcome</h1>"));
    EXPECT_EQ(tab(), wMain::Bouquets);
    EXPECT_EQ(prefsPage(), 2);
    EXPECT_TRUE(editor && editor->isVisible());
    ASSERT_EQ(dropped.size(), 1);
    EXPECT_EQ(QImage(dropped.first()).pixelColor(5, 5), QColor(Qt::blue));
    wBouquets::hooks().optionKey = nullptr;
}

} // namespace requestDuringDrag

TEST(RequestDuringDrag, KeepsTheTabAndTheWindowTheDragStartedIn) {
    RUN_TESTS_ON_A_WINDOW_MANAGER_DISPLAY(QStringLiteral("RequestDuringDragOnDisplay.*"), 4);
}
