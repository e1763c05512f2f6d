// The picon preview beside the pointer stays while Shift is held or Caps Lock is on, and goes
// at the next key release once neither is down.
#include "picons/wPiconWindows.h"
#include "platform/sys/Keyboard.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPointer>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Shows a preview for each combination of Shift and Caps Lock, sends it a key release and checks
// whether it is still visible. The key states come from two replaceable readers, shiftHeld and
// capsLockReader, so no real keyboard is involved. Each case closes its preview before the next
// one opens.
TEST(PiconPreviewKeys, GoesAtAKeyReleaseOnceNeitherShiftNorCapsLockIsDown) {
    const auto savedReader = Keyboard::capsLockReader();
    // Runs on a failed assertion too. The readers are reset first, because their lambdas refer to
    // the case table, which is already destroyed by then.
    const auto restore = qScopeGuard([&] {
        Keyboard::capsLockReader() = savedReader;
        wPiconPreview::shiftHeld() = nullptr;
        wPiconPreview::closePreview();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    const struct {
        bool shift;
        std::optional<bool> capsLock; // nullopt: the display does not tell
        bool stays;
    } cases[] = {
        {true, false, true},
        {false, true, true},
        {false, false, false},
        {false, std::nullopt, false},
    };
    QImage picon(40, 30, QImage::Format_ARGB32);
    picon.fill(Qt::darkBlue);
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "Shift " << c.shift << ", Caps Lock "
                                          << (c.capsLock ? (*c.capsLock ? "on" : "off") : "not known"));
        wPiconPreview::showPreview(picon, QStringLiteral("Das Erste HD"));
        // Becomes null if the window is deleted, so the check after the release covers both a
        // hidden and a deleted preview.
        QPointer<wPiconPreview> preview = wPiconPreview::current();
        ASSERT_TRUE(preview && preview->isVisible());
        wPiconPreview::shiftHeld() = [&c] { return c.shift; };
        Keyboard::capsLockReader() = [&c] { return c.capsLock; };
        // The event carries no modifier, so the first case can stay only through shiftHeld.
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
        QApplication::sendEvent(preview, &release);
        QCoreApplication::processEvents();
        EXPECT_EQ(preview && preview->isVisible(), c.stays);
        wPiconPreview::closePreview();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
