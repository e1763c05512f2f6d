#pragma once
#include <QString>

// Everything the menu enabling reads, gathered before each run (the main window's own state,
// the receiver, and what each pane fills in). Values of panes not built yet stay at these
// defaults.
struct MenuInputs {
    int toolsPanel = 0; // 0 bouquets ... 6 preferences
    bool enigma1 = false;
    bool enigma2 = false;
    bool offline = false;
    QString appName;
    int boxCount = 0;
    int boxIndex = -1;
    int boxMenuEntries = 0;     // DreamboxBox members in the menu
    bool logFileExists = false; // ChannelLogFile set and on disk
    bool loggingRunning = false;
    int convertQueueCount = 0;
    bool optionKey = false;
    bool clipboardHasPicture = false;
    bool screenshot = false; // Globals ScreenshotPic
    bool bootlogo = false;   // Globals BootlogoPic
    // Bouquet editor.
    bool putInBoxEnabled = false;
    bool piconsEnabled = false;
    // Streaming pane: its channel list has the focus (Copy copies the stream address).
    bool streamListFocused = false;
    // Control pane.
    int tpControl = 0;
    bool cropBootlogo = false;
    // EPG pane.
    int epgPanel = 0;
    // Movie pane.
    int moviesIndex = -1;
    int moviesCount = 0;
    int movieLocationsSelected = 0;
    // Preferences pane.
    int tpPrefs = 0;
};
