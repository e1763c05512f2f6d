// The phone's streams: the ready page, the set-up, starting VLC for a channel, a recording, a
// file, a picture, the camera or the screen, audio tracks and the file browser.
#include <QGuiApplication>

#include <cmath>
#include <optional>

#include "core/GlobalsDeps.h"
#include "core/GlobalsFiles.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsLog.h"
#include "core/GlobalsParse.h"
#include "core/GlobalsStrings.h"
#include "core/LanguageConstants.h"
#include "platform/sys/PathBytes.h"
#include "receiver/BoxAddress.h"
#include "receiver/Dreambox.h"
#include "receiver/DreamboxControl.h"
#include "receiver/DreamboxMovies.h"
#include "receiver/StreamRuns.h"
#include "receiver/VLCRuns.h"
#include "receiver/VLCShell.h"
#include "webif/MobileFiles.h"
#include "webif/MobilePages.h"
#include "webif/WebIfMobileInternal.h"
#include "webif/WebIfReceiverTexts.h"

namespace WebIfMobileModule::detail {

namespace L = LanguageConstants;

namespace {
MobilePages::Source source() {
    const State& s = state();
    return s.isMovie        ? MobilePages::Source::Movie
           : s.isFileStream ? MobilePages::Source::File
                            : MobilePages::Source::Live;
}

// Starts one network stream that viewers reach with login; args gets the shell to make its
// input with. Why it did not start (the settings cannot be used, VLC did not start); empty
// when it runs.
QString runNetworkStream(const MobileNetwork::Login& login,
                         const std::function<MobileStreamArgs::Args(VLCShell&)>& args,
                         const std::function<void(VLCShell&)>& mark) {
    auto shell = VLCShell::create();
    const MobileStreamArgs::Args a = args(*shell);
    if (!a.ok())
        return a.error;
    if (!shell->setStreamLogin(login.user, login.password))
        return QStringLiteral("The stream's login cannot be used.");
    shell->StreamToNetwork = true;
    if (mark)
        mark(*shell);
    if (!shell->Execute(VLCShell::program(), a.args))
        return shell->ErrorLog;
    VLCRuns::instance().append(shell);
    return QString();
}

// Starts one phone stream with the session's login; false when it did not start (the debug
// log says why).
bool launch(const std::function<MobileStreamArgs::Args(VLCShell&)>& args,
            const std::function<void(VLCShell&)>& mark) {
    const QString why = runNetworkStream(state().streamLogin, args, mark);
    if (!why.isEmpty())
        Globals::WriteToDebugWindow(QStringLiteral("mobile stream not started: ") + why);
    return why.isEmpty();
}

// Why no stream can be made for the phone here (empty when one can).
QString receiverCannotStream() {
    return Dreambox::state().BoxIsInternet
               ? QStringLiteral("This receiver is reached over the internet: it cannot stream to the phone.")
               : QString();
}

const QString& notStarted() {
    static const QString text = QStringLiteral("The stream could not be started.");
    return text;
}

// Says why the phone gets no stream, and stays on the page until the user goes back.
void tellNoStream(const CallPtr& call, const QString& why, const QString& back) {
    log(call, QStringLiteral("no stream: ") + why);
    call->answer(MobilePages::notice(boxName(), why, back));
}

QString streamFile(const QString& path, qint64 startSeconds) {
    if (const QString why = receiverCannotStream(); !why.isEmpty())
        return why;
    const bool started = launch(
        [&](VLCShell&) {
            return MobileStreamArgs::file(path, startSeconds, state().CurrentSelectedAudioTrack, device(),
                                          MobileStreamArgs::fromPreferences());
        },
        [&](VLCShell& shell) {
            shell.StreamFileToNetwork = true;
            shell.MovieName = MobileFiles::shown(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1));
        });
    return started ? QString() : notStarted();
}

QString streamMovie(qint64 startSeconds) {
    const std::shared_ptr<MoviesClass> movie = state().myStreamMovie;
    if (!movie)
        return notStarted();
    killStreams();
    QString address;
    if (Dreambox::isEnigma1() && Globals::detail::controlBool(QStringLiteral("rbAllowVlcScrubYes"), false)) {
        address = Dreambox::getMovieFtpAddress(movie->FileName);
    } else {
        address = Dreambox::getMovieFileAddress(movie->FileName);
        const Dreambox::State& d = Dreambox::state();
        address = BoxAddress::insertLogin(
            address, d.BoxUsingHTTPS ? QStringLiteral("https://") : QStringLiteral("http://"), d.BoxUserName,
            d.BoxPassword);
    }
    const bool started = launch(
        [&](VLCShell& shell) {
            // The receiver's login reaches VLC only in the run's private playlist.
            const QString input = shell.playlist(address, movie->Title);
            MobileStreamArgs::Args a =
                MobileStreamArgs::recording(input, startSeconds, state().CurrentSelectedAudioTrack, device(),
                                            MobileStreamArgs::fromPreferences());
            if (input.isEmpty())
                a.error = shell.ErrorLog;
            return a;
        },
        [&](VLCShell& shell) { shell.MovieName = movie->FileName; });
    return started ? QString() : notStarted();
}

// then gets why no stream started (empty when one did).
void streamLive(const CallPtr& call, const std::function<void(const QString& why)> then) {
    if (const QString why = receiverCannotStream(); !why.isEmpty()) {
        then(why);
        return;
    }
    const State& s = state();
    const bool allAudio = Globals::detail::controlBool(QStringLiteral("cbNetworkAllAudioTracks"), false);
    const bool askTrack = !allAudio && !s.dontZap;
    const QString chosenTrack =
        allAudio ? QString() : MobileStreamArgs::audioTrack(s.CurrentSelectedAudioTrack);
    if (Dreambox::isEnigma1())
        StreamRuns::KillVlcStream(QString());
    struct Source {
        QString address;
        qint32 activeTrack = 0;
    };
    onReceiver(
        call,
        [reference = s.mysRef, askTrack] {
            Source r;
            r.address = Dreambox::getStreamURL(reference).trimmed();
            if (askTrack)
                r.activeTrack = Dreambox::getAudioTracks().ActiveTrack();
            return r;
        },
        [reference = s.mysRef, askTrack, chosenTrack, then](const Source& r) {
            if (r.address.isEmpty()) {
                then(QStringLiteral("The receiver gave no stream for this channel."));
                return;
            }
            const bool started = launch(
                    [&](VLCShell& shell) {
                        const QString input = shell.input(r.address);
                        MobileStreamArgs::Args a = MobileStreamArgs::live(
                            input, device(), MobileStreamArgs::fromPreferences(),
                            askTrack ? MobileStreamArgs::audioTrack(r.activeTrack) : chosenTrack);
                        if (input.isEmpty())
                            a.error = shell.ErrorLog;
                        return a;
                    },
                    [&](VLCShell& shell) {
                        shell.sRef =
                            reference.isEmpty() ? Dreambox::state().CurrenteServiceReference : reference;
                    });
            then(started ? QString() : notStarted());
        });
}

// The seconds of a recording's length as the receiver gives it ("45:12", "1:02:03"); none
// when it gives none ("?:??", empty).
std::optional<qint64> lengthSeconds(const QString& length) {
    const QStringList parts = length.trimmed().split(QLatin1Char(':'));
    qint64 seconds = 0;
    for (const QString& part : parts) {
        bool ok = false;
        const qint64 n = part.toLongLong(&ok);
        if (!ok || n < 0 || part.size() > 9 || !part.front().isDigit())
            return std::nullopt;
        seconds = seconds * 60 + n;
    }
    if (seconds == 0)
        return std::nullopt; // a recording that has only begun
    return seconds;
}

// The start the phone asked for in seconds (minutes, "12" or "12.5"; empty is the beginning),
// or why it cannot be used: no number, or outside the recording (or, when its length is not
// known, below 0 or beyond what a time can count).
struct Start {
    qint64 seconds = 0;
    QString error;
};
Start startOf(const QString& minutesText, std::optional<qint64> length) {
    const QString text = minutesText.trimmed();
    bool ok = text.isEmpty();
    const double minutes = ok ? 0.0 : text.toDouble(&ok);
    const double seconds = minutes * 60.0;
    const double last = length ? double(*length) : 9.2e18;
    if (ok && std::isfinite(seconds) && seconds >= 0 && seconds <= last)
        return {qint64(seconds), QString()};
    if (length)
        return {0, QStringLiteral("Choose a start minute from 0 to %1: the recording is not longer.")
                       .arg(*length / 60)};
    return {0, QStringLiteral("Choose a start minute of 0 or more.")};
}

void waitForStream(const CallPtr& call, const QString& message) {
    call->answer(MobilePages::waiting_for_something(message, MobileStreamURL(call->client())));
}
} // namespace

void setValuesForReadyToStream() {
    State& s = state();
    s.StreamEventStartDate = s.StreamEventEndDate = QDateTime();
    if (s.isMovie && s.myStreamMovie) {
        s.StreamChannelName = s.myStreamMovie->Title;
        s.StreamEventName = s.myStreamMovie->ServiceName;
        s.StreamEventDescription = s.myStreamMovie->DescriptionExtended;
    } else if (s.isFileStream) {
        // The phone is shown the names; the file itself goes to VLC by its bytes.
        s.StreamChannelName =
            MobileFiles::shown(s.myStreamFile.mid(s.myStreamFile.lastIndexOf(QLatin1Char('/')) + 1));
        s.StreamEventName.clear();
        s.StreamEventDescription = MobileFiles::shown(s.myStreamFile);
    } else if (!zapsReceiver()) {
        if (s.myChannel < 0 || s.myChannel >= s.myBouquetEPG.size())
            throw std::out_of_range("channel outside the channel list");
        const EpgClass& e = *s.myBouquetEPG.at(s.myChannel);
        s.StreamChannelName = e.ServiceName;
        s.StreamEventName = e.Title;
        s.StreamEventDescription = e.DescriptionExtended;
        s.StreamEventStartDate = e.EventStartDate();
        s.StreamEventEndDate = e.EventEndDate();
    } else {
        const Dreambox::State& d = Dreambox::state();
        s.StreamChannelName = WebIfReceiverTexts::running(d.CurrentServiceName);
        s.StreamEventName = WebIfReceiverTexts::running(d.CurrentEventName);
        s.StreamEventDescription = d.CurrentEventDescriptionExtended;
        s.StreamEventStartDate = d.CurrentEventStartDate;
        s.StreamEventEndDate = d.CurrentEventEndDate;
    }
}

void readyPage(const CallPtr& call) {
    const State& s = state();
    log(call, QStringLiteral("entered 'Ready to Stream': ") + s.StreamChannelName + QStringLiteral(" / ") +
                  s.StreamEventName);
    call->answer(MobilePages::ReadyToStream(source(),
                                            {s.StreamChannelName, s.StreamEventName, s.StreamEventDescription,
                                             s.StreamEventStartDate, s.StreamEventEndDate}));
}

void startStream(const CallPtr& call) {
    killStreams();
    const State& s = state();
    const auto answer = [call](const QString& why) {
        if (!why.isEmpty())
            tellNoStream(call, why, QStringLiteral("ShowReadyToStream"));
        else if (device() == MobileStreamArgs::Device::AndroidInternet)
            call->answer(StreamURLAndroid(call->client()));
        else
            waitForStream(call, L::kStartingStream());
    };
    if (StreamRuns::StreamToNetworkInProgress(true)) {
        answer(QString());
        return;
    }
    if (s.isMovie) {
        answer(streamMovie(0));
    } else if (s.isFileStream) {
        answer(streamFile(s.myStreamFile, 0));
    } else {
        streamLive(call, answer);
    }
}

void streamSetupPage(const CallPtr& call) {
    const State& s = state();
    const QStringList presets =
        Globals::detail::control(QStringLiteral("NetworkStreamPresets"), QStringList()).toStringList();
    const qint32 selected = Globals::detail::controlInt(QStringLiteral("pmNetworkStreamPreset"), -1);
    call->answer(MobilePages::StreamMobileSetupPage(presets, selected, s.isDesktopBrowser, s.isAndroid));
}

void doStreamSetup(const CallPtr& call) {
    State& s = state();
    QString query = call->query();
    query.replace(QStringLiteral("%2C"), QStringLiteral(","), Qt::CaseInsensitive);
    const auto set = [](const char* name, const QVariant& value) {
        return Globals::hooks().setPrefsControl &&
               Globals::hooks().setPrefsControl(QString::fromLatin1(name), value);
    };
    const QString setup = MobilePages::field(query, QStringLiteral("sSetup"));
    if (!setup.isNull()) {
        // Only a preset: the row after them opens the desktop's editor, which a phone may not.
        set("pmNetworkStreamPreset", Dreambox::leadingInt(setup.section(QLatin1Char(','), 0, 0)));
    }
    set("cbNetworkAllAudioTracks", false);
    set("rbNetWorkStreamVideoCodec", 1);
    QStringList refused;
    for (const QString& f : query.split(QLatin1Char('&'))) {
        const qsizetype eq = f.indexOf(QLatin1Char('='));
        const QString key = eq < 0 ? f : f.left(eq);
        const QString value = MobilePages::formDecoded(MobilePages::firstValue(f));
        const auto is = [&key](const char* k) {
            return key.compare(QLatin1String(k), Qt::CaseInsensitive) == 0;
        };
        if (is("VideoBitrate")) {
            if (value.compare(QStringLiteral("free"), Qt::CaseInsensitive) == 0) {
                s.isDesktopBrowser = true;
                streamSetupPage(call);
                return;
            }
            // Values the chain cannot take are refused here and never reach VLC.
            if (!value.isEmpty() && !set("efNetWorkVideoBitRate", value))
                refused << value;
        } else if (is("AudioBitrate")) {
            if (!value.isEmpty() && !set("efNetworkAudioBitrate", value))
                refused << value;
        } else if (is("VideoWidth")) {
            if (!value.isEmpty() && !set("efNetworkVideoWidth", value))
                refused << value;
        } else if (is("AllAudioTracks")) {
            set("cbNetworkAllAudioTracks", true);
        } else if (is("AudioType")) {
            set("rbAudioMono", value.compare(QStringLiteral("Mono"), Qt::CaseInsensitive) == 0);
            set("rbAudioStereo", value.compare(QStringLiteral("Stereo"), Qt::CaseInsensitive) == 0);
        } else if (is("sStreamType")) {
            s.isAndroid = value == QLatin1String("2");
        }
    }
    if (!refused.isEmpty())
        log(call, QStringLiteral("stream setup refused: ") + refused.join(QStringLiteral(", ")));
    killStreams();
    if (query.contains(QStringLiteral("SetButton"), Qt::CaseInsensitive))
        portal(call);
    else if (query.contains(QStringLiteral("RestartButton"), Qt::CaseInsensitive))
        call->answer(MobilePages::waiting_for_something(QStringLiteral("restarting stream..."),
                                                        QStringLiteral("StartStream")));
    else
        call->answer(QString());
}

void audioTracks(const CallPtr& call) {
    const State& s = state();
    const bool receiverTracks = !s.isMovie && !s.isFileStream && zapsReceiver();
    const QString service = WebIfReceiverTexts::running(Dreambox::state().CurrentServiceName);
    if (!receiverTracks) {
        call->answer(MobilePages::getAudioTracks(appName(), service, nullptr, s.CurrentSelectedAudioTrack));
        return;
    }
    onReceiver(
        call, [] { return Dreambox::getAudioTracks(); },
        [call, service](const AudioTracksClass& tracks) {
            state().myAudioTracks = tracks;
            call->answer(MobilePages::getAudioTracks(appName(), service, &tracks, 0));
        });
}

void doSetAudioTrack(const CallPtr& call) {
    State& s = state();
    s.CurrentSelectedAudioTrack = s.LastAudioTrack;
    if (s.dontZap || s.isMovie || s.isFileStream) {
        readyPage(call);
        return;
    }
    if (!s.myAudioTracks || s.LastAudioTrack < 0 || s.LastAudioTrack >= s.myAudioTracks->TrackCount()) {
        call->answer(QString());
        return;
    }
    onReceiver(
        call,
        [tracks = *s.myAudioTracks, index = s.LastAudioTrack] {
            Dreambox::setAudioTrack(tracks, index);
            return true;
        },
        [call](bool) { readyPage(call); });
}

void movieLocations(const CallPtr& call) {
    State& s = state();
    if (Dreambox::isEnigma1()) {
        s.selectedMovieLocationValue = QStringLiteral("selected=0");
        s.myMovieLocations = QStringList{QStringLiteral("selected=/hdd/movie/")};
        log(call, QStringLiteral("entered mobile movie list"));
        movieList(call, QStringLiteral("selected=/hdd/movie/"));
        return;
    }
    log(call, QStringLiteral("entered mobile movie location"));
    onReceiver(
        call,
        [] {
            QStringList locations;
            Dreambox::GetMovieLocations(locations);
            return locations;
        },
        [call](const QStringList& locations) {
            state().myMovieLocations = locations;
            call->answer(MobilePages::ShowMovieLocations(appName(), boxName(), locations));
        });
}

void movieList(const CallPtr& call, const QString& locationQuery) {
    const State& s = state();
    QString location;
    if (Dreambox::isEnigma1()) {
        location = QStringLiteral("/hdd/movie/");
    } else {
        const qint32 n = MobilePages::firstNumber(locationQuery);
        if (n < 0 || n >= s.myMovieLocations.size()) {
            call->answer(QString());
            return;
        }
        location = s.myMovieLocations.at(n);
    }
    struct Result {
        MovieList movies;
        QString page;
    };
    onReceiver(
        call,
        [location, box = boxName()] {
            Result r;
            Dreambox::getMovieList(r.movies, location);
            r.page = MobilePages::GetMovieList(box, r.movies);
            return r;
        },
        [call](const Result& r) {
            state().myMovies = r.movies;
            call->answer(r.page);
        });
}

void readyToStreamMovie(const CallPtr& call) {
    State& s = state();
    killStreams();
    const qint32 n = MobilePages::firstNumber(call->query());
    if (n < 0 || n >= s.myMovies.size()) {
        call->answer(QString());
        return;
    }
    s.myStreamMovie = s.myMovies.at(n);
    setValuesForReadyToStream();
    readyPage(call);
}

void doSetMobileMoviePosition(const CallPtr& call) {
    const State& s = state();
    if (call->query().contains(QStringLiteral("back=back"), Qt::CaseInsensitive)) {
        readyPage(call);
        return;
    }
    const QString minutes = MobilePages::firstValue(call->query().section(QLatin1Char('&'), 0, 0));
    log(call, QStringLiteral("set movie position to: ") + minutes + QStringLiteral(" minutes"));
    const Start start = startOf(minutes, s.isMovie && s.myStreamMovie ? lengthSeconds(s.myStreamMovie->Length)
                                                                      : std::nullopt);
    if (!start.error.isEmpty()) {
        tellNoStream(call, start.error, QStringLiteral("setMovieStart"));
        return;
    }
    killStreams();
    const QString why = s.isMovie        ? streamMovie(start.seconds)
                        : s.isFileStream ? streamFile(s.myStreamFile, start.seconds)
                                         : QString();
    if (!why.isEmpty())
        tellNoStream(call, why, QStringLiteral("ShowReadyToStream"));
    else
        waitForStream(call, QStringLiteral("starting stream..."));
}

void playStreamM3u(const CallPtr& call) {
    Answer a;
    a.contentType = "audio/x-mpegurl";
    a.headLines << "Cache-Control: no-store";
    a.body = networkStreamAddress(call->client()).toUtf8();
    call->answer(a);
}

// ---- the computer's own pictures --------------------------------------------------------

void computerStream(const CallPtr& call, bool screen) {
    const auto refuse = [call](const QString& why) { tellNoStream(call, why, QStringLiteral("MobilePortal2")); };
    // VLC grabs the screen through X11 only; under a Wayland session (XWayland included) it
    // would see none of the desktop.
    if (screen &&
        (QGuiApplication::platformName().startsWith(QStringLiteral("wayland")) ||
         qEnvironmentVariable("XDG_SESSION_TYPE").compare(QStringLiteral("wayland"), Qt::CaseInsensitive) ==
             0)) {
        refuse(QStringLiteral("The screen cannot be streamed on Wayland."));
        return;
    }
    if (!hooks().askDesktop) {
        refuse(QStringLiteral("The desktop did not allow this stream."));
        return;
    }
    const QString question = screen ? QStringLiteral("A phone asks to see this computer's screen. Allow it?")
                                    : QStringLiteral("A phone asks to see this computer's camera. Allow it?");
    hooks().askDesktop(question, [call, screen, refuse](bool yes) {
        if (!yes) {
            refuse(QStringLiteral("The desktop did not allow this stream."));
            return;
        }
        log(call,
            screen ? QStringLiteral("started screen stream...") : QStringLiteral("started iSight stream..."));
        killStreams();
        if (const QString why = receiverCannotStream(); !why.isEmpty()) {
            refuse(why);
            return;
        }
        const bool started = launch(
            [screen](VLCShell&) {
                const MobileStreamArgs::Settings settings = MobileStreamArgs::fromPreferences();
                return screen ? MobileStreamArgs::screen(device(), settings)
                              : MobileStreamArgs::camera(device(), settings);
            },
            {});
        if (!started) {
            refuse(notStarted());
            return;
        }
        waitForStream(call, screen ? L::kStartingScreenStream() : L::kStartingiSightStream());
    });
}

// ---- the file browser ---------------------------------------------------------------------

void fileBrowser(const CallPtr& call) {
    const State& s = state();
    const QString root = MobileFiles::sharedFolder();
    const QString query = call->query();
    const qsizetype eq = query.indexOf(QLatin1Char('='));
    const QString key = eq < 0 ? query : query.left(eq);
    const QString value = MobilePages::firstValue(query);
    const auto is = [](const QString& text, const char* word) {
        return text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    };
    enum class Step { Show, Open, Back, Home };
    const Step step = is(key, "path")                          ? Step::Open
                      : is(key, "action") && is(value, "back") ? Step::Back
                      : is(key, "action") && is(value, "home") ? Step::Home
                                                               : Step::Show;
    // What the phone chose, found and listed beside the GUI thread: a folder can hold
    // thousands of entries.
    struct Outcome {
        bool off = false;
        QString folder;
        std::optional<MobileFiles::Entry> chosen;
        QString page;
    };
    offGui(
        call,
        [root, folder = s.LastUsedFileBrowsFolder, step, position = Dreambox::leadingInt(value)] {
            Outcome o;
            if (root.isEmpty() || !PathBytes::isDir(root)) {
                o.off = true;
                o.page = MobileFiles::offPage();
                return o;
            }
            // A folder left from an earlier share, or gone since, starts over at the top.
            o.folder = folder;
            if (o.folder.isEmpty() || !MobileFiles::inside(o.folder, root) || !PathBytes::isDir(o.folder))
                o.folder = PathBytes::canonical(root);
            if (step == Step::Open) {
                const QList<MobileFiles::Entry> entries = MobileFiles::listing(o.folder, root);
                if (position >= 1 && position <= entries.size() && entries.at(position - 1).linked()) {
                    o.chosen = entries.at(position - 1);
                    if (o.chosen->kind != MobileFiles::Kind::Folder)
                        return o; // a film or a picture: no list
                    o.folder = o.chosen->path;
                }
            } else if (step == Step::Back) {
                o.folder = MobileFiles::parentWithin(o.folder, root);
            } else if (step == Step::Home) {
                o.folder = PathBytes::canonical(root);
            }
            o.page = MobileFiles::listPage(o.folder, root, MobileFiles::listing(o.folder, root));
            return o;
        },
        [call, root, step](const Outcome& o) {
            State& st = state();
            if (o.off) {
                call->answer(o.page);
                return;
            }
            st.LastUsedFileBrowsFolder = o.folder;
            if (o.chosen && o.chosen->kind == MobileFiles::Kind::Film) {
                log(call, QStringLiteral("selected file to stream: ") + MobileFiles::shown(o.chosen->name));
                killStreams();
                log(call, QStringLiteral("stopped stream."));
                st.CurrentSelectedAudioTrack = 0;
                st.myStreamFile = o.chosen->path;
                st.isFileStream = true;
                st.isMovie = st.isRadio = false;
                setValuesForReadyToStream();
                readyPage(call);
                return;
            }
            if (o.chosen && o.chosen->kind == MobileFiles::Kind::Picture) {
                log(call,
                    QStringLiteral("selected picture to stream: ") + MobileFiles::shown(o.chosen->name));
                killStreams();
                log(call, QStringLiteral("stopped stream: "));
                if (const QString why = receiverCannotStream(); !why.isEmpty()) {
                    tellNoStream(call, why, QStringLiteral("MobileFile"));
                    return;
                }
                const QString path = o.chosen->path;
                if (!launch(
                        [path](VLCShell&) {
                            return MobileStreamArgs::picture(path, device(),
                                                             MobileStreamArgs::fromPreferences());
                        },
                        {})) {
                    tellNoStream(call, notStarted(), QStringLiteral("MobileFile"));
                    return;
                }
                call->answer(MobilePages::waiting_for_something(QStringLiteral("starting picture stream..."),
                                                                QStringLiteral("PlayStream")));
                return;
            }
            if (o.chosen)
                log(call, QStringLiteral("changed directory to: ") + MobileFiles::shown(o.chosen->name));
            else if (step == Step::Back)
                log(call, QStringLiteral("file browser back: ") + MobileFiles::shownName(o.folder, root));
            else if (step == Step::Home)
                log(call, QStringLiteral("file browser home: ") + MobileFiles::shownName(o.folder, root));
            call->answer(o.page);
        });
}

} // namespace WebIfMobileModule::detail

namespace WebIfMobileModule {

QString StreamCameraToNetwork() {
    if (Dreambox::state().BoxIsInternet)
        return QString();
    // The viewers' login is the Streaming page's, as for the pane's own network stream.
    const Globals::NetworkStreamArgs checked = Globals::GetNetworkStreamArgs(false);
    if (!checked.ok())
        return checked.error;
    return detail::runNetworkStream({checked.user, checked.password},
                                    [](VLCShell&) {
                                        return MobileStreamArgs::camera(MobileStreamArgs::Device::Other,
                                                                        MobileStreamArgs::fromPreferences());
                                    },
                                    {});
}

} // namespace WebIfMobileModule
