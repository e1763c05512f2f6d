#pragma once
#include <QCursor>
#include <optional>

// The program's own mouse cursors, found by resource ID and kept once found. While one is
// not available its accessor gives the standard arrow and asks again on the next call.
QCursor CrosshairCursor();  // 168
QCursor ArrowPlusCursor();  // 169
QCursor iBeamCursorWhite(); // 170, a white I-beam for dark text areas
QCursor LeftRightCursor();  // 171
QCursor SlashCursor();      // 172, lower left to upper right
QCursor BackSlashCursor();  // 173, upper left to lower right
QCursor TopButtomCursor();  // 174

namespace BundleResources {
// The cursor resource with that ID; none when there is no such cursor (or its picture
// is missing from the bundle). Cursors and scripts have separate IDs.
std::optional<QCursor> resourceCursor(int id);
// A cursor by ID, kept once found (what the accessors call).
QCursor cursor(int id);
} // namespace BundleResources
