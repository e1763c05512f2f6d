/*
 * Connects a sheet to the menu bar through MenuCommands: a handler for FileClose if the sheet
 * names it, and an enabler that switches on the named items.
 */
#include "ui/SheetMenus.h"

#include <QAction>
#include <QDialog>

#include "core/LanguageConstants.h"
#include "platform/ui/MenuCommands.h"

namespace SheetMenus {

void bind(QDialog* sheet, const QStringList& itemNames) {
    if (itemNames.contains(QStringLiteral("FileClose")))
        MenuCommands::bind(sheet, QStringLiteral("FileClose"), [sheet] {
            sheet->close();
            return true;
        });
    MenuCommands::bindEnabler(sheet, [itemNames] {
        // Names for which MenuCommands finds no item are skipped.
        for (const QString& name : itemNames)
            if (QAction* a = MenuCommands::item(name))
                a->setEnabled(true);
        if (QAction* a = MenuCommands::item(QStringLiteral("FileClose")))
            a->setText(LanguageConstants::kClose());
    });
}

} // namespace SheetMenus
