#pragma once
#include <QString>

class QObject;
#include <functional>
#include <optional>

#include "core/ChannelClass.h"

class DbService;
class QMenu;
class QObject;

// Picking a channel or a bouquet of the current receiver from a pop-up menu, and the
// alternatives entries.
namespace Globals {

// Loads the empty user bouquet lists on the receiver work queue, then runs then on the GUI
// thread (at once when neither is empty). A load dropped by a receiver switch, or with context
// gone, never runs then: the drop closes the load's progress in the info window instead.
// Returns the floating window's number the load took for its texts, 0 where the lists were there
// and then has already run.
int withLoadedUserBouquets(QObject* context, std::function<void()> then);

// The user's choice of a channel menu: nothing when the menu was dismissed.
using ChannelChoice = std::function<void(const std::optional<ChannelClass>& chosen)>;

// The channels of the TV bouquets (radio while Shift is held), one submenu per bouquet.
// Empty bouquet lists are loaded from the receiver first (both, whichever is shown), in the
// receiver work queue; the menu shows once they are in, and done gets the choice. With
// prepare true the lists are loaded and nothing is shown (std::nullopt). Nothing is
// delivered once context is gone or the user switched receivers meanwhile.
void getChannelFromPopupMenu(QObject* context, bool prepare, ChannelChoice done);
// "TV" and "Radio", each with one submenu per bouquet holding its channels.
void GetUserBouquetChannelFromContextMenu(QObject* context, bool prepare, ChannelChoice done);
// "TV" and "Radio" with one item per bouquet (nothing is loaded); returns at once, and done
// gets the choice when the menu has closed.
void GetBouquetFromContextMenu(ChannelChoice done);

// The second field of the reference is "134".
bool isAlternative(const QString& serviceReference);
// The first service of the alternatives bouquet the reference names, read from the
// receiver; empty when it cannot be read.
QString GetFirstServiceRefFromAlternatives(const QString& serviceReference);
// The preference control "Use saved satellites.xml when opening settings".
bool UseSatXml();

// Picons (see receiver/GlobalsPicons.h): the channel name of a picon file's service, and
// telling the picon editor which service is selected, when it is open.
QString PiconFileToServiceName(const QString& file);
void showPicon(const QString& serviceReference, const QString& name, const DbService* service);

} // namespace Globals
