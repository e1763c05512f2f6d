// The stream dialog's preset and the request that plays an address on the receiver.
#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include "support/ToolsTestUtil.h"

#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "receiver/Debug.h"
#include "receiver/Dreambox.h"
#include "receiver/InputModule.h"
#include "receiver/ReceiverQueue.h"
#include "support/FakeBox.h"
#include "support/Wait.h"
#include "tools/DebugQuickStream.h"
#include "ui/InputWindow.h"
#include "ui/ccOkCancel.h"

TEST(DebugQuickStream, PresetIsAnHttpClipboardTextOnly) {
    EXPECT_EQ(Debug::QuickStreamDefault("HTTP://Host/a.ts"), "HTTP://Host/a.ts");
    EXPECT_EQ(Debug::QuickStreamDefault("https://host/a.ts"), "http://");
    EXPECT_EQ(Debug::QuickStreamDefault("some text"), "http://");
    EXPECT_EQ(Debug::QuickStreamDefault(""), "http://");
}

TEST(DebugQuickStream, ClipboardAddressIsPlayedByTheReceiver) {
    FakeBox box;
    ASSERT_TRUE(box.started());
    pointAtFakeBox(box);
    Debug::doQuickStream("http://example.invalid:8001/a b.ts");
    const QStringList paths = box.httpPaths().filter("/web/mediaplayerplay");
    ASSERT_EQ(paths.size(), 1);
    EXPECT_TRUE(paths[0].startsWith("/web/mediaplayerplay?file=4097:0:1:0:0:0:0:0:0:0:http%253a"));
    EXPECT_FALSE(paths[0].mid(49).contains(':'));
    Dreambox::reset();
}

// Special > Play Internet Movie asks in the program's input window: an http address on the
// clipboard is offered selected, anything else gives a bare "http://" to type on. Cancel plays
// nothing; a confirmed "http://" is played as it stands.
TEST(DebugQuickStream, TheDialogOffersTheClipboardAddressAndPlaysWhatIsConfirmed) {
    FakeBox box;
    ASSERT_TRUE(box.started());
    pointAtFakeBox(box);
    struct Case {
        QString clipboard, field;
        int selected, cursor;
        bool confirm;
    };
    const QList<Case> cases = {
        {"HTTP://Host:8001/a.ts", "HTTP://Host:8001/a.ts", 21, 21, false},
        {"HTTP://Host:8001/a.ts", "HTTP://Host:8001/a.ts", 21, 21, true},
        {"rtsp://host/a", "http://", 0, 7, true},
    };
    int played = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clipboard.toStdString() + (c.confirm ? " confirmed" : " cancelled"));
        QGuiApplication::clipboard()->setText(c.clipboard);
        bool seen = false;
        QTimer::singleShot(0, [&] {
            QPointer<InputWindow> w = InputWindow::instance();
            seen = true;
            EXPECT_EQ(w->stInputTitle->Text(), "Play Internet Movie:");
            EXPECT_EQ(w->stPromptText->Text(), "Movie URL:");
            EXPECT_EQ(w->width(), 600);
            EXPECT_EQ(w->efInputField->Text(), c.field);
            EXPECT_EQ(w->efInputField->SelLength(), c.selected);
            EXPECT_EQ(w->efInputField->cursorPosition(), c.cursor);
            if (c.confirm)
                w->ccOkCancel1->PushActionButton();
            else
                w->ccOkCancel1->PushCancelButton();
        });
        Debug::QuickStream();
        EXPECT_TRUE(seen);
        if (!c.confirm)
            continue;
        // The requests run in order: one left by a cancel would be counted here.
        ++played;
        ASSERT_TRUE(
            waitUntil([&] { return box.httpPaths().filter("/web/mediaplayerplay").size() >= played; }));
        const QStringList paths = box.httpPaths().filter("/web/mediaplayerplay");
        ASSERT_EQ(paths.size(), played);
        EXPECT_EQ(paths.last(), Debug::QuickStreamRequest(c.field));
    }
    Dreambox::reset();
}
