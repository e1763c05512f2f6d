#pragma once
#include <QColor>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <optional>

class QTimer;

// Program-wide variables shared by the windows and modules.
namespace Globals {

struct State {
    // Settings and paths. A folder is kept as its absolute path; empty means none.
    QString App_Name;
    bool AllwaysShowDebugMenu = false;
    qint32 FtpTabCount = 0;
    QString LastKnowingMovieFolder;
    QString DefaultMacTimerTargetFolder;
    QString dynDNSadress;
    bool ShowAbout = false;
    QString BoxesPrefsString;
    // The debug log file while debug logging runs; change it through SetDebugLogFile,
    // which the log writers of other threads respect.
    QString DebugLogFile;
    // The VLC executable (a plain path, started as a program, never through a shell).
    QString VlcPath;
    QString TimeshiftPath;
    QString ExternalPiconFolder;
    bool StreamDeinterlacedToVLC = false;
    bool KeepVeltranoinFocus = false;
    qint32 BoxTimeOffset = 0;
    bool ReloadEnigmaAfterSettingsUpload = false;
    qint32 EpgDoubleClickAction = 0;
    qint32 MovieDownloadFinishedAction = 0;
    QColor PiconBkgndColorPiconEditor = Qt::black;
    QColor BootlogoBackgroundColor = Qt::black;
    QStringList TelnetFastMenuItems;
    qint32 VlcInstanceCount = 0;
    QString LastVLCErrorLog;

    // Pictures several panes work on; a null image means none.
    QImage ScreenshotPic;
    QImage BootlogoPic;
    QImage OriginalOpenedBootlogoPic;
    QPointer<QTimer> myVlcToFrontTimer;

    // Channel filters. FilterDictionary is absent until CreateFilterDictionary runs.
    std::optional<QHash<QString, QString>> FilterDictionary;
    QStringList FilterTv;
    QStringList FilterHdTv;
    QStringList FilterRadio;
    QStringList FilterOption;

    // Open-window flags: each window sets its flag when it opens and clears it when it closes.
    bool wIPTvIsOpen = false;
    bool wFtpPicturePreviewIsOpen = false;
    bool PiconWindowIsOpen = false;
    bool WebIFLogIsOpen = false;
    bool QuickControllWindowOpen = false;
    bool ServiceEditWindowIsOpen = false;
    bool wServiceTypeDeclarationIsOpen = false;
    bool wFindInListBoxIsOpen = false;
    bool wPiconPreviewIsOpen = false;
    bool PluginFeedWindowIsOpen = false;
    bool wFtpMovieProgressIsOpen = false;
    bool DebugWindowIsOpen = false;
    bool BigSatFinderIsOpen = false;

    // The row whose picon preview shows; -1 for none, so that the first row's preview opens
    // as well (starting at 0 kept it shut until another row had been shown).
    qint32 LastPiconPreviewRow = -1;
    // True while code sets a control whose handlers must not react as to the user.
    bool DontAct = false;
};

// The program's one instance; used on the GUI thread. Workers get the values they need
// handed to them (a copy), never this reference.
State& state();
// Back to the start values (tests).
void reset();

// Sets (or with an empty path clears) the debug log file; safe against log writers on
// other threads.
void SetDebugLogFile(const QString& path);

// Sets DontAct for the life of the scope and clears it again on every way out.
class DontActScope {
public:
    DontActScope();
    ~DontActScope();
    DontActScope(const DontActScope&) = delete;
    DontActScope& operator=(const DontActScope&) = delete;

private:
    bool previous_;
};

} // namespace Globals
