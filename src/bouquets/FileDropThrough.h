#pragma once
#include <QObject>
#include <functional>

class Listbox;
class QMimeData;

// Lets files and folders dragged from the file manager drop on a list that accepts them,
// handing the drop to the owner (the list itself only takes rows and raw data onto rows).
class FileDropThrough : public QObject {
public:
    FileDropThrough(Listbox* list, std::function<void(const QMimeData* item)> dropped);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(const QMimeData*)> m_dropped;
};
