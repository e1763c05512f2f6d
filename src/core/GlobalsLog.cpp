#include "core/GlobalsLog.h"

#include "core/GlobalsHooks.h"
#include "core/GlobalsState.h"

#include <QCoreApplication>
#include <QFile>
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
    if (path.isEmpty() || !QFile::exists(path))
        return; // a deleted log file is not created again
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return; // the entry is lost, the caller goes on
    f.write(text.toUtf8());
    f.write("\n");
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
