#pragma once
#include <QString>

// The localized texts of the application's menus (looked up under "App." + name). The main
// window's menu bar and the preferences pane use them; App inherits them.
struct AppTexts {
    static QString kFileMenu(const QString& language = QString());
    static QString kFileSave(const QString& language = QString());
    static QString kCheckForNewVersion(const QString& language = QString());
    static QString kEditMenu(const QString& language = QString());
    static QString kUndo(const QString& language = QString());
    static QString kRedo(const QString& language = QString());
    static QString kTextSizeMenu(const QString& language = QString());
    static QString kTextSizeBigger(const QString& language = QString());
    static QString kTextsizeSmaller(const QString& language = QString());
    static QString kTextSizeDefault(const QString& language = QString());
    static QString kCut(const QString& language = QString());
    static QString kEditClear(const QString& language = QString());
    static QString kSelectAll(const QString& language = QString());
    static QString kRename(const QString& language = QString());
    static QString kFind(const QString& language = QString());
    static QString kFindNext(const QString& language = QString());
    static QString kToolMenu(const QString& language = QString());
    static QString kKeyboardEmulation(const QString& language = QString());
    static QString kMoviesMenu(const QString& language = QString());
    static QString kMovieDownloadManager(const QString& language = QString());
    static QString kSpecialMenu(const QString& language = QString());
    static QString kTimeshiftSave(const QString& language = QString());
    static QString kChangeBoxPassword(const QString& language = QString());
    static QString kConvertMovie(const QString& language = QString());
    static QString kConversionQueue(const QString& language = QString());
    static QString kMountMacFolderinBox(const QString& language = QString());
    static QString kMountBoxinFinder(const QString& language = QString());
    static QString kBoxMenu(const QString& language = QString());
    static QString kHelpMenu(const QString& language = QString());
    static QString kHelp(const QString& language = QString());
    static QString kShowTooltips(const QString& language = QString());
    static QString kHelpDocuments(const QString& language = QString());
    static QString kQuarnellHompage(const QString& language = QString());
    static QString kSendEmailtoQuarnell(const QString& language = QString());
};
