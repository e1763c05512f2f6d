#pragma once
#include <QImage>
#include <QString>

// Picon files: channel logos named after service references. The two that need the channel
// database (PiconFileToServiceName, showPicon) are in channels/GlobalsChannels.h.
namespace Globals {

// The file names of a service reference's picon.
// Lookup name: before the first "::" plus ":", every ":" as "_", last character dropped,
// ".png" (letter case kept).
QString PiconLookupName(const QString& serviceReference);
// Receiver name: the lookup name in upper case.
QString PiconReceiverName(const QString& serviceReference);
// Stored name: before the first "::", one trailing ":" dropped, upper case, ":" as "_",
// ".png". The one name every picon is written, sent and looked up under (lookups ignore
// case); empty for a reference whose name would hold "/" or ".." (stream addresses).
QString PiconStoredName(const QString& serviceReference);

// The picon folder of the chosen picon source (preference control "rbPicons"), or empty.
QString getPiconFolder();
// The picon file of the reference (stored name) in folder (getPiconFolder when empty), found
// without regard to letter case; empty when missing unless allowMissing, and always for a
// reference without a stored name.
QString getPiconFile(const QString& serviceReference, const QString& folder, bool allowMissing);
// The stored-name file inside folder (need not exist).
QString PiconFileFromServiceReverence(const QString& serviceReference, const QString& folder);
QString PiconFileToServiceReference(const QString& file);
// The picon with its transparency, or a null image. With no folder and "Use box picons"
// chosen, it is fetched from the current receiver.
QImage getPicon(const QString& serviceReference, const QString& folder);
// The picture of a file, with its transparency, read through the name the disk spells (also one
// that is not UTF-8); a null image when it cannot be read.
QImage OpenPictureWithAlpha(const QString& file);
// Whether the picon source is the receiver's own picons (reads the preference: GUI thread).
bool PiconsFromReceiver();
// The current receiver's own picon of the reference, fetched without reading any preference
// (for the receiver work queue); a null image when it has none.
QImage getReceiverPicon(const QString& serviceReference);
// Makes the current receiver's picon path end in "/".
void CheckBoxPiconPath();

} // namespace Globals
