#pragma once
// The hand-over point between the application shell and the main window.
//
// These functions drive the main window (src/mainwindow/wMain.h) for the start-up and quit
// sequences; nothing else in src/app creates or drives a window.
#include <QString>

#include <functional>

class QMainWindow;
class QObject;
class QMenuBar;
class QWidget;

namespace AppMainWindow {

// Adds what a pane stops to Globals' stopAllTimers, after what is there; once per name, so a
// pane installed again does not stop twice.
void chainStopAllTimers(const QString& name, std::function<void()> stop);

// wMain: the single main window, created (not shown) on first use.
QMainWindow* wMain();
bool exists();
// wMain.Event_Open and Show: restores the stored bounds when the tools show, brings the window
// up on the About page or the tools, then starts the version check when it is switched on.
void Open();
// The menu bar the application's handlers are bound to.
QMenuBar* menuBar();

void setTitle(const QString& title);
// wMain.MainPanel: 0 the About pane, 1 the tools.
int mainPanelValue();
void setMainPanelValue(int page);
// wMain.ToolsPanel: Bouquets, Streaming, Control, EPG/Timer, Movies, FTP, Preferences (0-6).
int toolsPanelValue();
void setToolsPanelValue(int tab);
// wMain.wPreferences1.tpPrefs.
int preferencesPage();
void setPreferencesPage(int page);
// wMain.wPreferences1.cbShowTooltips.
void setShowTooltipsCheckBox(bool value);

// The receiver list: wPreferences.ReCreateBoxesFromPrefString, selecting a row (which makes it
// the current receiver), and the start-up receiver choice wSelectStartBox.
void ReCreateBoxesFromPrefString();
int boxCount();
void selectBox(int row);
int selectedBox();
// Shows the start-up receiver choice; then runs on the event loop once the choice has been
// applied (at once when no choice window could open), while context lives.
void showSelectStartBox(QObject* context, std::function<void()> then);
// wMain.CreateDreamboxMenu.
void CreateDreamboxMenu();
// The start's receiver check waits while held; the release runs the check asked for meanwhile
// once, for the receiver current then, or drops it (run false).
void holdReceiverCheck();
void releaseReceiverCheck(bool run);
// No receiver has been set up yet: the window opens on the Boxes page, which says how to add
// one.
void showNoReceiverYet();
// Builds the panes the window has not built yet.
void buildAllPanes();

// Activation: the IPTV window, the streaming pane's thread, the FTP browser's outside editor
// and picture preview.
void refreshIptvWindow();
void runStreamInitThread();
void ftpVeltranoinFocusAgain();
void showFtpPicturePreview(bool visible);
// A receiver profile file opened as a document: imported as File > Import does, then the
// Boxes page shows the new list.
void importBoxProfiles(const QString& path);
// The bouquet editor holds changes not saved yet (which a new current receiver drops).
bool bouquetEditsUnsaved();
// wMovie.setConvertContainersFromPresetString(myConverContainers, text, replace); false when
// the movie pane took nothing (the user refused presets with their own ffmpeg code).
bool addConversionPresets(const QString& presetText, bool replace);

// The main window's quit checks and clean-up, before the application's close event; also
// stores the receiver list and the selected receiver for App::doWritePrefFile.
void closeForQuit();
// What closeForQuit stores, with every window left open (the session manager's save).
void storeForQuit();
// The questions of File > Quit; false when the user keeps the program running. True without a
// main window.
bool confirmQuit();
// The session ends: the main window stops what runs without a question and ends the
// application. False when there is no main window.
bool endForSession();

// Drops the window and the remembered values (tests).
void reset();

} // namespace AppMainWindow
