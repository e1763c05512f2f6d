#pragma once
class QWidget;
class VLCShell;

// The end of a running disk recording: its start, its length in minutes and its end, kept
// in step. Stands in until the recording dialogs provide their own end-time dialog
// (VLCShell::Hooks::editRecordingEnd).
namespace RecordingEndDialog {
// Modal within parent; true when OK set the recording's EndDate (seconds 0).
bool edit(VLCShell& recording, QWidget* parent);
} // namespace RecordingEndDialog
