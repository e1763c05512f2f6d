/*
 * Passes Enigma1 texts through Globals::ClearAmp before pages escape them; with any other
 * receiver, texts stay as they are.
 */
#include "webif/WebIfReceiverTexts.h"

#include "core/GlobalsParse.h"
#include "receiver/Dreambox.h"

namespace WebIfReceiverTexts {

QString running(const QString& text) {
    return Dreambox::isEnigma1() ? Globals::ClearAmp(text) : text;
}

void decodeBouquetGuide(EpgList& list) {
    if (!Dreambox::isEnigma1())
        return;
    for (const auto& e : list) {
        if (!e)
            continue;
        // Overwrites the entry itself, so a second call on the same list would decode already
        // decoded text.
        e->ServiceName = Globals::ClearAmp(e->ServiceName);
        e->Title = Globals::ClearAmp(e->Title);
    }
}

} // namespace WebIfReceiverTexts
