#pragma once

class wStream;

// Plugs the streaming pane into the main window: its tab, the windows of other folders that
// it opens, and what the run list, the recordings sheet, the streaming preferences and the
// computer-side timers ask of it.
namespace AppStreaming {
void install();
// The main window's streaming pane; null before the main window is made.
wStream* streamPane();
// The pane only when it is built already.
wStream* builtStreamPane();
} // namespace AppStreaming
