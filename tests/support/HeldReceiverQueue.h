#pragma once
// Holds the receiver work queue: a job that waits for release() goes first, so a job posted
// meanwhile neither runs nor hands its result back before the test has done what must happen
// while it runs. A click that posts a job also handles the events that follow it, and with
// them the result of a job that ended at once.
//
// It lets go at the latest when it goes, a failed assertion included: no test leaves the
// queue's thread waiting.
#include "receiver/ReceiverQueue.h"

#include <QSemaphore>

#include <memory>

class HeldReceiverQueue {
public:
    HeldReceiverQueue() : m_gate(std::make_shared<QSemaphore>()) {
        ReceiverQueue::post(nullptr, [gate = m_gate] { gate->acquire(); });
    }
    ~HeldReceiverQueue() { release(); }
    HeldReceiverQueue(const HeldReceiverQueue&) = delete;
    HeldReceiverQueue& operator=(const HeldReceiverQueue&) = delete;

    void release() {
        if (!m_released) {
            m_released = true;
            m_gate->release();
        }
    }

private:
    std::shared_ptr<QSemaphore> m_gate;
    bool m_released = false;
};
