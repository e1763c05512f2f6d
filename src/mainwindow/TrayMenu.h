#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include "ui/TrayStreamSource.h"

class QMenu;

namespace TrayMenu {

// Commands of the menu: "12345" stop stream to network, "12346" toggle the web interface,
// "12347" initialize (show streaming), "12348" stop VLC, "Cxxx" channel row, "Bxxx" bouquet
// row (three upper-case hexadecimal digits).
QString rowCode(QChar letter, int row);
// The row of "C00A"-style codes, -1 for anything else (case-sensitive letter).
int rowOf(const QString& code, QChar letter);

// Fills menu anew; source may be null (no streaming pane yet). Rows from 4096 on cannot be
// coded and are left out.
void build(QMenu* menu, TrayStreamSource* source, bool webInterfaceRunning,
           const std::function<void(const QString& command)>& run);

} // namespace TrayMenu
