#pragma once
#include <QString>

// The names that tie a picon file to its service.
namespace PiconNames {

// The picon file name of a service reference (Globals::PiconStoredName); empty when the
// reference gives no safe file name.
QString fileName(const QString& reference);
// A marker entry of a bouquet: the second ":" field is "64".
bool isMarker(const QString& reference);
// At least 8 ":" fields (empty fields count).
bool isReference(const QString& text);
// At least 8 "_" fields: a file name made from a service reference.
bool isReferenceName(const QString& name);
// A file name in its reference form: upper case before the last ".", the suffix kept.
QString referenceForm(const QString& fileName);
// The file name a channel's picon gets when it is saved under the channel's name.
QString channelForm(const QString& channelName);
// Whether the reference has more than 8 ":" fields (the destination's data can be read).
bool hasServiceFields(const QString& reference);

} // namespace PiconNames
