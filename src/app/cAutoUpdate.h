#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>

#include <QWidget>

class QThread;

// One check for a newer version on the update host. The network part (ping, version file,
// version history) runs off the GUI thread; the sheet and the messages come on the GUI thread
// afterwards. Create one with new, call CheckVersion once; it deletes itself when done.
// The network part is owned by the check: deleting the check, or the application's quit, stops
// its requests and waits for it, so it never outlives the check or the application.
// Nothing that is downloaded is ever run: the history is shown as a page, and the download
// address only goes to the web browser.
class cAutoUpdate : public QObject {
    Q_OBJECT
public:
    explicit cAutoUpdate(QObject* parent = nullptr);
    ~cAutoUpdate() override;

    QString UpdateVersion;
    QString UpdateURL;

    // verbose: also say when there is no newer version or the host does not answer.
    void CheckVersion(QWidget* owner, bool verbose);

    // The value between <key> and </key> (case ignored); empty when either is missing.
    static QString ParseKey(const QString& key, const QString& text);
    static QString AppVersion();
    // True when offered is newer than current, field by field over the first three fields.
    static bool NewVersionAvailable(const QString& current, const QString& offered);

    // Settings (preferences with build defaults): the host pinged first and the two addresses.
    static QString PingHost();
    static QString VersionFileUrl();
    static QString VersionHistoryUrl();

    // Seams for the sheet and the browser (tests).
    struct Hooks {
        // Shows the new-version sheet modally; returns mAutoUpdate PressedButton.
        std::function<int(const QString& historyFile, const QString& version)> showSheet;
        std::function<void(const QString& url)> openUrl;
        std::function<void(const QString& message)> showMessage;
    };
    static Hooks& hooks();

signals:
    void finished();

private:
    struct Result {
        bool reachable = false;
        bool noAddress = false; // no version file to ask for
        QByteArray answer;
        QString historyFile;
    };
    void onChecked(const Result& r);
    // Tells the network part to give up and waits for its end.
    void stopWorker();
    // A message to the user, through the seam when a test set it.
    void tell(const QString& message);

    QPointer<QWidget> m_owner;
    bool m_verbose = false;
    QThread* m_worker = nullptr;
    std::atomic<bool> m_stop{false};
};

namespace mAutoUpdate {
struct State {
    qint32 PressedButton = 0;
};
State& state();
void reset();
} // namespace mAutoUpdate
