/*
 * Rewrites the two text-size menu items to suit the Option key, which is read once per call, so
 * the items follow the key only when update runs again.
 */
#include "ui/TextSizeMenu.h"

#include <QAction>

#include "core/LanguageConstants.h"
#include "platform/sys/Keyboard.h"
#include "platform/ui/MenuCommands.h"

namespace TextSizeMenu {
void update() {
    QAction* bigger = MenuCommands::item("TextsizeBigger");
    QAction* smaller = MenuCommands::item("TextsizeSmaller");
    // Each branch sets back what the other one changed, so calls may repeat in any order; an item
    // that is not found is skipped.
    if (Keyboard::optionKey()) {
        if (bigger) {
            bigger->setText(LanguageConstants::lookup("App.kTextSizeDefault", "Default Size"));
            bigger->setShortcut(QKeySequence());
        }
        if (smaller)
            smaller->setVisible(false);
    } else {
        if (bigger) {
            bigger->setText(LanguageConstants::lookup("App.kTextSizeBigger", "Bigger"));
            bigger->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Plus));
        }
        if (smaller)
            smaller->setVisible(true);
    }
}
} // namespace TextSizeMenu
