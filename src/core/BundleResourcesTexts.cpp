#include "core/BundleResourcesTexts.h"

#include "core/BundleResourcesState.h"
#include "core/GlobalsLog.h"

#include <QFile>
#include <QMutex>

// accessor, file
#define BUNDLE_TEXTS(X)                                                                                      \
    X(indexHtml, "web/index.html")                                                                           \
    X(headHtml, "web/head.html")                                                                             \
    X(welcomeHtml, "web/welcome.html")                                                                       \
    X(loginHtml, "web/login.html")                                                                           \
    X(BoxControlHtml, "web/BoxControl.html")                                                                 \
    X(StreamSetupHtml, "web/StreamSetup.html")                                                               \
    X(StreamSetupCompleteHtml, "web/StreamSetupComplete.html")                                               \
    X(WebMoviesHtml, "web/WebMovies.html")                                                                   \
    X(timeoutPageHtml, "web/timeoutPage.html")                                                               \
    X(webTVhtml, "web/webTV.html")                                                                           \
    X(webRadioHtml, "web/webRadio.html")                                                                     \
    X(epg_js, "web/epg.js")                                                                                  \
    X(webif_css, "web/webif.css")                                                                            \
    X(window_js, "web/window.js")                                                                            \
    X(IPTV_HTML, "IPTV_HTML")                                                                                \
    X(DefaultConversionPresets_vltc, "DefaultConversionPresets.vltc")                                        \
    X(loginMobile_Html, "web/loginMobile.html")                                                              \
    X(MobileHttpsWarning, "web/MobileHttpsWarning.html")                                                     \
    X(MobileWelcomePage_html, "web/MobileWelcomePape.html")                                                  \
    X(MobileHttpRestartPage, "web/MobileHttpRestartPage.html")                                               \
    X(mobilePortal, "web/mobilePortal.html")                                                                 \
    X(mobilePortal2, "web/mobilePortal2.html")                                                               \
    X(mobileListHtnl, "web/mobileList.html")                                                                 \
    X(MobileWaitPage, "web/MobileWaitPage.html")                                                             \
    X(mobileReadyToStream, "web/mobileReadyToStream.html")                                                   \
    X(MobileBoxControlHTML, "web/MobileBoxControl.html")                                                     \
    X(MobileRemoteHtml, "web/MobileRemote.html")                                                             \
    X(mobileMessage, "web/mobileMessage.html")                                                               \
    X(mobileFileListHtml, "web/mobileFileList.html")                                                         \
    X(mobileEPGList, "web/mobileEPGList.html")                                                               \
    X(EpgDescriptionMobileHtml, "web/EpgDescriptionMobile.html")                                             \
    X(mobileTimerList, "web/mobileTimerList.html")                                                           \
    X(SetMobileMovieStartHtml, "web/SetMobileMovieStart.html")                                               \
    X(StreamSetupMobileHtml, "web/StreamSetupMobile.html")                                                   \
    X(MobileOpenWithDaroonPlayer_html, "web/MobileOpenWithDaroonPlayer.html")                                \
    X(MobileMainMenu, "web/MobileMainMenu.txt")                                                              \
    X(MobileMainTimerMenu, "web/MobileMainTimerMenu.txt")                                                    \
    X(MobileControlMenu, "web/MobileControlMenu.txt")                                                        \
    X(MobileMovieMenu, "web/MobileMovieMenu.txt")                                                            \
    X(MobileFileMenu, "web/MobileFileMenu.txt")                                                              \
    X(MobileFileMenu2, "web/MobileFileMenu2.txt")                                                            \
    X(ZapBoxPopupMenuTxt, "web/ZapBoxPopupMenu.txt")                                                         \
    X(StreamTypePopupMenuTXT, "web/StreamTypePopupMenu.txt")                                                 \
    X(MessageTimeMenuTxt, "web/MessageTimeMenu.txt")                                                         \
    X(MessageTypeMenuTxt, "web/MessageTypeMenu.txt")                                                         \
    X(MessageAnswerScriptTXT, "web/MessageAnswerScript.txt")                                                 \
    X(mobileListWithSelectedValueTXT, "web/mobileListWithSelectedValue.txt")                                 \
    X(mobileBouquetValueTXT, "web/mobileBouquetValue.txt")                                                   \
    X(mobileChannelValueTXT, "web/mobileChannelValue.txt")                                                   \
    X(mobileEpgValueTxt, "web/mobileEpgValue.txt")                                                           \
    X(mobileTimerValueTXT, "web/mobileTimerValue.txt")                                                       \
    X(mobileFileValueTxt, "web/mobileFileValue.txt")

namespace BundleResources {

namespace {

// Called with the lock held: the slot of file, read on its first use only.
TextSlot& loadedSlot(const QString& file) {
    TextSlot& slot = state().texts[file];
    if (slot.loaded)
        return slot;
    slot.loaded = true;
    const QString folder = resourcesFolder();
    QFile f(folder.isEmpty() ? QString() : folder + "/" + file);
    if (!folder.isEmpty() && f.open(QIODevice::ReadOnly))
        slot.permaText = f.readAll();
    else
        Globals::WriteToDebugWindow(QStringLiteral("Bundle file missing or unreadable: ") + file);
    return slot;
}

} // namespace

QByteArray textBytes(const QString& file) {
    QMutexLocker locker(&lock());
    return loadedSlot(file).permaText;
}

QString text(const QString& file, TextCharset charset) {
    QMutexLocker locker(&lock());
    TextSlot& slot = state().texts[file];
    const bool first = !slot.loaded;
    loadedSlot(file);
    if (first)
        slot.permaString = charset == TextCharset::Latin1 ? QString::fromLatin1(slot.permaText)
                                                          : QString::fromUtf8(slot.permaText);
    return slot.permaString;
}

const QList<TextEntry>& textTable() {
#define BUNDLE_TEXT_ENTRY(name, file) TextEntry{#name, file, &::name},
    static const QList<TextEntry> table{BUNDLE_TEXTS(BUNDLE_TEXT_ENTRY)
                                            TextEntry{"satellitesxml", "satellitesxml", &::satellitesxml},
                                        TextEntry{"e1_eye_gif", "web/e1_eye_gif", nullptr},
                                        TextEntry{"e1_trans_gif", "web/e1_trans_gif", nullptr}};
#undef BUNDLE_TEXT_ENTRY
    return table;
}

} // namespace BundleResources

#define BUNDLE_TEXT_ACCESSOR(name, file)                                                                     \
    QString name() {                                                                                         \
        return BundleResources::text(QStringLiteral(file));                                                  \
    }
BUNDLE_TEXTS(BUNDLE_TEXT_ACCESSOR)
#undef BUNDLE_TEXT_ACCESSOR

QString satellitesxml() {
    return BundleResources::text(QStringLiteral("satellitesxml"), BundleResources::TextCharset::Latin1);
}

QByteArray e1_eye_gif() {
    return BundleResources::textBytes(QStringLiteral("web/e1_eye_gif"));
}

QByteArray e1_trans_gif() {
    return BundleResources::textBytes(QStringLiteral("web/e1_trans_gif"));
}
