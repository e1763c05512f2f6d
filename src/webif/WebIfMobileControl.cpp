// The phone's portal, box control, remote, screen messages, EPG, timers and files.
#include <QElapsedTimer>
#include <QTimer>

#include "core/BundleResources.h"
#include "core/GlobalsDeps.h"
#include "core/GlobalsParse.h"
#include "core/GlobalsState.h"
#include "core/LanguageConstants.h"
#include "core/QuarnPrefs.h"
#include "receiver/Dreambox.h"
#include "receiver/DreamboxControl.h"
#include "receiver/DreamboxEpg.h"
#include "receiver/DreamboxTimers.h"
#include "receiver/GlobalsPicons.h"
#include "receiver/StreamRuns.h"
#include "webif/MobilePages.h"
#include "webif/WebAnswer.h"
#include "webif/WebIfMobileInternal.h"
#include "webif/WebIfModule.h"
#include "webif/WebIfReceiverTexts.h"

namespace WebIfMobileModule::detail {

namespace L = LanguageConstants;

void portal(const CallPtr& call) {
    call->answer(MobilePages::Mobile_Portal(boxName(), StreamRuns::StreamToNetworkInProgress(true)));
}

void boxControl(const CallPtr& call) {
    State& s = state();
    s.isMovie = s.isFileStream = false;
    onReceiver(
        call,
        [] {
            Dreambox::setCurrentValues();
            return Dreambox::state();
        },
        [call](const Dreambox::State& snapshot) {
            Dreambox::adopt(snapshot, Dreambox::Adopt::RunningService);
            const Dreambox::State& d = Dreambox::state();
            state().mysRef = d.CurrenteServiceReference;
            call->answer(MobilePages::showMobileBoxControl(
                {d.BoxName, WebIfReceiverTexts::running(d.CurrentServiceName),
                 WebIfReceiverTexts::running(d.CurrentEventName), d.CurrentEventDescription,
                 d.NextEventName, d.NextEventDescription, d.CurrentEventStartDate, d.CurrentEventEndDate,
                 d.NextEventStartDate, d.NextEventEndDate, d.CurrentEventRemaining}));
        });
}

void remote(const CallPtr& call) {
    // The power buttons post their command; a link only shows the remote.
    const bool posted = call->request().method.compare(QStringLiteral("POST"), Qt::CaseInsensitive) == 0;
    // The form's first field is the command (a picture button adds its click's x and y after it).
    const QString action = posted ? MobilePages::firstValue(call->query().section(QLatin1Char('&'), 0, 0)) : QString();
    const auto is = [&action](const char* a) {
        return action.compare(QLatin1String(a), Qt::CaseInsensitive) == 0;
    };
    enum class Power { None, Toggle, Restart, Reboot, Off };
    Power power = Power::None;
    if (is("toggleStandby")) {
        power = Power::Toggle;
        log(call, QStringLiteral("box Control: toggle standby"));
    } else if (is("restartEnigma") || is("rebootBox") || is("switchOffBox")) {
        power = is("restartEnigma") ? Power::Restart : is("rebootBox") ? Power::Reboot : Power::Off;
        killStreams();
        log(call, power == Power::Restart  ? QStringLiteral("box Control: restart enigma")
                  : power == Power::Reboot ? QStringLiteral("box Control: reboot box")
                                           : QStringLiteral("box Control: deep sleep"));
    }
    onReceiver(
        call,
        [power] {
            const bool standby = Dreambox::isStandby();
            switch (power) {
            case Power::Toggle:
                Dreambox::ToggleStandby();
                break;
            case Power::Restart:
                Dreambox::RestartEnigma();
                break;
            case Power::Reboot:
                Dreambox::Reboot();
                break;
            case Power::Off:
                Dreambox::DeepSleep();
                break;
            case Power::None:
                break;
            }
            return standby;
        },
        [call, power](bool standby) {
            if (power == Power::Toggle)
                call->answer(MobilePages::waiting_for_something(QStringLiteral("toggle standby..."),
                                                                QStringLiteral("RemoteMobile.html")));
            else if (power == Power::None)
                call->answer(MobilePages::ShowBoxRemote(boxName(), standby));
            else
                selectBox(call, false);
        });
}

namespace {
qint32 storedTime() {
    return QuarnPrefs::GetPref(QStringLiteral("SelectedMassageTime"), 10);
}
qint32 storedType() {
    return QuarnPrefs::GetPref(QStringLiteral("SelectedMassageType"), 2);
}
} // namespace

void messagePage(const CallPtr& call) {
    call->answer(MobilePages::ShowMobileMessage(call->query(), boxName(), Dreambox::isEnigma2(), storedTime(),
                                                storedType()));
}

void sendMessage(const CallPtr& call) {
    qint32 time = 0;
    qint32 type = 0;
    QString text;
    for (const QString& f : call->query().split(QLatin1Char('&'))) {
        const qsizetype eq = f.indexOf(QLatin1Char('='));
        const QString key = eq < 0 ? f : f.left(eq);
        const QString value = MobilePages::firstValue(f);
        if (key.compare(QStringLiteral("time"), Qt::CaseInsensitive) == 0) {
            time = Dreambox::leadingInt(value);
            QuarnPrefs::SetPref(QStringLiteral("SelectedMassageTime"), time);
        } else if (key.compare(QStringLiteral("Type"), Qt::CaseInsensitive) == 0) {
            type = Dreambox::leadingInt(value);
            QuarnPrefs::SetPref(QStringLiteral("SelectedMassageType"), type);
        } else if (key.compare(QStringLiteral("text"), Qt::CaseInsensitive) == 0) {
            // Decoded once here; the receiver request encodes it again.
            text = MobilePages::formDecoded(value);
        }
    }
    const bool question = Dreambox::isEnigma2() && type == 0;
    if (question)
        time = 0;
    onReceiver(
        call,
        [text, time, type] {
            Dreambox::sendMessage(text, time, type);
            return true;
        },
        [call, question](bool) {
            if (question)
                call->answer(MobilePages::waiting_for_something(L::kWaitingForAnswer(),
                                                                QStringLiteral("MessageAnswer")));
            else
                messagePage(call);
        });
}

namespace {
// One pass of the wait for the answer to a question: ask, and go on two seconds later until
// an answer comes or a minute has passed. From 50 seconds on the Exit key closes the message.
struct AnswerWait {
    CallPtr call;
    QElapsedTimer clock;
    bool exitSent = false;
};

void askForAnswer(const std::shared_ptr<AnswerWait>& wait) {
    const bool sendExit = wait->clock.elapsed() > scaled(50000);
    onReceiver(
        wait->call,
        [sendExit] {
            const QString answer =
                Dreambox::getUrlTextFromBox(QStringLiteral("/web/messageanswer?getanswer=now"), 60);
            QString stateText = Globals::ParseText(QStringLiteral("e2statetext"), answer);
            if (sendExit && !stateText.contains(QStringLiteral("answer is"), Qt::CaseInsensitive))
                Dreambox::RemoteControlKey(QStringLiteral("174"));
            return stateText;
        },
        [wait, sendExit](const QString& stateText) {
            const bool answered = stateText.contains(QStringLiteral("answer is"), Qt::CaseInsensitive);
            wait->exitSent = wait->exitSent || (sendExit && !answered);
            if (answered || wait->clock.elapsed() > scaled(60000)) {
                const QString result =
                    wait->exitSent || !answered ? QStringLiteral("No answer in time!") : stateText;
                wait->call->answer(MobilePages::waiting_for_something(
                    QStringLiteral("message answer..."), MobilePages::messageAnswerPath(result)));
                return;
            }
            later(2000, [wait] { askForAnswer(wait); });
        });
}
} // namespace

void messageAnswer(const CallPtr& call) {
    auto wait = std::make_shared<AnswerWait>();
    wait->call = call;
    wait->clock.start();
    askForAnswer(wait);
}

// ---- EPG and timers -----------------------------------------------------------------------

void epgList(const CallPtr& call, const QString& query) {
    State& s = state();
    s.LastSelectedEpgValue = query;
    const qint32 n = MobilePages::firstNumber(query);
    s.myChannel = n;
    if (n < 0 || n >= s.myBouquetEPG.size()) {
        call->answer(QString());
        return;
    }
    const EpgClass& channel = *s.myBouquetEPG.at(n);
    s.mysRef = channel.Service;
    log(call, L::kGettingEpgFrom() + channel.ServiceName);
    struct Result {
        EpgList events;
        QString page;
    };
    onReceiver(
        call,
        [reference = s.mysRef, name = channel.ServiceName, box = boxName(), message = s.TimerSuccessMessage] {
            Result r;
            Dreambox::getEpgFromService(r.events, reference);
            r.page = MobilePages::SelectEpgMobile(box, name, r.events, message);
            return r;
        },
        [call](const Result& r) {
            State& st = state();
            st.myChannelEPG = r.events;
            st.TimerSuccessMessage.clear();
            call->answer(r.page);
        });
}

void epgDescription(const CallPtr& call) {
    const State& s = state();
    const qint32 n = MobilePages::firstNumber(call->query());
    if (n < 0 || n >= s.myChannelEPG.size()) {
        call->answer(QString());
        return;
    }
    call->answer(MobilePages::EpgDescription(appName(), boxName(), *s.myChannelEPG.at(n)));
}

void setTimer(const CallPtr& call) {
    const State& s = state();
    const qint32 n = MobilePages::firstNumber(call->query());
    if (n < 0 || n >= s.myChannelEPG.size()) {
        call->answer(QString());
        return;
    }
    TimerClass timer;
    timer.GetValuesFromEPG(*s.myChannelEPG.at(n));
    onReceiver(
        call, [timer] { return Dreambox::AddTimerEvent(timer); },
        [call](const QString& answer) {
            state().TimerSuccessMessage = answer;
            epgList(call, state().LastSelectedEpgValue);
        });
}

void timerList(const CallPtr& call, bool cleanUpFirst, bool deleteFirst) {
    const State& s = state();
    std::shared_ptr<TimerClass> toDelete;
    if (deleteFirst) {
        const qint32 n = MobilePages::firstNumber(call->query());
        if (n < 0 || n >= s.myTimers.size()) {
            call->answer(QString());
            return;
        }
        toDelete = s.myTimers.at(n);
    }
    struct Result {
        TimerList timers;
        QString page;
    };
    onReceiver(
        call,
        [cleanUpFirst, toDelete, box = boxName()] {
            if (cleanUpFirst)
                Dreambox::CleanupTimerlist();
            if (toDelete)
                Dreambox::DeleteTimerEvent(*toDelete);
            Result r;
            r.timers = Dreambox::getTimerList();
            r.page = MobilePages::ShowTimerList(box, r.timers);
            return r;
        },
        [call](const Result& r) {
            state().myTimers = r.timers;
            call->answer(r.page);
        });
}

// ---- files of the bundle and picons -------------------------------------------------------

namespace {
Answer fromServer(const WebAnswer& w) {
    Answer a;
    a.status = w.status;
    a.isFile = w.isFile;
    a.body = w.isFile ? w.bytes : w.text.toUtf8();
    a.contentType = w.contentType.isEmpty() ? a.contentType : w.contentType;
    return a;
}

Answer picture(const QByteArray& bytes) {
    Answer a;
    a.isFile = true;
    a.body = bytes;
    a.contentType = "image/png"; // picons are PNG files
    return a;
}
} // namespace

void resourceFile(const CallPtr& call, bool hasSession) {
    QString name = call->request().path;
    if (!name.startsWith(QStringLiteral("picon/"), Qt::CaseInsensitive)) {
        // The edition's home-screen icon and logo; everything else as the web server serves its files.
        const QString app = appName();
        const bool edition = app == QLatin1String("Veltrano") || app == QLatin1String("Maroska");
        if (edition && name.compare(QStringLiteral("apple-touch-icon.png"), Qt::CaseInsensitive) == 0)
            name = QStringLiteral("apple-touch-") + app + QStringLiteral(".png");
        else if (edition && name.compare(QStringLiteral("appLogo.gif"), Qt::CaseInsensitive) == 0)
            name = QStringLiteral("Logo_") + app + QStringLiteral(".gif");
        call->answer(fromServer(WebIfModule::aFile(name)));
        return;
    }
    QString file = name.mid(6);
    if (!WebIfModule::isServableName(file) || !WebAnswerFraming::fileType(file).startsWith("image/")) {
        call->answer(fromServer(WebIfModule::notFound()));
        return;
    }
    if (!hasSession) {
        call->answer(MobilePages::loginMobileHtml(appName()));
        return;
    }
    // A renamed entry's picon name carries the name after "__".
    const qsizetype renamed = file.indexOf(QStringLiteral("__"));
    if (renamed >= 0)
        file = file.left(renamed) + QStringLiteral(".png");
    if (Globals::detail::controlInt(QStringLiteral("rbPicons"), 0) != 3) {
        call->answer(fromServer(WebIfModule::aFile(QStringLiteral("picon/") + file)));
        return;
    }
    Globals::CheckBoxPiconPath();
    onReceiver(
        call, [path = Dreambox::state().BoxPiconPath + file] { return Dreambox::getFileAnswer(path); },
        [call](const Dreambox::FileAnswer& got) {
            // The picture's bytes as they came; an error page gives the default picon.
            if (got.status == 200 && !got.data.contains("<html>"))
                call->answer(picture(got.data));
            else
                call->answer(fromServer(WebIfModule::aFile(QStringLiteral("default_picon.gif"))));
        });
}

} // namespace WebIfMobileModule::detail
