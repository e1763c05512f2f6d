#include "core/AppTexts.h"

#include "core/LanguageConstants.h"

namespace {
QString lookup(const char* name, const char* english, const QString& language) {
    return LanguageConstants::lookup(QStringLiteral("App.") + QLatin1String(name), QString::fromUtf8(english),
                                     language);
}
} // namespace

// ---- localized menu texts -------------------------------------------------------------------

#define APP_TEXT(name, english)                                                                              \
    QString AppTexts::name(const QString& language) {                                                             \
        return lookup(#name, english, language);                                                             \
    }
APP_TEXT(kFileMenu, "File")
APP_TEXT(kFileSave, "Save")
APP_TEXT(kCheckForNewVersion, "Check for new version...")
APP_TEXT(kEditMenu, "Edit")
APP_TEXT(kUndo, "Undo")
APP_TEXT(kRedo, "Redo")
APP_TEXT(kTextSizeMenu, "Text Size")
APP_TEXT(kTextSizeBigger, "Bigger")
APP_TEXT(kTextsizeSmaller, "Smaller")
APP_TEXT(kTextSizeDefault, "Default Size")
APP_TEXT(kCut, "Cut")
APP_TEXT(kEditClear, "&Delete")
APP_TEXT(kSelectAll, "Select All")
APP_TEXT(kRename, "Rename")
APP_TEXT(kFind, "Find...")
APP_TEXT(kFindNext, "Find Next")
APP_TEXT(kToolMenu, "Tools")
APP_TEXT(kKeyboardEmulation, "Keyboard Emulation...")
APP_TEXT(kMoviesMenu, "Movies...")
APP_TEXT(kMovieDownloadManager, "Movie Download Manager...")
APP_TEXT(kSpecialMenu, "Special")
APP_TEXT(kTimeshiftSave, "Timeshift Save...")
APP_TEXT(kChangeBoxPassword, "Change Box Password...")
APP_TEXT(kConvertMovie, "Convert Movie...")
APP_TEXT(kConversionQueue, "Conversion Queue...")
APP_TEXT(kMountMacFolderinBox, "Mount Computer Folder in Box...")
APP_TEXT(kMountBoxinFinder, "Mount Box in File Manager")
APP_TEXT(kBoxMenu, "Box")
APP_TEXT(kHelpMenu, "Help")
APP_TEXT(kHelp, "Help...")
APP_TEXT(kShowTooltips, "Show Tooltips")
APP_TEXT(kHelpDocuments, "Help Documents")
APP_TEXT(kQuarnellHompage, "Quarnell Homepage...")
APP_TEXT(kSendEmailtoQuarnell, "Send e-mail to Quarnell...")
#undef APP_TEXT
