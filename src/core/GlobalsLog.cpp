#include "core/GlobalsLog.h"

#include "core/GlobalsHooks.h"
#include "core/GlobalsState.h"
#include "platform/sys/PathBytes.h"

#include <QCoreApplication>
#include <QMutex>
#include <QThread>

namespace Globals {

QMutex& debugLogMutex(); // GlobalsState.cpp

void WriteToDebugWindow(const QString& text) {
    WriteToLogfile(text);
}

void WriteToDebugWindow2(const QString& text, bool) {
    WriteToLogfile(text);
}

void WriteToLogfile(const QString& text) {
    QMutexLocker lock(&debugLogMutex());
    const QString path = state().DebugLogFile;
    if (path.isEmpty())
        return;
    // A deleted log file is not made again. Where the write fails the entry is lost, and the
    // caller goes on.
    PathBytes::appendPrivate(path, text.toUtf8() + '\n', false);
}

void WriteWebIFLog(const QString& clientAddress, const QString& action) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        QMetaObject::invokeMethod(
            app, [clientAddress, action] { WriteWebIFLog(clientAddress, action); }, Qt::QueuedConnection);
        return;
    }
    if (!state().WebIFLogIsOpen && hooks().showWebIFLogWindow)
        hooks().showWebIFLogWindow();
    if (hooks().webIFWriteLog)
        hooks().webIFWriteLog(clientAddress, action);
}

} // namespace Globals
