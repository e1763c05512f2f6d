#pragma once
#include <functional>

class QObject;

namespace EpgLoads {

// Loads the receiver's TV and radio user bouquets that are still empty on the work queue, then
// calls next on the GUI thread (at once when both are loaded); nothing when context is gone by
// then. tvTwice asks once more for a TV list that is still empty.
void userBouquetsThen(QObject* context, std::function<void()> next, bool tvTwice = false);

} // namespace EpgLoads
