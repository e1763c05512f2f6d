/*
 * Chooses between two generated text getters at each call, by the application's name in the shared
 * state, ignoring case.
 */
#include "core/GlobalsState.h"
#include "core/LanguageConstants.h"

namespace LanguageConstants {

QString kReallyQuitApplication() {
    const QString& name = Globals::state().App_Name;
    if (name.compare("Veltrano", Qt::CaseInsensitive) == 0)
        return kReallyQuitVeltrano();
    if (name.compare("Maroska", Qt::CaseInsensitive) == 0)
        return kReallyQuitMaroska();
    // An unknown or empty name ends here with a null string, for which isEmpty() is true.
    return QString();
}

} // namespace LanguageConstants
