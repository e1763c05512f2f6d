#pragma once
#include <QStringList>

class QDialog;

// A sheet blocks the main window and so its menu bar. The sheet answers the menu items it
// names: File > Close closes it, the others go to its focused control (a list's find and
// text size); it enables them and takes their keys.
//     SheetMenus::bind(this, {"FileClose", "TextsizeBigger", "TextsizeSmaller"});
namespace SheetMenus {
void bind(QDialog* sheet, const QStringList& itemNames);
} // namespace SheetMenus
