#pragma once
#include <QString>

// The two internet-stream entries of the Special menu: they ask for the address in a dialog.
namespace Debug {

// The dialog's preset: the clipboard text when it begins with "http://", else "http://".
QString QuickStreamDefault(const QString& clipboard);
void QuickStream();
void QuickStreamClipboard();

} // namespace Debug
