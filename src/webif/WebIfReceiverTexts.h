#pragma once
// Receiver names and titles as the web pages show them: decoded once, before a page escapes them.
#include "receiver/EpgClass.h"

#include <QString>

namespace WebIfReceiverTexts {

// The running service's or event's name (CurrentServiceName, CurrentEventName of the receiver
// state). Enigma1 hands them over as its page writes them, character references included; the
// desktop decodes them where it shows them, and so do the web pages, here.
QString running(const QString& text);

// The channel names and titles of a bouquet's guide (Dreambox::getEpgFromBouquet), which
// Enigma1's zap page writes undecoded too: decoded in place, once, where the list is read for
// the web pages. Every other text of such a list arrives decoded.
void decodeBouquetGuide(EpgList& list);

} // namespace WebIfReceiverTexts
