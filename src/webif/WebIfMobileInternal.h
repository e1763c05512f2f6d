#pragma once
#include <QString>
#include <functional>
#include <memory>

#include "webif/WebIfMobileModule.h"

class DeliveryWatch;

// What the parts of the mobile module share among themselves.
namespace WebIfMobileModule::detail {

// One request being answered. The reply goes out once: by answer(), or, when the request's
// work is dropped on the way (a job threw, the queue stopped), as an empty page when the last
// copy of the context goes; a drop by a receiver switch says so (see onReceiver).
class Call {
public:
    Call(Request request, Reply reply);
    ~Call();
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

    const Request& request() const { return m_request; }
    const QString& query() const { return m_request.query; }
    const QString& client() const { return m_request.client; }

    void answer(const QString& page);
    void answer(const Answer& a);
    bool answered() const { return m_answered; }

private:
    Request m_request;
    Reply m_reply;
    bool m_answered = false;
};
using CallPtr = std::shared_ptr<Call>;

// The web-interface log line of a request.
void log(const CallPtr& call, const QString& line);

// Receiver work for a request: work runs on the receiver work queue, done on the GUI thread
// with its result. A job dropped by a switch to another receiver answers with a page that says
// so (switchedAway); one dropped otherwise ends the request with an empty page.
template <class Work, class Done> void onReceiver(const CallPtr& call, Work work, Done done);
std::shared_ptr<DeliveryWatch> switchedAway(const CallPtr& call);

// Every network stream and every VLC run of the current receiver.
void killStreams();
QString appName();
QString boxName();
// The receiver is switched to the chosen channel: always on Enigma1, else unless the phone
// asked not to.
bool zapsReceiver();

// The page builders of the other source files.
void mobileTv(const CallPtr& call, bool radio);
void selectBouquet(const CallPtr& call);
void selectChannel(const CallPtr& call);
void readyToStream(const CallPtr& call, bool subChannel);
void selectSubChannel(const CallPtr& call);
void selectBox(const CallPtr& call, bool setBoxFirst);
void readyPage(const CallPtr& call);
void setValuesForReadyToStream();
void startStream(const CallPtr& call);
void doStreamSetup(const CallPtr& call);
void streamSetupPage(const CallPtr& call);
void audioTracks(const CallPtr& call);
void doSetAudioTrack(const CallPtr& call);
void movieLocations(const CallPtr& call);
void movieList(const CallPtr& call, const QString& locationQuery);
void readyToStreamMovie(const CallPtr& call);
void doSetMobileMoviePosition(const CallPtr& call);
void fileBrowser(const CallPtr& call);
void computerStream(const CallPtr& call, bool screen);
void playStreamM3u(const CallPtr& call);
void portal(const CallPtr& call);
void boxControl(const CallPtr& call);
void remote(const CallPtr& call);
void sendMessage(const CallPtr& call);
void messageAnswer(const CallPtr& call);
void messagePage(const CallPtr& call);
void epgList(const CallPtr& call, const QString& query);
void epgDescription(const CallPtr& call);
void setTimer(const CallPtr& call);
void timerList(const CallPtr& call, bool cleanUpFirst, bool deleteFirst);
void resourceFile(const CallPtr& call, bool hasSession);

} // namespace WebIfMobileModule::detail

#include "receiver/DeliveryWatch.h"
#include "receiver/ReceiverQueue.h"

#include <QPointer>
#include <QThreadPool>

#include <optional>

namespace WebIfMobileModule::detail {

// The queue's results go to done only while this object lives (the module's own context).
QObject* queueContext();
// A wait of the phone pages, scaled like the desktop pages' waits (WebIfModule::hooks().waitPercent).
qint64 scaled(qint64 ms);
// Runs next on the GUI thread after scaled(ms).
void later(int ms, std::function<void()> next);

// Work for a request that needs no receiver but may take a while (a large folder): work runs on
// a thread of the pool, done on the GUI thread with its result.
template <class Work, class Done> void offGui(const CallPtr& call, Work work, Done done);

template <class Work, class Done> void onReceiver(const CallPtr& call, Work work, Done done) {
    ReceiverQueue::post(
        queueContext(), std::move(work),
        [call, done = std::move(done), watch = switchedAway(call)](const auto& result) mutable {
            watch->delivered();
            // A page that fails answers empty; what it changed so far stays.
            try {
                done(result);
            } catch (const std::exception&) {
                call->answer(QString());
            }
        });
}

template <class Work, class Done> void offGui(const CallPtr& call, Work work, Done done) {
    QPointer<QObject> context = queueContext();
    QThreadPool::globalInstance()->start([call, context, work = std::move(work), done = std::move(done)]() mutable {
        using Result = decltype(work());
        std::optional<Result> result;
        try {
            result = work();
        } catch (const std::exception&) {
        }
        QMetaObject::invokeMethod(
            context.data(),
            [call, done = std::move(done), result = std::move(result)]() mutable {
                // A page that fails answers empty; what it changed so far stays.
                try {
                    if (result)
                        done(*result);
                    else
                        call->answer(QString());
                } catch (const std::exception&) {
                    call->answer(QString());
                }
            },
            Qt::QueuedConnection);
    });
}

} // namespace WebIfMobileModule::detail
