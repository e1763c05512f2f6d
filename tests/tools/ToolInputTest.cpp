// Receiver tool windows driven as a user drives them: the teletext's web page with its own
// script, the audio tracks window's keys.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTest>

#include <memory>
#include <optional>

#include "support/ReceiverStateTest.h"
#include "support/TestMenuBar.h"
#include "support/ToolsTestUtil.h"
#include "support/Wait.h"
#include "support/WindowMouse.h"

#include "platform/ui/MenuCommands.h"
#include "receiver/ReceiverQueue.h"
#include "tools/ReceiverListWindow.h"
#include "tools/TeletextWebView.h"
#include "tools/wTeletext.h"
#include "ui/CaptionButtons.h"
#include "ui/DropOnRowListbox.h"
#include "ui/wFindInListBox.h"

namespace {

using ToolInputTest = ReceiverStateTest;

// What a script of the page answers.
QVariant evaluate(TeletextWebView* page, const QString& script) {
    auto result = std::make_shared<std::optional<QVariant>>();
    page->runScript(script, [result](const QVariant& v) { *result = v; });
    EXPECT_TRUE(waitUntil([&] { return result->has_value(); }));
    return result->value_or(QVariant());
}

QString bodyText(TeletextWebView* page) {
    return evaluate(page, QStringLiteral("document.body ? document.body.innerText : ''")).toString();
}

// Command lines of every running process that names the program's web engine.
QStringList webEngineCommandLines() {
    QStringList out;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile f(QStringLiteral("/proc/") + pid + QStringLiteral("/cmdline"));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString line = QString::fromUtf8(f.readAll()).replace(QChar(0), QLatin1Char(' '));
        if (line.contains(QLatin1String("QtWebEngineProcess")))
            out << line;
    }
    return out;
}

int httpRequestsTo(const FakeBox& box, const QString& path) {
    return int(box.httpPaths().filter(path).size());
}

} // namespace

// The teletext page runs in a web view: its own script reaches the next page, the login goes
// with every page and never into an address or a command line; the Edit menu and Escape work.
TEST_F(ToolInputTest, TeletextRunsThePagesScriptWithTheReceiversLogin) {
    FakeBox::Options o;
    o.generation = FakeBox::Generation::Enigma1;
    o.password = QStringLiteral("tele-secret");
    FakeBox receiver(o);
    ASSERT_TRUE(receiver.started()) << receiver.errorString().toStdString();
    aimAtFakeBox(receiver, QStringLiteral("Kitchen"), QStringLiteral("enigma1"));
    TestMenuBar menus;
    QPointer<wTeletext> t = wTeletext::instance();
    t->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(t));
    ASSERT_TRUE(waitUntil([&] { return t->loaded(); }));
    TeletextWebView* page = t->view();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitUntil([&] { return bodyText(page).contains("P100"); }));
    EXPECT_TRUE(bodyText(page).contains("Anzeige & Service <Seite 888>"));
    EXPECT_TRUE(t->address().userInfo().isEmpty());
    EXPECT_EQ(t->address().toString(),
              QStringLiteral("http://127.0.0.1:%1/teletext").arg(receiver.httpPort()));

    // The view takes input once its page has been drawn a few times.
    evaluate(page, QStringLiteral(
                       "window.framesDrawn = 0;"
                       "(function count() { if (++window.framesDrawn < 3) requestAnimationFrame(count); })();"
                       "true"));
    ASSERT_TRUE(waitUntil([&] { return evaluate(page, QStringLiteral("window.framesDrawn")).toInt() >= 3; }));

    // The page's own field and button (its script) lead to page 200.
    evaluate(page, QStringLiteral("document.getElementById('pageNumber').value = '200'; true"));
    const QVariantList box = evaluate(page, QStringLiteral("(function(){var r=document.getElementById('go')"
                                                           ".getBoundingClientRect();"
                                                           "return [r.x, r.y, r.width, r.height];})()"))
                                 .toList();
    ASSERT_EQ(box.size(), 4);
    const QRect go(int(box[0].toDouble()), int(box[1].toDouble()), int(box[2].toDouble()),
                   int(box[3].toDouble()));
    ASSERT_FALSE(go.isEmpty());
    QWidget* surface = t->HTMLViewer1->focusProxy();
    ASSERT_NE(surface, nullptr);
    QTest::mouseClick(surface, Qt::LeftButton, {}, go.center());
    ASSERT_TRUE(waitUntil([&] { return bodyText(page).contains("P200"); }));
    EXPECT_GE(httpRequestsTo(receiver, "/teletext?page=200"), 1);
    EXPECT_TRUE(QUrl(evaluate(page, QStringLiteral("location.href")).toString()).userInfo().isEmpty());
    for (const QString& line : webEngineCommandLines())
        EXPECT_FALSE(line.contains("tele-secret")) << line.toStdString();

    // Select All of the Edit menu acts on the page.
    t->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(t));
    surface->setFocus();
    QTest::keyClick(surface, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(waitUntil([&] {
        return evaluate(page, QStringLiteral("window.getSelection().toString()")).toString().contains("Football");
    }));

    // Escape presses Close.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : t.data(), Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return t.isNull(); }));
}

// The audio tracks window by its keys: the arrows switch the track, Find searches its list,
// Return, Escape and Close end it.
TEST_F(ToolInputTest, AudioTracksWindowKeys) {
    FakeBox box;
    ASSERT_TRUE(box.started());
    aimAtFakeBox(box, QStringLiteral("Emulated"), QStringLiteral("enigma2"));
    TestMenuBar menus;
    const auto open = [] {
        QPointer<wAudioTracks> w = wAudioTracks::instance();
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        EXPECT_TRUE(waitUntil([&] { return w->loaded(); }));
        w->lbAudioTracks()->setFocus();
        EXPECT_TRUE(waitUntil([&] { return w->lbAudioTracks()->hasFocus(); }));
        return w;
    };
    QPointer<wAudioTracks> w = open();
    DropOnRowListbox* list = w->lbAudioTracks();
    ASSERT_GE(list->ListCount(), 2);
    ASSERT_EQ(list->ListIndex(), 0);
    QTest::keyClick(list, Qt::Key_Down);
    ASSERT_TRUE(ReceiverQueue::waitForIdle());
    ASSERT_EQ(httpRequestsTo(box, "/web/selectaudiotrack"), 1);
    EXPECT_TRUE(box.httpPaths().filter("/web/selectaudiotrack").first().endsWith("id=1"));

    // Find opens the list's find bar; closing it leaves the window.
    QTest::keyClick(list, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(
        waitUntil([] { return wFindInListBox::exists() && wFindInListBox::instance()->isVisible(); }));
    wFindInListBox::instance()->close();
    ASSERT_TRUE(w);

    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        if (!w)
            w = open();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        w->lbAudioTracks()->setFocus();
        QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_TRUE(waitUntil([&] { return w.isNull(); })) << int(key);
    }
    w = open();
    QTest::keyClick(w->lbAudioTracks(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(waitUntil([&] { return w.isNull(); }));
    EXPECT_EQ(httpRequestsTo(box, "/web/selectaudiotrack"), 1) << "closing switches nothing";
}
