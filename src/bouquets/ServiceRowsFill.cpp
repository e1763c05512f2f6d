#include "bouquets/ServiceRowsFill.h"

#include <QElapsedTimer>
#include <cmath>

#include "bouquets/RowTags.h"
#include "platform/ui/Listbox.h"

ServiceRowsFill::ServiceRowsFill(Listbox* list, QObject* parent) : QObject(parent), m_list(list) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &ServiceRowsFill::step);
}

void ServiceRowsFill::start(DbServiceList services, std::function<void()> finished) {
    cancel();
    m_services = std::move(services);
    m_next = 0;
    m_finished = std::move(finished);
    m_running = true;
    step();
}

void ServiceRowsFill::cancel() {
    m_timer.stop();
    m_running = false;
    m_finished = nullptr;
    m_services.clear();
}

void ServiceRowsFill::appendRows(Listbox* list, const DbServiceList& services, qsizetype from, qsizetype to,
                                 QHash<int, QString>* positionTexts) {
    if (from >= to)
        return;
    QHash<int, QString> local;
    QHash<int, QString>& positions = positionTexts ? *positionTexts : local;
    QList<QStringList> rows;
    rows.reserve(to - from);
    for (qsizetype i = from; i < to; ++i) {
        const DbService& s = *services.at(i);
        const int position = int(std::lround(s.SatPosition));
        auto it = positions.constFind(position);
        if (it == positions.constEnd())
            it = positions.insert(position, s.SatPositionString());
        rows.append({s.DisplayName(), *it});
    }
    const int first = list->ListCount();
    list->AddRows(rows);
    for (qsizetype i = from; i < to; ++i)
        list->setRowTag(first + int(i - from), RowTags::of(services.at(i)));
}

void ServiceRowsFill::step() {
    if (!m_running)
        return;
    QElapsedTimer clock;
    clock.start();
    // Rows go in in batches; the clock decides when the slice is over.
    while (m_next < m_services.size()) {
        const qsizetype to = qMin(m_services.size(), m_next + qMax(1, rowsPerBatch));
        appendRows(m_list, m_services, m_next, to, &m_positions);
        m_next = to;
        if (clock.elapsed() >= sliceMilliseconds)
            break;
    }
    if (m_next < m_services.size()) {
        m_timer.start();
        return;
    }
    m_running = false;
    m_services.clear();
    auto done = std::move(m_finished);
    m_finished = nullptr;
    if (done)
        done();
}
