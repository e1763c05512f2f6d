#pragma once
#include "core/GlobalsDialogs.h"
#include "receiver/DreamboxHooks.h"

#include <QCoreApplication>
#include <QPointer>
#include <functional>
#include <memory>
#include <type_traits>

// A queued job's progress must end however the job ends. The work queue drops a result after a
// receiver switch, once its context is gone or when the queue stops; the done function is then
// never called. Captured by the done function only (which never leaves the GUI thread), the
// watch runs onDrop when that function goes without having called delivered().
//
//   auto watch = DeliveryWatch::make([] { closeProgress(); });
//   ReceiverQueue::post(this, work, [watch](const R& r) { watch->delivered(); ... });
class DeliveryWatch {
public:
    explicit DeliveryWatch(std::function<void()> onDrop) : m_onDrop(std::move(onDrop)) {}
    ~DeliveryWatch() {
        // Nothing is left to tidy once the application is going away.
        if (m_onDrop && QCoreApplication::instance() && !QCoreApplication::closingDown())
            m_onDrop();
    }
    DeliveryWatch(const DeliveryWatch&) = delete;
    DeliveryWatch& operator=(const DeliveryWatch&) = delete;

    static std::shared_ptr<DeliveryWatch> make(std::function<void()> onDrop) {
        return std::make_shared<DeliveryWatch>(std::move(onDrop));
    }
    void delivered() { m_onDrop = nullptr; }

    // A drop closes the floating info window (Dreambox::hooks().closeInfo) that the done function
    // would have closed.
    static std::shared_ptr<DeliveryWatch> closesInfo() {
        return make([] {
            if (Dreambox::hooks().closeInfo)
                Dreambox::hooks().closeInfo();
        });
    }
    // A drop of a pane's load runs close while the pane's progress (pane->*shown) is still that
    // load's, and where the pane is gone: a newer load of the pane closes its own.
    template <class Pane, class Number>
    static std::shared_ptr<DeliveryWatch> closesProgressOf(Pane* pane, Number Pane::*shown,
                                                           std::type_identity_t<Number> load,
                                                           std::function<void()> close) {
        return make([pane = QPointer<Pane>(pane), shown, load, close = std::move(close)] {
            if (!pane || (*pane).*shown == load)
                close();
        });
    }

    // The floating progress is one window for the whole program, so a pane's own count cannot
    // tell whether another pane's job put its text up since. A queued job that shows its
    // progress takes the window (takeProgress, on the GUI thread, where it shows it); dropped, it
    // closes the window only while no later job has taken it: that job ends its own progress on
    // every road. A job that takes it must end it on every road as well. A message waiting for
    // its button takes the window on its own (Globals::TakeInfoWindow).
    static int takeProgress() { return Globals::TakeInfoWindow(); }
    static bool ownsProgress(int taken) { return Globals::InfoWindowHeldBy(taken); }
    // A drop of a job that took the progress (taken) runs close while the progress is its own;
    // with no close given, the floating info window's (Dreambox::hooks().closeInfo).
    static std::shared_ptr<DeliveryWatch> closesOwnProgress(int taken, std::function<void()> close = {}) {
        return make([taken, close = std::move(close)] {
            if (!ownsProgress(taken))
                return;
            if (close)
                close();
            else if (Dreambox::hooks().closeInfo)
                Dreambox::hooks().closeInfo();
        });
    }

private:
    std::function<void()> m_onDrop;
};
