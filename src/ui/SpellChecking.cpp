#include "ui/SpellChecking.h"

#include "core/LanguageConstants.h"
#include "platform/ui/SpellDictionary.h"
#include "platform/ui/TextArea.h"

namespace SpellChecking {

void turnOn(TextArea* area) {
    // The running language is fixed for the run; an empty one is the built-in English.
    const QString language = LanguageConstants::runningLanguage();
    SpellDictionary::setProgramLanguage(language.isEmpty() ? QStringLiteral("en") : language);
    area->setAutomaticallyCheckSpelling(true);
}

} // namespace SpellChecking
