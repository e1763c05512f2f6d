#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

// Pages, scripts, templates and data files of the bundle, read whole on the first call and
// kept for the run. A file missing at that first call gives the empty text for the whole run.
// Text files are UTF-8, except where an accessor says otherwise.

// Desktop web interface.
QString indexHtml(); // "#frame2_reference#"
QString headHtml();
QString welcomeHtml();
QString loginHtml();      // "#login_message#"
QString BoxControlHtml(); // "#box_values#", "#toggle_standby_name#", "#current_box_name#"
QString StreamSetupHtml();
QString StreamSetupCompleteHtml();
QString WebMoviesHtml();
QString timeoutPageHtml();
QString webTVhtml();
QString webRadioHtml();
QString epg_js();
QString webif_css();
QString window_js();
QByteArray e1_eye_gif();   // served as "timer.gif", bytes as stored
QByteArray e1_trans_gif(); // served as "trans.gif", bytes as stored

// Data files.
QString satellitesxml();                 // the built-in satellites.xml; its bytes read as ISO-8859-1
QString IPTV_HTML();                     // "#title#", "#values#"
QString DefaultConversionPresets_vltc(); // default conversion-preset categories

// Mobile web interface: pages.
QString loginMobile_Html();
QString MobileHttpsWarning();
QString MobileWelcomePage_html();
QString MobileHttpRestartPage();
QString mobilePortal();
QString mobilePortal2();
QString mobileListHtnl();
QString MobileWaitPage();
QString mobileReadyToStream();
QString MobileBoxControlHTML();
QString MobileRemoteHtml();
QString mobileMessage();
QString mobileFileListHtml();
QString mobileEPGList();
QString EpgDescriptionMobileHtml();
QString mobileTimerList();
QString SetMobileMovieStartHtml();
QString StreamSetupMobileHtml();
QString MobileOpenWithDaroonPlayer_html();

// Mobile web interface: head menus, pop-up menus, script and rows.
QString MobileMainMenu();
QString MobileMainTimerMenu();
QString MobileControlMenu();
QString MobileMovieMenu();
QString MobileFileMenu();
QString MobileFileMenu2();
QString ZapBoxPopupMenuTxt();
QString StreamTypePopupMenuTXT();
QString MessageTimeMenuTxt();
QString MessageTypeMenuTxt();
QString MessageAnswerScriptTXT();
QString mobileListWithSelectedValueTXT();
QString mobileBouquetValueTXT();
QString mobileChannelValueTXT();
QString mobileEpgValueTxt();
QString mobileTimerValueTXT();
QString mobileFileValueTxt();

namespace BundleResources {

enum class TextCharset { Utf8, Latin1 };

struct TextEntry {
    const char* accessor;
    const char* file;
    QString (*get)(); // null for the byte accessors
};
// Every text accessor with its file (the two byte accessors included, with get null).
const QList<TextEntry>& textTable();

// A bundle file's bytes / text by file name, kept like the accessors keep theirs.
QByteArray textBytes(const QString& file);
QString text(const QString& file, TextCharset charset = TextCharset::Utf8);

} // namespace BundleResources
