#pragma once
// Threads that work beside the GUI and end on their own. Each is kept here until it has ended,
// so that none outlives the application object: when the application goes, every stop flag is
// set and every thread still running is waited for.
#include <atomic>
#include <functional>
#include <memory>

class QThread;

namespace OwnedThreads {

using StopFlag = std::shared_ptr<std::atomic_bool>;

// Starts the thread, made with QThread::create, and keeps it until it has finished; then it is
// deleted. `stop`, when given, is what the thread's work watches to give up early.
void start(QThread* thread, StopFlag stop = {});

// `end` runs when the application goes, before the threads are waited for: for work kept
// elsewhere, such as a thread pool, that must end there too.
void atEnd(std::function<void()> end);

// Sets every stop flag and waits for every thread still running. Runs by itself when the
// application object goes; the quit calls it earlier.
void endAll();

} // namespace OwnedThreads
