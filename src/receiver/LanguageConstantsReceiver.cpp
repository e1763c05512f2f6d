/*
 * Picks the text by asking Dreambox on each call, so a change of receiver shows at the next call.
 */
#include "receiver/LanguageConstantsReceiver.h"

#include "core/LanguageConstants.h"
#include "receiver/Dreambox.h"

namespace LanguageConstants {

QString kSaveLamedbOrServicesOnly() {
    if (Dreambox::isEnigma1())
        return kSaveServicesOnly();
    if (Dreambox::isEnigma2())
        return kSaveLamedbOnly();
    return QString();
}

} // namespace LanguageConstants
