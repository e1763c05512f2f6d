/*
 * Adds width to the base style's measurement of menu items, scaled to each item's font.
 */
#include "platform/ui/MenuRoomStyle.h"

#include <QApplication>
#include <QStyleOptionMenuItem>

// Passed by name, so QProxyStyle creates its own base instead of taking ownership of the
// application's style object.
MenuRoomStyle::MenuRoomStyle(const QString& baseKey)
    : QProxyStyle(baseKey.isEmpty() && QApplication::style() ? QApplication::style()->name() : baseKey) {}

QSize MenuRoomStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                      const QWidget* widget) const {
    QSize s = QProxyStyle::sizeFromContents(type, option, size, widget);
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    // With a font height of 15, an item measured 100 wide becomes 130; separators keep their size.
    if (type == CT_MenuItem && item && item->menuItemType != QStyleOptionMenuItem::Separator)
        s.rwidth() += 2 * item->fontMetrics.height();
    return s;
}
