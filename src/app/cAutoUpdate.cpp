/*
 * Asks the update host for the current version number and, if it is higher than the running one,
 * offers the download in a sheet. CheckVersion gathers settings on the GUI thread and starts a
 * worker, which pings, fetches the version file and, for a newer version, the history page into
 * the temporary folder. The worker hands a Result to onChecked through the event queue; onChecked
 * parses the answer again, may show the sheet or a message, emits finished and schedules deletion.
 * The sheet's button comes back through mAutoUpdate::state(). stopWorker joins the worker, from
 * the destructor and on quit.
 */
#include "app/cAutoUpdate.h"

#include "app/AppDeps.h"
#include "core/QuarnPrefs.h"
#include "app/wUpdateInfo.h"
#include "core/LanguageConstants.h"
#include "platform/net/HttpClient.h"
#include "platform/sys/Desktop.h"
#include "platform/sys/Paths.h"
#include "receiver/Dreambox.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QTextBrowser>
#include <QThread>
#include <QUrl>

// Where the maker's update host lives is decided when the program is built; the preferences
// below may name another one. Without a host the check finds nothing and says nothing.
#ifndef VELTRANO_UPDATE_HOST
#define VELTRANO_UPDATE_HOST ""
#endif
#ifndef VELTRANO_UPDATE_PING_HOST
#define VELTRANO_UPDATE_PING_HOST VELTRANO_UPDATE_HOST
#endif

namespace mAutoUpdate {
State& state() {
    static State s;
    return s;
}
void reset() {
    state() = State();
}
} // namespace mAutoUpdate

namespace {

QString hostUrl(const char* path) {
    const QString host = QStringLiteral(VELTRANO_UPDATE_HOST);
    return host.isEmpty() ? QString() : QStringLiteral("http://") + host + QLatin1String(path);
}

// The leading decimal number of a version field; 0 when it begins with none.
qint64 fieldValue(const QString& field) {
    qint64 v = 0;
    for (QChar c : field) {
        if (c < '0' || c > '9')
            break;
        // The cap at 2^40 keeps a very long run of digits from overflowing: the next step is at
        // most about 1.1e13, far inside 64 bits.
        v = qMin<qint64>(v * 10 + (c.unicode() - '0'), qint64(1) << 40);
    }
    return v;
}

int defaultShowSheet(const QString& historyFile, const QString& version, QWidget* owner) {
    wUpdateInfo sheet(owner);
    sheet.init(historyFile, version);
    sheet.HTMLViewer1->setFocus();
    sheet.exec();
    return mAutoUpdate::state().PressedButton;
}

} // namespace

cAutoUpdate::cAutoUpdate(QObject* parent) : QObject(parent) {}

cAutoUpdate::~cAutoUpdate() {
    stopWorker();
}

// Leaves m_worker null, so the destructor can call it again after the quit already did. The flag
// must be set before the wait, or the wait could last as long as the requests' time limits. The
// wait itself is needed because the thread's lambda uses this object.
void cAutoUpdate::stopWorker() {
    if (!m_worker)
        return;
    m_stop.store(true);
    // The ping is bounded by its own time limit; the requests give up at once.
    m_worker->wait();
    delete m_worker;
    m_worker = nullptr;
}

cAutoUpdate::Hooks& cAutoUpdate::hooks() {
    static Hooks h;
    return h;
}

QString cAutoUpdate::PingHost() {
    const QString host = QuarnPrefs::GetPref("AutoUpdatePingHost", QStringLiteral(VELTRANO_UPDATE_PING_HOST));
    // Without a host of its own, the one that serves the version file is pinged.
    return host.trimmed().isEmpty() ? QUrl(VersionFileUrl()).host() : host;
}

QString cAutoUpdate::VersionFileUrl() {
    return QuarnPrefs::GetPref("AutoUpdateVersionFile",
                               hostUrl("/apps/Veltrano/alpha/autoupdate/RecentVersion"));
}

QString cAutoUpdate::VersionHistoryUrl() {
    return QuarnPrefs::GetPref("AutoUpdateVersionHistory",
                               hostUrl("/apps/Veltrano/alpha/autoupdate/VersionHistorie.html"));
}

QString cAutoUpdate::AppVersion() {
    const QString v = QCoreApplication::applicationVersion();
    return v.isEmpty() ? QStringLiteral(VELTRANO_VERSION) : v;
}

QString cAutoUpdate::ParseKey(const QString& key, const QString& text) {
    const QString open = "<" + key + ">";
    const QString close = "</" + key + ">";
    const qsizetype start = text.indexOf(open, 0, Qt::CaseInsensitive);
    // The first closing tag in the whole text counts; if it stands before the opening one, the
    // result is empty.
    const qsizetype end = text.indexOf(close, 0, Qt::CaseInsensitive);
    if (start < 0 || end < 0)
        return QString();
    const qsizetype from = start + open.size();
    return end > from ? text.mid(from, end - from) : QString();
}

// The first differing field decides, compared as numbers: from 2.9.1 to 2.10, 2 equals 2, then 10
// > 9 gives true. Missing or non-numeric fields count as 0, so an empty offered version, as after
// a failed request, is never newer.
bool cAutoUpdate::NewVersionAvailable(const QString& current, const QString& offered) {
    const QStringList c = current.split('.');
    const QStringList o = offered.split('.');
    for (int i = 0; i < 3; ++i) {
        const qint64 a = fieldValue(c.value(i));
        const qint64 b = fieldValue(o.value(i));
        if (a != b)
            return b > a;
    }
    return false;
}

void cAutoUpdate::CheckVersion(QWidget* owner, bool verbose) {
    m_owner = owner;
    m_verbose = verbose;
    // Everything the worker needs, read here on the GUI thread.
    const Dreambox::State receiver = Dreambox::state();
    const bool internetBox = receiver.BoxIsInternet;
    const QString pingHost = PingHost();
    const QString versionUrl = VersionFileUrl();
    const QString historyUrl = VersionHistoryUrl();
    const QString running = AppVersion();
    const QString historyPath = Paths::tempFolder() + QStringLiteral("/VersionHistorie.html");
    if (versionUrl.trimmed().isEmpty()) {
        // Nothing to ask: an asked check says so rather than doing nothing.
        Result r;
        r.noAddress = true;
        // Queued, so finished and the deletion come after CheckVersion has returned, as they do
        // with a worker.
        QMetaObject::invokeMethod(
            this, [this, r] { onChecked(r); }, Qt::QueuedConnection);
        return;
    }

    // The settings are captured by value; of this object the thread uses only m_stop, which is
    // atomic, and its address for posting the result.
    m_worker = QThread::create([=, this] {
        Dreambox::State snapshot = receiver;
        const Dreambox::SnapshotScope scope(snapshot);
        const HttpClient::StopScope giveUp(&m_stop);
        Result r;
        r.reachable = internetBox || AppDeps::CheckPing(pingHost, 5);
        if (r.reachable && !versionUrl.isEmpty()) {
            HttpClient::Request req;
            req.url = versionUrl;
            req.timeoutSeconds = 5;
            req.connectTimeoutSeconds = 5;
            const HttpClient::Response answer = HttpClient::get(req);
            if (answer.ok)
                r.answer = answer.body;
            const QString version = ParseKey("version", QString::fromLatin1(r.answer));
            if (NewVersionAvailable(running, version) && !historyUrl.isEmpty()) {
                HttpClient::Request h;
                h.url = historyUrl;
                h.timeoutSeconds = 10;
                h.connectTimeoutSeconds = 10;
                const HttpClient::Response history = HttpClient::get(h);
                // An earlier page is removed even if the download failed; historyFile stays empty
                // then, and the sheet opens without a history.
                QFile::remove(historyPath);
                if (history.ok && !history.body.isEmpty()) {
                    QFile f(historyPath);
                    if (f.open(QIODevice::WriteOnly) && f.write(history.body) == history.body.size())
                        r.historyFile = historyPath;
                }
            }
        }
        // Once a stop is seen here nothing is posted, so onChecked does not run and finished is
        // not emitted.
        if (!m_stop.load())
            QMetaObject::invokeMethod(
                this, [this, r] { onChecked(r); }, Qt::QueuedConnection);
    });
    // A check still running when the program quits ends before the application object goes.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &cAutoUpdate::stopWorker);
    m_worker->start();
}

void cAutoUpdate::tell(const QString& message) {
    if (hooks().showMessage)
        hooks().showMessage(message);
    else
        AppDeps::ShowInfo(message, m_owner, QString());
}

void cAutoUpdate::onChecked(const Result& r) {
    if (r.noAddress && m_verbose) {
        tell(QStringLiteral("No address is set for the version check (the setting "
                            "\"AutoUpdateVersionFile\"), so nothing can be checked."));
    }
    // A missing address ends here too, since reachable keeps its default of false.
    if (!r.reachable) {
        emit finished();
        deleteLater();
        return;
    }
    const QString answer = QString::fromLatin1(r.answer);
    UpdateVersion = ParseKey("version", answer);
    // Null when the window was destroyed during the check; the sheet is then modal to the whole
    // application.
    QWidget* owner = m_owner;
    if (NewVersionAvailable(AppVersion(), UpdateVersion)) {
        UpdateURL = ParseKey("macurl", answer);
        const int pressed = hooks().showSheet ? hooks().showSheet(r.historyFile, UpdateVersion)
                                              : defaultShowSheet(r.historyFile, UpdateVersion, owner);
        // Only a web page goes to the browser: the address comes over plain HTTP, and a
        // file: or other address could open or run something on this computer.
        const QUrl url(UpdateURL.trimmed());
        const bool web = url.isValid() && (url.scheme() == "http" || url.scheme() == "https");
        if (pressed == 1 && web) {
            if (hooks().openUrl)
                hooks().openUrl(url.toString());
            else
                Desktop::openUrl(url.toString());
        }
    } else if (m_verbose) {
        tell(r.answer.isEmpty() ? QStringLiteral("Auto Update:\rCould not connect to server!")
                                : LanguageConstants::kNoUpdateAvailable());
    }
    // Deletion waits for the event loop, so slots connected directly to finished can still read
    // UpdateVersion and UpdateURL.
    emit finished();
    deleteLater();
}
