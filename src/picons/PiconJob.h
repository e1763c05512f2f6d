#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

#include "core/GlobalsDialogs.h"
#include "platform/sys/OwnedThreads.h"

// File work on many picons (deleting, copying) off the GUI thread: the floating info window
// shows what runs and offers Cancel, which stops the work before its next file. The work gets
// only copies of what it needs; its result comes back on the GUI thread (unless the context
// went away meanwhile).
namespace PiconJob {

using Cancelled = std::shared_ptr<std::atomic_bool>;

template <class Result>
void run(QObject* context, const QString& text, std::function<Result(const std::atomic_bool& cancelled)> work,
         std::function<void(const Result& result, bool cancelled)> done) {
    auto cancelled = std::make_shared<std::atomic_bool>(false);
    auto result = std::make_shared<Result>();
    Globals::ShowInfoWithCancel(text, [cancelled] { cancelled->store(true); });
    QThread* worker = QThread::create([work, cancelled, result] { *result = work(*cancelled); });
    QObject::connect(worker, &QThread::finished, context, [result, cancelled, done] {
        Globals::CloseInfoWindow();
        done(*result, cancelled->load());
    });
    OwnedThreads::start(worker, cancelled);
}

} // namespace PiconJob
