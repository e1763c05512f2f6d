#pragma once
#include <QHash>
#include <QObject>
#include <QTimer>
#include <functional>

#include "channels/DbService.h"

class Listbox;

// Appends one row per service to a list (display name, position text, the service as the
// row's tag), a slice at a time between events, so that tens of thousands of rows fill
// without holding the window up. Starting a new pass or cancelling ends the running one at
// once: a pass that was ended adds no row afterwards.
class ServiceRowsFill : public QObject {
    Q_OBJECT
public:
    explicit ServiceRowsFill(Listbox* list, QObject* parent = nullptr);

    // Appends rows for the services; finished runs once the last row is in. The list is not
    // emptied here.
    void start(DbServiceList services, std::function<void()> finished = {});
    void cancel();
    bool isRunning() const { return m_running; }

    // How long one slice may take before events are served again, and how many rows go in
    // at a time within it.
    int sliceMilliseconds = 12;
    int rowsPerBatch = 2048;

    // The rows for services[from, to) in one go.
    static void appendRows(Listbox* list, const DbServiceList& services, qsizetype from, qsizetype to,
                           QHash<int, QString>* positionTexts = nullptr);

private:
    void step();

    Listbox* m_list;
    QTimer m_timer;
    DbServiceList m_services;
    qsizetype m_next = 0;
    std::function<void()> m_finished;
    QHash<int, QString> m_positions;
    bool m_running = false;
};
