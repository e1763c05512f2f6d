#include "core/BundleResourcesTexts.h"

#include "core/BundleResourcesState.h"
#include "core/GlobalsLog.h"

#include <QFile>
#include <QMutex>

// accessor, file
#define BUNDLE_TEXTS(X)                                                                                      \
    X(indexHtml, "index.html")                                                                               \
    X(headHtml, "head.html")                                                                                 \
    X(welcomeHtml, "welcome.html")                                                                           \
    X(loginHtml, "login.html")                                                                               \
    X(BoxControlHtml, "BoxControl.html")                                                                     \
    X(StreamSetupHtml, "StreamSetup.html")                                                                   \
    X(StreamSetupCompleteHtml, "StreamSetupComplete.html")                                                   \
    X(WebMoviesHtml, "WebMovies.html")                                                                       \
    X(timeoutPageHtml, "timeoutPage.html")                                                                   \
    X(webTVhtml, "webTV.html")                                                                               \
    X(webRadioHtml, "webRadio.html")                                                                         \
    X(epg_js, "epg.js")                                                                                      \
    X(webif_css, "webif.css")                                                                                \
    X(window_js, "window.js")                                                                                \
    X(IPTV_HTML, "IPTV_HTML")                                                                                \
    X(DefaultConversionPresets_vltc, "DefaultConversionPresets.vltc")                                        \
    X(loginMobile_Html, "loginMobile.html")                                                                  \
    X(MobileHttpsWarning, "MobileHttpsWarning.html")                                                         \
    X(MobileWelcomePage_html, "MobileWelcomePape.html")                                                      \
    X(MobileHttpRestartPage, "MobileHttpRestartPage.html")                                                   \
    X(mobilePortal, "mobilePortal.html")                                                                     \
    X(mobilePortal2, "mobilePortal2.html")                                                                   \
    X(mobileListHtnl, "mobileList.html")                                                                     \
    X(MobileWaitPage, "MobileWaitPage.html")                                                                 \
    X(mobileReadyToStream, "mobileReadyToStream.html")                                                       \
    X(MobileBoxControlHTML, "MobileBoxControl.html")                                                         \
    X(MobileRemoteHtml, "MobileRemote.html")                                                                 \
    X(mobileMessage, "mobileMessage.html")                                                                   \
    X(mobileFileListHtml, "mobileFileList.html")                                                             \
    X(mobileEPGList, "mobileEPGList.html")                                                                   \
    X(EpgDescriptionMobileHtml, "EpgDescriptionMobile.html")                                                 \
    X(mobileTimerList, "mobileTimerList.html")                                                               \
    X(SetMobileMovieStartHtml, "SetMobileMovieStart.html")                                                   \
    X(StreamSetupMobileHtml, "StreamSetupMobile.html")                                                       \
    X(MobileOpenWithDaroonPlayer_html, "MobileOpenWithDaroonPlayer.html")                                    \
    X(MobileMainMenu, "MobileMainMenu.txt")                                                                  \
    X(MobileMainTimerMenu, "MobileMainTimerMenu.txt")                                                        \
    X(MobileControlMenu, "MobileControlMenu.txt")                                                            \
    X(MobileMovieMenu, "MobileMovieMenu.txt")                                                                \
    X(MobileFileMenu, "MobileFileMenu.txt")                                                                  \
    X(MobileFileMenu2, "MobileFileMenu2.txt")                                                                \
    X(ZapBoxPopupMenuTxt, "ZapBoxPopupMenu.txt")                                                             \
    X(StreamTypePopupMenuTXT, "StreamTypePopupMenu.txt")                                                     \
    X(MessageTimeMenuTxt, "MessageTimeMenu.txt")                                                             \
    X(MessageTypeMenuTxt, "MessageTypeMenu.txt")                                                             \
    X(MessageAnswerScriptTXT, "MessageAnswerScript.txt")                                                     \
    X(mobileListWithSelectedValueTXT, "mobileListWithSelectedValue.txt")                                     \
    X(mobileBouquetValueTXT, "mobileBouquetValue.txt")                                                       \
    X(mobileChannelValueTXT, "mobileChannelValue.txt")                                                       \
    X(mobileEpgValueTxt, "mobileEpgValue.txt")                                                               \
    X(mobileTimerValueTXT, "mobileTimerValue.txt")                                                           \
    X(mobileFileValueTxt, "mobileFileValue.txt")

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
    static const QList<TextEntry> table{
        BUNDLE_TEXTS(BUNDLE_TEXT_ENTRY) TextEntry{"satellitesxml", "satellitesxml", &::satellitesxml},
        TextEntry{"e1_eye_gif", "e1_eye_gif", nullptr}, TextEntry{"e1_trans_gif", "e1_trans_gif", nullptr}};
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
    return BundleResources::textBytes(QStringLiteral("e1_eye_gif"));
}

QByteArray e1_trans_gif() {
    return BundleResources::textBytes(QStringLiteral("e1_trans_gif"));
}
