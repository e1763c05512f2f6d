#include "tools/ToolWindowMenus.h"

#include "platform/ui/MenuCommands.h"

#include <QAction>
#include <QWidget>

namespace ToolWindowMenus {

void bindItems(QWidget* window, const QStringList& items) {
    if (items.contains(QStringLiteral("FileClose")))
        MenuCommands::bind(window, QStringLiteral("FileClose"), [window] { return window->close(); });
    MenuCommands::bindEnabler(window, [items] {
        for (const QString& name : items)
            if (QAction* a = MenuCommands::item(name))
                a->setEnabled(true);
    });
}

} // namespace ToolWindowMenus
