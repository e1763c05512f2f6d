#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Which listed picons the clean-ups delete.
namespace PiconCleanup {

struct Row {
    QString file;
    QString name; // the channel name the list shows
};

// Whether channel settings with user bouquets are loaded; without them every picon would
// count as unused.
bool settingsLoaded();
// Rows whose service no bouquet or alternatives list uses (inUse: the reference of the file's
// name); rows of sub-channels and special picons stay.
QStringList unusedFiles(const QList<Row>& rows, const std::function<bool(const QString& reference)>& inUse);
// Rows showing the unknown-channel text.
QStringList unknownFiles(const QList<Row>& rows);
// "Really delete  N Picon(s) ?"
QString question(int count);

} // namespace PiconCleanup
