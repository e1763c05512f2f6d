#pragma once
#include <QString>
#include <optional>

#include "core/ChannelClass.h"

class DbService;
class QMenu;

// Picking a channel or a bouquet of the current receiver from a pop-up menu, and the
// alternatives entries.
namespace Globals {

// The channels of the TV bouquets (radio while Shift is held), one submenu per bouquet.
// Empty bouquet lists are loaded from the receiver first (both, whichever is shown). With
// prepare true the lists are loaded and nothing is shown (std::nullopt).
std::optional<ChannelClass> getChannelFromPopupMenu(bool prepare);
// "TV" and "Radio", each with one submenu per bouquet holding its channels.
std::optional<ChannelClass> GetUserBouquetChannelFromContextMenu(bool prepare);
// "TV" and "Radio" with one item per bouquet (nothing is loaded).
std::optional<ChannelClass> GetBouquetFromContextMenu();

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
