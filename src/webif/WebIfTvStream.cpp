#include "core/BundleResourcesTemplates.h"
#include "core/BundleResourcesTexts.h"
#include "core/GlobalsHooks.h"
#include "receiver/Bouquet.h"
#include "receiver/BoxAddress.h"
#include "receiver/Dreambox.h"
#include "receiver/GlobalsPrograms.h"
#include "receiver/StreamRuns.h"
#include "webif/WebIfPages.h"
#include "webif/WebIfReceiverTexts.h"

#include <QVariant>

namespace WebIfModule {

namespace {

QVariant control(const QString& name) {
    const auto& read = Globals::hooks().prefsControl;
    return read ? read(name) : QVariant();
}

bool setControl(const QString& name, const QVariant& value) {
    const auto& write = Globals::hooks().setPrefsControl;
    return write && write(name, value);
}

QString checked(bool on) {
    return on ? QStringLiteral("checked") : QString();
}

QString networkStreamURL() {
    return hooks().networkStreamURL ? hooks().networkStreamURL() : QString();
}

// The form's text fields and the controls they write.
struct TextField {
    const char* key;
    const char* control;
};
constexpr TextField kNumberFields[] = {{"VideoBitrate", "efNetWorkVideoBitRate"},
                                       {"AudioBitrate", "efNetworkAudioBitrate"},
                                       {"VideoWidth", "efNetworkVideoWidth"}};

bool isOneOf(const QString& value, std::initializer_list<const char*> set) {
    for (const char* s : set) {
        if (value.compare(QLatin1String(s), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Why the form's values cannot be taken (empty when they can): every value is checked before
// any is written, so a refused form changes nothing.
QString refusal(const QList<WebQuery::Field>& fields) {
    for (const WebQuery::Field& f : fields) {
        for (const TextField& t : kNumberFields) {
            if (f.key.compare(QLatin1String(t.key), Qt::CaseInsensitive) == 0) {
                const QString error = Globals::CheckNetworkStreamValue(QLatin1String(t.control), f.value);
                if (!error.isEmpty())
                    return error;
            }
        }
        if (f.key.compare(QLatin1String("vCompression"), Qt::CaseInsensitive) == 0 &&
            !isOneOf(f.value, {"mpeg2", "h264"}))
            return QStringLiteral("The video codec must be MPEG-2 or H.264.");
        if (f.key.compare(QLatin1String("AudioType"), Qt::CaseInsensitive) == 0 &&
            !isOneOf(f.value, {"Mono", "Stereo"}))
            return QStringLiteral("The sound must be mono or stereo.");
        if (f.key.compare(QLatin1String("StreamLoginName"), Qt::CaseInsensitive) == 0 ||
            f.key.compare(QLatin1String("StreamLoginPassword"), Qt::CaseInsensitive) == 0) {
            const QString error =
                Globals::CheckNetworkStreamValue(QStringLiteral("efNetworkStreamUsername"), f.value);
            if (!error.isEmpty())
                return error;
        }
    }
    return {};
}

bool apply(const WebQuery::Field& f) {
    auto is = [&f](const char* key) { return f.key.compare(QLatin1String(key), Qt::CaseInsensitive) == 0; };
    for (const TextField& t : kNumberFields) {
        if (is(t.key))
            return setControl(QLatin1String(t.control), f.value.trimmed());
    }
    if (is("vCompression"))
        return setControl(QStringLiteral("rbNetWorkStreamVideoCodec"),
                          f.value.compare(QLatin1String("h264"), Qt::CaseInsensitive) == 0 ? 1 : 0);
    if (is("AllAudioTracks"))
        return setControl(QStringLiteral("cbNetworkAllAudioTracks"), true);
    if (is("AudioType")) {
        const bool mono = f.value.compare(QLatin1String("Mono"), Qt::CaseInsensitive) == 0;
        return setControl(mono ? QStringLiteral("rbAudioMono") : QStringLiteral("rbAudioStereo"), true);
    }
    if (is("StreamLoginName"))
        return setControl(QStringLiteral("efNetworkStreamUsername"), f.value);
    if (is("StreamLoginPassword"))
        return f.value.isEmpty() || setControl(QStringLiteral("efNetworkStreamPassword"), f.value);
    return true;
}

} // namespace

QString tvRadioPageText(const QString& boxes) {
    State& s = state();
    BundleResources::MarkerTemplate page(s.RadioMode ? webRadioHtml() : webTVhtml());
    page.fill(QStringLiteral("#box_values#"), boxes)
        .fill(QStringLiteral("#bouquet_values#"), getHtmlBouquets())
        .fill(QStringLiteral("#channel_values#"), getHtmlChannels())
        .fill(QStringLiteral("#sub_channel_values#"), getHtmlSubChannels())
        .fill(QStringLiteral("#subchannel_disabled#"), s.mySubChannels && s.mySubChannels->Channels.isEmpty()
                                                           ? QStringLiteral("disabled")
                                                           : QString());
    // The player needs the address whole, login included; the page shows it without.
    s.CurrentStreamURL = networkStreamURL();
    page.fillEveryHtml(QStringLiteral("#stream_url#"), s.CurrentStreamURL);
    const bool running = StreamRuns::StreamToNetworkInProgress(true);
    page.fillEveryHtml(QStringLiteral("#stream_url_info#"),
                       running ? BoxAddress::stripLogin(networkStreamURL())
                       : s.StreamProblem.isEmpty()
                           ? QStringLiteral("No network stream is running!")
                           : QStringLiteral("No network stream is running: ") + s.StreamProblem);
    s.StreamProblem.clear();
    page.fillHtml(QStringLiteral("#channel_name#"),
                  s.LastSelectedChannelName.isEmpty() ? QStringLiteral("---") : s.LastSelectedChannelName);
    const QString event = WebIfReceiverTexts::running(Dreambox::state().CurrentEventName);
    const bool e1 = Dreambox::isEnigma1();
    if (e1)
        s.doZap = true;
    page.fillHtml(QStringLiteral("#current_event#"),
                  event.isEmpty() || !s.doZap ? QStringLiteral("---") : event);
    page.fill(QStringLiteral("#zap_checked#"), e1        ? QStringLiteral("checked disabled")
                                               : s.doZap ? QStringLiteral("checked")
                                                         : QString());
    if (WebIfModule::shared().PassedIP.isEmpty())
        return QStringLiteral("<a href=\"javascript:window.close()\">Please login first!</a>");
    return page.text();
}

void WebTvRadioPage(const Reply& reply) {
    getHtmlBoxes([reply](const QString& boxes, const QString& notice) {
        guarded(reply, [&] { reply(WebAnswer::page(withNotice(tvRadioPageText(boxes), notice))); });
    });
}

QString StreamSetupPage(const QString& message) {
    BundleResources::MarkerTemplate page(StreamSetupHtml());
    page.fillHtml(QStringLiteral("#video_bitrate#"),
                  control(QStringLiteral("efNetWorkVideoBitRate")).toString())
        .fillHtml(QStringLiteral("#audio_bitrate#"),
                  control(QStringLiteral("efNetworkAudioBitrate")).toString())
        .fillHtml(QStringLiteral("#video_Width#"), control(QStringLiteral("efNetworkVideoWidth")).toString());
    const QVariant codec = control(QStringLiteral("rbNetWorkStreamVideoCodec"));
    page.fill(QStringLiteral("#mpeg2_checked#"), checked(codec.isValid() && codec.toInt() == 0))
        .fill(QStringLiteral("#h264_checked#"), checked(codec.isValid() && codec.toInt() == 1))
        .fill(QStringLiteral("#all_audio_tracks#"),
              checked(control(QStringLiteral("cbNetworkAllAudioTracks")).toBool()))
        .fill(QStringLiteral("#mono_checked#"), checked(control(QStringLiteral("rbAudioMono")).toBool()))
        .fill(QStringLiteral("#stereo_checked#"), checked(control(QStringLiteral("rbAudioStereo")).toBool()))
        .fillHtml(QStringLiteral("#stream_login_name#"),
                  control(QStringLiteral("efNetworkStreamUsername")).toString())
        .fill(QStringLiteral("#stream_login_password#"), QString())
        .fillHtml(QStringLiteral("#setup_message#"), message);
    return page.text();
}

QString streamSetupLogText(const QString& fields) {
    QStringList kept;
    for (const QString& pair : fields.split(QLatin1Char('&'))) {
        const QString key = pair.section(QLatin1Char('='), 0, 0);
        if (WebQuery::decode(key).compare(QLatin1String("StreamLoginPassword"), Qt::CaseInsensitive) != 0)
            kept << pair;
    }
    return kept.join(QStringLiteral(", "));
}

WebAnswer doStreamSetup(const WebRequest& request) {
    const QList<WebQuery::Field> fields = WebQuery::formFields(request.body);
    const QString refused = refusal(fields);
    if (!refused.isEmpty())
        return WebAnswer::page(StreamSetupPage(QStringLiteral("Nothing was changed: ") + refused));
    setControl(QStringLiteral("cbNetworkAllAudioTracks"), false);
    bool ok = true;
    for (const WebQuery::Field& f : fields)
        ok = apply(f) && ok;
    KillAllStreams();
    if (!ok)
        return WebAnswer::page(StreamSetupPage(QStringLiteral("The stream set-up could not be changed.")));
    return WebAnswer::page(StreamSetupCompleteHtml());
}

void tellStreamProblem(const QString& problem) {
    QString text = problem.trimmed();
    text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    state().StreamProblem = text;
    WebIfModule::logLine(WebIfModule::shared().PassedIP, QStringLiteral("no network stream: ") + text);
}

void KillAllStreams() {
    if (hooks().killAllStreams)
        hooks().killAllStreams();
    else
        StreamRuns::KillAllStreams(Dreambox::state().BoxName);
}

} // namespace WebIfModule
