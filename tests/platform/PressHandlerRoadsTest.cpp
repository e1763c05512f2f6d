// The program's own windows, pressed and typed at as a user does: a press whose handler runs the
// window's own menu, a key whose handler asks the window's own question. While that loop runs the
// window is closed by its own close (the road a tab switch, a settings load or the quit takes; no
// click or key of the user reaches the program then, the menu or the question has them). The
// window stays until the handler has returned, and goes then. Under AddressSanitizer
// (scripts/test --sanitize address) a use after free ends the run.
#include "bouquets/wEditFile.h"
#include "bouquets/wServiceEdit.h"
#include "control/wPluginFeed.h"
#include "core/QuarnPrefs.h"
#include "movies/ConvertTestUtil.h"
#include "movies/DownloadSocket.h"
#include "movies/MovieDownloadQueue.h"
#include "movies/wExportMovie.h"
#include "movies/wMovie.h"
#include "movies/wMovieDownloadManager.h"
#include "picons/PiconNames.h"
#include "picons/wPiconEditor.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/TextArea.h"
#include "receiver/Dreambox.h"
#include "support/FakeBox.h"
#include "support/ToolsTestUtil.h"
#include "support/Wait.h"
#include "support/WindowMouse.h"
#include "ui/DropOnRowListbox.h"
#include "ui/wFindInBox.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace pressHandlerRoads {

const QString kAlpha = QStringLiteral("1:0:1:1:1:1:C00000:0:0:0:");

// A press with this button, or (NoButton) this key typed at the control with the focus.
struct Input {
    Qt::MouseButton button;
    Qt::Key key;
};
const Input kLeftPress{Qt::LeftButton, Qt::Key_unknown};
const Input kRightPress{Qt::RightButton, Qt::Key_unknown};
Input typed(Qt::Key key) {
    return {Qt::NoButton, key};
}

struct Opened {
    QWidget* window = nullptr;
    QWidget* control = nullptr; // what is pressed or has the focus
    QPoint at;                  // where it is pressed, in the control
};

// The picon editor over a folder of one picon, its messages failing the test; its menus and
// questions are its own.
Opened piconEditor(const QString& folder) {
    QDir().mkpath(folder);
    QImage picon(100, 60, QImage::Format_ARGB32);
    picon.fill(Qt::blue);
    EXPECT_TRUE(picon.save(folder + "/" + PiconNames::fileName(kAlpha), "PNG"));
    QuarnPrefs::SetPref(QStringLiteral("PiconFolderForEditor"), folder);
    QuarnPrefs::SetPref(QStringLiteral("OtherPiconFolderForEditor"), QString());
    wPiconEditor::Hooks& h = wPiconEditor::hooks();
    h = wPiconEditor::Hooks();
    h.message = [](const QString& m) { ADD_FAILURE() << m.toStdString(); };
    h.optionKey = [] { return false; };
    h.shiftKey = [] { return false; };
    wPiconEditor* e = wPiconEditor::instance();
    e->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(e, kEventWaitMs));
    EXPECT_TRUE(waitUntil([e] { return !e->busy() && e->lbPicons->ListCount() == 1; }));
    return {e, e->lbPicons, {}};
}

QPoint firstRow(Listbox* list) {
    return list->visualRect(list->model()->index(0, 0)).center();
}

struct Road {
    const char* what;
    Input input;
    std::function<Opened(const QString& folder)> open;
    std::function<void(QWidget* window)> close; // the window's own close
};

const Road kRoads[] = {
    {"a right-click on a row of the picon editor's list: its menu", kRightPress,
     [](const QString& folder) {
         Opened o = piconEditor(folder);
         auto* list = static_cast<Listbox*>(o.control);
         return Opened{o.window, list->viewport(), firstRow(list)};
     },
     [](QWidget*) { wPiconEditor::closeIfOpen(); }},
    {"a right-click on the picon editor's picon: its menu", kRightPress,
     [](const QString& folder) {
         Opened o = piconEditor(folder);
         auto* e = static_cast<wPiconEditor*>(o.window);
         return Opened{e, e->cDestinationPicon, QPoint(10, 10)};
     },
     [](QWidget*) { wPiconEditor::closeIfOpen(); }},
    {"Backspace on a selected row of the picon editor's list: its question", typed(Qt::Key_Backspace),
     [](const QString& folder) {
         Opened o = piconEditor(folder);
         static_cast<Listbox*>(o.control)->setListIndex(0);
         return o;
     },
     [](QWidget*) { wPiconEditor::closeIfOpen(); }},
    {"a press on the channel editor's service reference: its menu", kLeftPress,
     [](const QString&) {
         wServiceEdit* w = wServiceEdit::instance();
         EXPECT_TRUE(QTest::qWaitForWindowExposed(w, kEventWaitMs));
         return Opened{w, w->stServiceRef, QPoint(5, 5)};
     },
     [](QWidget*) { wServiceEdit::tool(QStringLiteral("close"), QVariant()); }},
    {"a right-click on the file editor's Get button: its menu", kRightPress,
     [](const QString&) {
         wEditFile* w = wEditFile::instance(nullptr);
         w->show();
         EXPECT_TRUE(QTest::qWaitForWindowExposed(w, kEventWaitMs));
         return Opened{w, w->bbGet, QPoint(5, 5)};
     },
     [](QWidget*) { wEditFile::tool(QStringLiteral("close"), QVariant()); }},
    {"a press on the receiver search's type button: its menu", kLeftPress,
     [](const QString&) {
         wFindInBox* w = wFindInBox::instance();
         w->show();
         EXPECT_TRUE(QTest::qWaitForWindowExposed(w, kEventWaitMs));
         return Opened{w, w->bbSearchTypeFIB, QPoint(5, 5)};
     },
     [](QWidget* window) { window->close(); }},
};

// While the first menu or question the handler runs is up: notes it and closes the window by
// close; at the next look, once the loop has gone on meanwhile (where a deletion the handler did not
// hold would have run), notes whether the window still stands and dismisses the loop with Escape (a
// question's Escape is its No).
class Meanwhile {
public:
    Meanwhile(QPointer<QWidget> window, std::function<void(QWidget*)> close)
        : m_window(std::move(window)), m_close(std::move(close)) {
        m_poll.setInterval(10);
        QObject::connect(&m_poll, &QTimer::timeout, &m_poll, [this] { look(); });
        m_poll.start();
    }
    bool shown = false; // a menu or a question
    bool stoodInTheLoop = false;

private:
    void look() {
        if (m_shown) {
            m_poll.stop();
            stoodInTheLoop = !m_window.isNull();
            QTest::keyClick(m_shown, Qt::Key_Escape);
            return;
        }
        QWidget* loop = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!loop)
            loop = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!loop)
            loop = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!loop)
            return;
        shown = true;
        m_shown = loop;
        if (m_window)
            m_close(m_window);
        if (!m_shown)
            m_poll.stop();
    }
    QPointer<QWidget> m_window;
    std::function<void(QWidget*)> m_close;
    QPointer<QWidget> m_shown;
    QTimer m_poll;
};

class PressHandlerRoads : public ::testing::Test {
protected:
    void TearDown() override {
        // What a failed case left open.
        for (const QPointer<QWidget>& w : opened)
            if (w)
                w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        wPiconEditor::hooks() = wPiconEditor::Hooks();
    }
    // The road's input at the opened window, whose handler's loop the window is closed under.
    void drive(const Road& road, const Opened& o) {
        ASSERT_TRUE(o.window && o.control);
        QPointer<QWidget> window = o.window;
        opened << window;
        Meanwhile meanwhile(window, road.close);

        if (road.input.button == Qt::NoButton) {
            window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window, kEventWaitMs));
            // A window-level handler: the window itself, no control of it, has the keys.
            if (o.control != o.window) {
                o.control->setFocus();
                ASSERT_TRUE(waitUntil([&] { return o.control->hasFocus(); }));
            }
            // Through the window, to the control with the focus, as the window system brings it.
            QTest::keyClick(window->windowHandle(), road.input.key);
        } else {
            const QPoint inWindow = o.control->mapTo(window, o.at);
            WindowMouse::press(o.control, o.at, road.input.button);
            WindowMouse::releaseAfter(window, !window.isNull(), inWindow, road.input.button);
        }
        EXPECT_TRUE(meanwhile.shown) << "no menu or question";
        EXPECT_TRUE(meanwhile.stoodInTheLoop) << "deleted while its own handler ran";
        EXPECT_TRUE(waitUntil([&] { return window.isNull(); })) << "never deleted";
    }

    QTemporaryDir dir;
    QList<QPointer<QWidget>> opened;
};

TEST_F(PressHandlerRoads, AWindowClosedUnderItsOwnMenuOrQuestionGoesOnceTheHandlerHasReturned) {
    ASSERT_TRUE(dir.isValid());
    int n = 0;
    for (const Road& road : kRoads) {
        SCOPED_TRACE(road.what);
        drive(road, road.open(dir.filePath(QStringLiteral("picons%1").arg(n++))));
    }
}

// The plugin feed browser on the emulator's feeds: a right-click on its information, and its X key
// there, run its menu; the key goes on to the text area after the menu.
TEST_F(PressHandlerRoads, TheFeedBrowserClosedUnderItsOwnMenuGoesOnceTheHandlerHasReturned) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    const Dreambox::State before = Dreambox::state();
    const auto restore = qScopeGuard([&] { Dreambox::state() = before; });
    aimAtFakeBox(box, "Test box", "enigma2");
    const auto savedMessage = wPluginFeed::showMessage();
    const auto restoreMessage = qScopeGuard([&] { wPluginFeed::showMessage() = savedMessage; });
    wPluginFeed::showMessage() = [](const QString& message, const QString&, QWidget*) {
        ADD_FAILURE() << message.toStdString();
    };
    auto openFeeds = [](const QString&) {
        wPluginFeed* feed = wPluginFeed::open(nullptr, {}, nullptr, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(feed, kEventWaitMs));
        EXPECT_TRUE(waitUntil([feed] { return feed->feedsRead(); }));
        return Opened{feed, feed->taInfoFeed, QPoint(5, 5)};
    };
    auto closeFeeds = [](QWidget* window) { window->close(); };
    const Road roads[] = {
        {"a right-click on the feed information: the browser's menu", kRightPress, openFeeds, closeFeeds},
        {"X typed in the feed information: the browser's menu", typed(Qt::Key_X), openFeeds, closeFeeds},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.what);
        drive(road, road.open(QString()));
    }
}

// Handlers of the windows themselves, whose keys no control of theirs takes: the key's question or
// dialog, and the window closed under it. The key stops there: nothing runs on for the window.
TEST_F(PressHandlerRoads, AWindowClosedUnderItsOwnKeysDialogGoesOnceTheKeyIsDone) {
    wMovie pane;
    auto* finished = new DownloadSocket(pane.downloadQueue());
    finished->myFile = dir.filePath(QStringLiteral("done.ts"));
    finished->Successfull = true;
    finished->StatusText = QStringLiteral("Download Complete...");
    pane.myDownloadSockets().append(finished);
    auto closeWindow = [](QWidget* window) { window->close(); };
    const Road roads[] = {
        {"c in the download manager: its clean-up question", typed(Qt::Key_C),
         [&pane](const QString&) {
             auto* w = new wMovieDownloadManager(&pane);
             w->show();
             EXPECT_TRUE(QTest::qWaitForWindowExposed(w, kEventWaitMs));
             return Opened{w, w, {}};
         },
         closeWindow},
        {"Return in the export dialog: Export, and its save dialog", typed(Qt::Key_Return),
         [](const QString&) {
             auto* w = new wExportMovie;
             w->setAttribute(Qt::WA_DeleteOnClose);
             w->show();
             EXPECT_TRUE(QTest::qWaitForWindowExposed(w, kEventWaitMs));
             w->CheckMovieFile(ConvertTestUtil::sampleTs());
             EXPECT_TRUE(waitUntil([w] { return !w->probing() && w->pbExport->isEnabled(); }));
             if (QWidget* f = w->focusWidget())
                 f->clearFocus();
             w->setFocus();
             return Opened{w, w, {}};
         },
         closeWindow},
    };
    if (!ConvertTestUtil::ffmpegAvailable())
        GTEST_SKIP() << "ffmpeg is not installed";
    for (const Road& road : roads) {
        SCOPED_TRACE(road.what);
        drive(road, road.open(QString()));
    }
    EXPECT_EQ(pane.myDownloadSockets().size(), 1) << "cleaned up for a window closed under its question";
}

} // namespace pressHandlerRoads
