// The stream dialog's preset and the request that plays an address on the receiver.
#include <gtest/gtest.h>

#include "support/ToolsTestUtil.h"

#include "receiver/Debug.h"
#include "tools/DebugQuickStream.h"
#include "receiver/Dreambox.h"
#include "receiver/ReceiverQueue.h"
#include "support/FakeBox.h"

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
