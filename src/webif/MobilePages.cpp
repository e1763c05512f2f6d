/*
 * Builds the HTML pages of the mobile web interface as strings, by filling #name# markers in
 * templates, and reads the query strings those pages send back. Markup made here goes in through
 * fill, or with its texts already passed through StringToHTML, while names and other plain texts
 * mostly go through fillHtml. Nothing is kept between calls: each page comes from its arguments,
 * the templates and the language texts. Most rows link back by their position in the list they
 * were built from, so whoever answers the link needs that list in the same order.
 */
#include "webif/MobilePages.h"

#include <QLocale>
#include <QUrl>

#include "core/BundleResources.h"
#include "core/ShortDateTimeTexts.h"
#include "core/GlobalsParse.h"
#include "core/LanguageConstants.h"
#include "receiver/Dreambox.h"

namespace MobilePages {

using BundleResources::MarkerTemplate;
namespace L = LanguageConstants;

// ---- query reading --------------------------------------------------------------------

QString firstValue(const QString& query) {
    // The value runs from the first '=' to the next '=' or the end, and '&' does not stop it:
    // "a=1" gives "1", but "a=1&b=2" gives "1&b". Use field() where a query can hold several
    // fields. Without any '=' the result is a null string.
    const qsizetype eq = query.indexOf(QLatin1Char('='));
    if (eq < 0)
        return QString();
    // A length of -1 makes mid() take everything up to the end.
    const qsizetype next = query.indexOf(QLatin1Char('='), eq + 1);
    return query.mid(eq + 1, next < 0 ? -1 : next - eq - 1);
}

qint32 firstNumber(const QString& query) {
    // With several fields the text handed to leadingInt still carries the next field's name:
    // "selected=3&x=1" arrives there as "3&x".
    return Dreambox::leadingInt(firstValue(query));
}

// Looks a field up by name, ignoring case. The loop runs on after a match, so the last of several
// equal names wins: "a=1&A=2" gives "2" for "a". The value comes back still encoded; formDecoded
// turns it into plain text.
QString field(const QString& query, const QString& key) {
    QString found;
    for (const QString& f : query.split(QLatin1Char('&'))) {
        const qsizetype eq = f.indexOf(QLatin1Char('='));
        const QString k = eq < 0 ? f : f.left(eq);
        if (k.compare(key, Qt::CaseInsensitive) != 0)
            continue;
        // A name without '=' gives an empty but non-null string, so a caller can tell it by
        // isNull() from a field that is absent. As f holds just one field here, firstValue cannot
        // run into the next one.
        found = eq < 0 ? QStringLiteral("") : firstValue(f);
    }
    return found;
}

QString formDecoded(const QString& value) {
    QString v = value;
    // Plus signs must become spaces before the percent codes are decoded, or a real plus sent as
    // "%2B" would be lost too: "a+b%2Bc" becomes "a b+c".
    v.replace(QLatin1Char('+'), QLatin1Char(' '));
    return QUrl::fromPercentEncoding(v.toUtf8());
}

// ---- shared pieces --------------------------------------------------------------------

namespace {
QString shortTime(const QDateTime& d) {
    // An invalid time gives no text, so the pages that join two times with " - " show just the
    // dash when both are unknown.
    return d.isValid() ? ShortDateTimeTexts::shortTime(d.time()) : QString();
}

// An event of the guide; receivers send a stand-in without a start ("N/A", "None") for a
// service that has none.
bool hasEvent(const EpgClass& e) {
    return e.Start > 0 && !e.Title.isEmpty();
}

QString tableStart() {
    return QStringLiteral("<table class=\"tableview\">\n");
}

// A list page of "mobileList.html".
QString listPage(const QString& menu, const QString& boxName, const QString& heading, const QString& title,
                 const QString& list) {
    // The menu and the list go in as finished markup, so row texts have to be escaped before they
    // reach this function. Box name, heading and title are plain text and are handled here.
    return MarkerTemplate(mobileListHtnl())
        .fill(QStringLiteral("#head_menu#"), menu)
        .fillHtml(QStringLiteral("#box_name#"), boxName)
        .fillHtml(QStringLiteral("#heading#"), heading)
        .fillHtml(QStringLiteral("#title#"), title)
        .fill(QStringLiteral("#list_values#"), list)
        .text();
}

QString bouquetRow(const QString& link, const QString& name, const QString& colour) {
    // The link and the colour go in unchanged: a caller passes a link that is ready for use and a
    // colour as six hex digits without '#'.
    return MarkerTemplate(mobileBouquetValueTXT())
        .fill(QStringLiteral("#bouquet_link#"), link)
        .fillHtml(QStringLiteral("#bouquet_name#"), name)
        .fill(QStringLiteral("#bkg_color#"), colour)
        .text();
}

QString selectedRow(const QString& link, const QString& name, bool selected, qint32 row) {
    // A selected row gets white text to go with the dark background iTunesColor returns for it;
    // the other rows stay black on a light stripe. The row number matters for the stripe alone.
    return MarkerTemplate(mobileListWithSelectedValueTXT())
        .fill(QStringLiteral("#value_link#"), link)
        .fillHtml(QStringLiteral("#value_name#"), name)
        .fill(QStringLiteral("#bkg_color#"), iTunesColor(row, selected))
        .fill(QStringLiteral("#text_color#"), selected ? QStringLiteral("ffffff") : QStringLiteral("000000"))
        .text();
}

QString weekDay(const QDate& d) {
    // The list of day names has to start with Sunday. Qt counts Monday as 1 to Sunday as 7, and
    // the remainder by 7 moves Sunday to position 0 while the other days keep theirs. value()
    // gives an empty name if the list is too short, and trimmed() allows for blanks after the
    // commas.
    const QStringList days = L::kWeekDayString().split(QLatin1Char(','));
    return days.value(d.dayOfWeek() % 7).trimmed();
}

// "Mo 17.12.26 20:15": the event-date text of the EPG pages.
QString eventDate(const EpgClass& e) {
    // The date part follows the default QLocale and the day name the interface language, so the
    // two can differ in language.
    const QDateTime start = e.StartDateQNL();
    return weekDay(start.date()) + QLatin1Char(' ') + QLocale().toString(start.date(), QLocale::ShortFormat) +
           QLatin1Char(' ') + shortTime(start);
}
} // namespace

QString iTunesColor(qint32 row, bool selected) {
    if (selected)
        return QStringLiteral("6B74FF");
    // Rows count from 0, so the first row is tinted and the second is white. Selection is tested
    // earlier because it overrides the stripes.
    return row % 2 != 0 ? QStringLiteral("ffffff") : QStringLiteral("EDF3FE");
}

QString waiting_for_something(const QString& message, const QString& nextPath) {
    // The message goes in as markup, so a caller with plain text has to escape it first, while
    // nextPath is escaped here. The extra button's marker is filled with a blank because this page
    // has no such button.
    return MarkerTemplate(MobileWaitPage())
        .fill(QStringLiteral("#head_menu#"), MobileMainMenu())
        .fill(QStringLiteral("#message#"), message)
        .fillHtml(QStringLiteral("#back_url#"), nextPath)
        .fill(QStringLiteral("#please_wait#"), L::kPleaseWait())
        .fill(QStringLiteral("#extra_button#"), QStringLiteral(" "))
        .text();
}

QString notice(const QString& boxName, const QString& message, const QString& backPath) {
    // Reuses the list page without a list: the message takes the place of the heading, and the
    // back button is the whole content.
    return listPage(MobileMainMenu(), boxName, message, QStringLiteral("Veltrano mobile"),
                    MobileBackButton(backPath, QStringLiteral("bBackMobile.gif")));
}

QString MobileBackButton(const QString& path, const QString& picture, bool post) {
    // The post variant works by closing the quote of the action attribute early: path "X" gives
    // action="X" method="post", and the quote that follows in the next piece closes whichever
    // attribute came last. Path and picture are inserted unescaped and must be fit for an
    // attribute.
    return QStringLiteral("<br><form action=\"") + path + (post ? QStringLiteral("\" method=\"post") : QString()) +
           QStringLiteral("\"><input type=\"image\" src=\"") + picture + QStringLiteral("\"></form>\n");
}

// ---- login, welcome, player page ------------------------------------------------------

QString loginMobileHtml(const QString& appName, const QString& message) {
    return MarkerTemplate(loginMobile_Html())
        .fillEveryHtml(QStringLiteral("#app_name#"), appName)
        .fillEvery(QStringLiteral("#mobile#"), L::kMobile())
        .fill(QStringLiteral("#user_name#"), L::kUserName())
        .fill(QStringLiteral("#password#"), L::kPassword())
        .fillHtml(QStringLiteral("#login_message#"), message)
        .text();
}

QString MobileWelcomePage(const QString& appName, const QString& version) {
    return MarkerTemplate(MobileWelcomePage_html())
        .fillHtml(QStringLiteral("#version#"), QStringLiteral("v") + version)
        .fill(QStringLiteral("#welcome_to#"), L::kWelcomeTo())
        .fillHtml(QStringLiteral("#app_name#"), appName)
        .fill(QStringLiteral("#mobile#"), L::kMobile())
        .fill(QStringLiteral("#line1#"), L::kDontForgetLogout())
        .fill(QStringLiteral("#line2#"), L::kThisWillStopStream())
        .fill(QStringLiteral("#line3#"), L::kHaveFun())
        .text();
}

QString MobileHttpsWarning() {
    // The leading :: picks the global function that supplies the text. Without it the name would
    // mean this very function, which would then call itself without end.
    return ::MobileHttpsWarning();
}

QString ShowOpenWithDaroonPlayer(const QString& streamAddress) {
    // The message carries tags of its own and so goes through fill; the address is plain text and
    // goes through fillHtml.
    return MarkerTemplate(MobileOpenWithDaroonPlayer_html())
        .fill(QStringLiteral("#head_menu#"), MobileMainMenu())
        .fill(QStringLiteral("#message#"), L::kOpenUrlWith() + QStringLiteral("<br><b>Daroon Player</b>"))
        .fillHtml(QStringLiteral("#URL#"), streamAddress)
        .text();
}

QString Extract_User_Agent(const QString& request) {
    // Returns the whole header line, name included, so a caller that wants to compare the value
    // has to search within it. The '\n' is left out, but a '\r' before it stays. If no line end
    // follows, the rest of the request is returned.
    const qsizetype at = request.indexOf(QStringLiteral("User-Agent:"), 0, Qt::CaseInsensitive);
    if (at < 0)
        return QStringLiteral("unknown User-Agent");
    const qsizetype end = request.indexOf(QLatin1Char('\n'), at);
    return request.mid(at, end < 0 ? -1 : end - at);
}

// ---- receiver and list pages -----------------------------------------------------------

QString SelectBoxHtml(const QString& appName, const QList<BoxRow>& boxes, bool enigma1, bool dontZap) {
    QString list = tableStart();
    for (qint32 i = 0; i < boxes.size(); ++i) {
        const BoxRow& b = boxes.at(i);
        // Receivers are linked by name, not by position, so the name is percent-encoded: "Living
        // Room" becomes "Living%20Room", and a '&' or '=' in a name cannot break up the query. The
        // position i only chooses the stripe.
        list += selectedRow(QStringLiteral("SelectBox.html?box=") +
                                QString::fromUtf8(QUrl::toPercentEncoding(b.name)),
                            b.name, b.current, i);
    }
    list += QStringLiteral("</table><hr>");
    // The choice between zapping and not zapping the receiver is offered only when enigma1 is
    // false. Exactly one of the two entries is marked as selected.
    if (!enigma1) {
        list += MarkerTemplate(ZapBoxPopupMenuTxt())
                    .fill(QStringLiteral("#zap_box#"), L::kZapBox())
                    .fill(QStringLiteral("#dont_zap_box#"), L::kDontZapBox())
                    .fill(QStringLiteral("#selected_1#"), dontZap ? QString() : QStringLiteral("selected"))
                    .fill(QStringLiteral("#selected_2#"), dontZap ? QStringLiteral("selected") : QString())
                    .text();
    }
    list += MobileBackButton(QStringLiteral("mobilePortal.html"), QStringLiteral("bOK.gif"));
    return listPage(MobileMainMenu(), QString(), L::kSelectAbox(),
                    appName + QStringLiteral(" mobile - Box Selection"), list);
}

QString bouquetList(const QString& appName, const QString& boxName, const BouquetList& bouquets) {
    QString list = tableStart();
    // The link carries the bouquet's position, counted from 0, and the name is for display only.
    // Two bouquets of the same name therefore stay distinct.
    for (qint32 n = 0; n < bouquets.size(); ++n)
        list += bouquetRow(QStringLiteral("selectBouquet?selected=") + QString::number(n),
                           bouquets.at(n)->Name, iTunesColor(n, false));
    list += QStringLiteral("</table><hr>") +
            MobileBackButton(QStringLiteral("mobilePortal.html"), QStringLiteral("bBackMobile.gif"));
    return listPage(MobileMainTimerMenu(), boxName, L::kSelectABouquet(),
                    appName + QStringLiteral(" mobile - Bouquet Selection"), list);
}

QString piconPath(const QString& reference) {
    // Turns a service reference into a picture's file name: "1:0:19:283d:" becomes
    // "picon/1_0_19_283D.png". Upper case comes first, so references that differ only in the case
    // of their hex digits lead to the same file.
    QString name = reference.toUpper();
    // A renamed entry carries its own name after "::".
    const qsizetype renamed = name.indexOf(QStringLiteral("::"));
    // One of the two colons is kept, so the shortened reference ends in ':' like an ordinary one:
    // "1:0:1:A::My name" is cut to "1:0:1:A:", and the result is "1_0_1_A".
    if (renamed >= 0)
        name = name.left(renamed + 1);
    name.replace(QLatin1Char(':'), QLatin1Char('_'));
    // Drops the underscore made from the closing colon. The last character goes whatever it is, so
    // the reference has to end in ':'.
    name.chop(1);
    return QStringLiteral("picon/") + name + QStringLiteral(".png");
}

QString channelList(const QString& appName, const QString& boxName, const EpgList& entries, bool isRadio,
                    bool picons, const QStringList& piconPaths) {
    // Rows collect inside an open table. A marker entry closes that table, prints its name as a
    // coloured heading and opens the next table, so tags balance only if a table is open before
    // the first entry and closed after the last; both are done behind the loop.
    QString list;
    for (qint32 n = 0; n < entries.size(); ++n) {
        const EpgClass& e = *entries.at(n);
        QString piece;
        if (e.isMarker()) {
            // A leading marker has no channels above it, so a rule takes their place.
            if (n == 0)
                piece = QStringLiteral("<hr>");
            piece += QStringLiteral(
                         "</table><br><div style=\"background-color:#6278FF;color:#ffffff;font-size:110%;"
                         "font-family:'Arial';font-weight:bold\">") +
                     Globals::StringToHTML(e.ServiceName) + QStringLiteral("</div><br>") + tableStart();
        } else {
            MarkerTemplate row(mobileChannelValueTXT());
            // The number n counts marker entries too, so links and stripes follow the position in
            // entries, not the count of visible channels. piconPaths must run parallel to entries;
            // where it is too short, the path is worked out from the service reference. Without
            // picons the default picture is used for each channel.
            row.fill(QStringLiteral("#bkg_color#"), iTunesColor(n, false))
                .fillHtml(QStringLiteral("#picon_gif#"), picons ? piconPaths.value(n, piconPath(e.Service))
                                                                : QStringLiteral("default_picon.gif"))
                .fill(QStringLiteral("#picon_link#"),
                      QStringLiteral("selectEpg?selected=") + QString::number(n))
                .fill(QStringLiteral("#zap_link#"),
                      QStringLiteral("selectChannel?selected=") + QString::number(n))
                .fillHtml(QStringLiteral("#channel_name#"), e.ServiceName);
            if (hasEvent(e)) {
                QString width = e.ProzentRunningTime();
                // The running time becomes a CSS width, which may not stand in parentheses:
                // "(45%)" is reduced to "45%". If a parenthesis is missing, indexOf gives -1 and
                // the length is 0, so nothing is removed.
                width.remove(width.indexOf(QLatin1Char('(')), width.contains(QLatin1Char('(')) ? 1 : 0);
                width.remove(width.indexOf(QLatin1Char(')')), width.contains(QLatin1Char(')')) ? 1 : 0);
                // Each text is escaped by itself and then wrapped, since the finished piece
                // contains tags and has to go through fill.
                row.fill(QStringLiteral("#description_text#"), QStringLiteral("<span class=\"event\">") +
                                                                   Globals::StringToHTML(e.Title) +
                                                                   QStringLiteral("</span><br>"))
                    .fill(QStringLiteral("#date_text#"),
                          QStringLiteral("<span class=\"date\">") +
                              Globals::StringToHTML(e.StartTime() + QStringLiteral(" - ") + e.EndShortTime() +
                                                    QLatin1Char(' ') + e.RemaingTime()) +
                              QStringLiteral("</span><br>"))
                    .fill(QStringLiteral("#progress_bar#"),
                          QStringLiteral(
                              "<div class=\"progressbar\"><div class=\"progressbar_value\" style=\"width:") +
                              Globals::StringToHTML(width) + QStringLiteral("\"></div></div>"));
            } else {
                // A channel without a usable event still gets its row and links; the three event
                // markers are emptied so that they leave neither text nor an empty progress bar.
                row.fill(QStringLiteral("#description_text#"), QString())
                    .fill(QStringLiteral("#date_text#"), QString())
                    .fill(QStringLiteral("#progress_bar#"), QString());
            }
            piece = row.text() + QLatin1Char('\n');
        }
        list += piece;
    }
    // A list that starts with a marker entry begins with "<hr>", so it gets the opening tag as
    // well, and the marker's "</table>" then has something to close. An empty list also gets one,
    // to match the closing tag added next.
    if (!list.startsWith(QStringLiteral("</table>")))
        list.prepend(tableStart());
    list += QStringLiteral("\n</table><hr>") +
            MobileBackButton(isRadio ? QStringLiteral("MobileRadio") : QStringLiteral("MobileTV"),
                             QStringLiteral("bBackMobile.gif"));
    // The list's marker is passed as its own value, so it is still there when listPage returns.
    // Only then can the rules of the template be removed without touching those in the list, which
    // is put in as the last step.
    QString page =
        listPage(MobileMainTimerMenu(), boxName, L::kSelectAchannel(),
                 appName + QStringLiteral(" mobile - Channel Selection"), QStringLiteral("#list_values#"));
    // The page's own rules go; the list keeps its own.
    page.remove(QStringLiteral("<hr>"), Qt::CaseInsensitive);
    return BundleResources::ReplaceFirst(page, QStringLiteral("#list_values#"), list);
}

QString SelectSubchannels(const QString& appName, const QString& boxName, const BouquetList& subChannels) {
    QString list = tableStart();
    // Subchannels are linked by position, like bouquets, but the back button leads to the last
    // channel list instead of the portal.
    for (qint32 n = 0; n < subChannels.size(); ++n)
        list += bouquetRow(QStringLiteral("selectSubChannel?selected=") + QString::number(n),
                           subChannels.at(n)->Name, iTunesColor(n, false));
    list += QStringLiteral("</table><hr>") +
            MobileBackButton(QStringLiteral("ShowLastChannels"), QStringLiteral("bBackMobile.gif"));
    return listPage(MobileMainMenu(), boxName, L::kSelectAsubchannel(),
                    appName + QStringLiteral(" mobile - Sub Channel Selection"), list);
}

// ---- stream preparation ---------------------------------------------------------------

namespace {
QString sourceMenu(Source source) {
    // There is no default case, so a compiler can warn when a new Source is added without a menu.
    // Live leaves the switch and takes the main menu, as would a value outside the enum.
    switch (source) {
    case Source::Movie:
        return MobileMovieMenu();
    case Source::File:
        return MobileFileMenu();
    case Source::Live:
        break;
    }
    return MobileMainMenu();
}
} // namespace

QString ReadyToStream(Source source, const ReadyValues& v) {
    // Source decides what is shown besides the texts: only File gets the button for the start
    // position, and only Live gets the times, so v.start and v.end are ignored for the others. The
    // button's markup ends in "</td><td>", so its marker has to stand inside a table cell.
    MarkerTemplate page(mobileReadyToStream());
    page.fill(QStringLiteral("#head_menu#"), sourceMenu(source))
        .fillHtml(QStringLiteral("#channel_name#"), v.channelName)
        .fillHtml(QStringLiteral("#event_name#"), v.eventName)
        .fillHtml(QStringLiteral("#long_description#"), v.description)
        .fill(QStringLiteral("#movie_start#"),
              source == Source::File ? QStringLiteral("<form action=\"setMovieStart\"><input type=\"image\" "
                                                      "src=\"bMovieStart.gif\"></form></td><td>")
                                     : QString())
        .fill(QStringLiteral("#event_time#"),
              source == Source::Live ? shortTime(v.start) + QStringLiteral(" - ") + shortTime(v.end)
                                     : QString());
    return page.text();
}

QString StreamMobileSetupPage(const QStringList& presets, qint32 selectedPreset, bool isDesktopBrowser,
                              bool isAndroid) {
    QString options;
    for (qint32 i = 0; i < presets.size(); ++i) {
        const QString& preset = presets.at(i);
        // The sixth comma-separated part of a preset is its name. It becomes the visible label and
        // is taken out of the value: at position 2, "a,b,c,d,e,Name,g" gives the label "Name" and
        // the value "2,a,b,c,d,e,g".
        const QString name = preset.section(QLatin1Char(','), 5, 5);
        QString value = preset;
        const qsizetype at = value.indexOf(QLatin1Char(',') + name);
        if (at >= 0)
            value.remove(at, name.size() + 1);
        // The position in front of the value tells which preset was chosen even if two hold the
        // same settings. A selectedPreset outside the list marks no option.
        options += QStringLiteral("<option value=\"") +
                   Globals::StringToHTML(QString::number(i) + QLatin1Char(',') + value) + QLatin1Char('"') +
                   (i == selectedPreset ? QStringLiteral(" selected") : QString()) + QLatin1Char('>') +
                   Globals::StringToHTML(name) + QStringLiteral("</option>\n");
    }
    QString typeMenu;
    // Only a desktop browser gets the menu for the stream type; on other devices the marker is
    // emptied. isAndroid merely preselects the second entry and has no effect without the menu.
    if (isDesktopBrowser) {
        typeMenu =
            MarkerTemplate(StreamTypePopupMenuTXT())
                .fill(QStringLiteral("#selected_1#"), isAndroid ? QString() : QStringLiteral("selected"))
                .fill(QStringLiteral("#selected_2#"), isAndroid ? QStringLiteral("selected") : QString())
                .text();
    }
    return MarkerTemplate(StreamSetupMobileHtml())
        .fill(QStringLiteral("#head_menu#"), MobileMainMenu())
        .fill(QStringLiteral("#select_options#"), options)
        .fill(QStringLiteral("#stream_type_menu#"), typeMenu)
        .text();
}

QString setMovieStart(Source source) {
    // A live stream has no start position to choose, so there is no page for it and the caller
    // gets a null string.
    if (source == Source::Live)
        return QString();
    return MarkerTemplate(SetMobileMovieStartHtml())
        .fill(QStringLiteral("#head_menu#"), sourceMenu(source))
        .text();
}

QString getAudioTracks(const QString& appName, const QString& serviceName, const AudioTracksClass* tracks,
                       qint32 currentTrack) {
    QString list = tableStart();
    // With known tracks the isActive flags mark the current one and currentTrack is ignored.
    // isActive may be shorter than the track count, a missing flag meaning inactive, but Name must
    // hold an entry for each track because at() does not check in release builds.
    if (tracks) {
        for (qint32 i = 0; i < tracks->TrackCount(); ++i)
            list += selectedRow(QStringLiteral("setAudioTrack?track=") + QString::number(i),
                                tracks->Name.at(i), tracks->isActive.value(i, false), i);
    } else {
        // Without track data three numbered entries are offered, and currentTrack marks one of
        // them. Links count from 0 and labels from 1, so "Audio Track 1" sends track=0.
        for (qint32 i = 0; i < 3; ++i)
            list +=
                selectedRow(QStringLiteral("setAudioTrack?track=") + QString::number(i),
                            QStringLiteral("Audio Track ") + QString::number(i + 1), i == currentTrack, i);
    }
    list += QStringLiteral("</table><hr>") +
            MobileBackButton(QStringLiteral("ShowReadyToStream"), QStringLiteral("bBackMobile.gif"));
    return listPage(MobileMainMenu(), serviceName, L::kSelectAudioTrack(),
                    appName + QStringLiteral(" mobile - Audio Track Selection"), list);
}

QString ShowMovieLocations(const QString& appName, const QString& boxName, const QStringList& locations) {
    QString list = tableStart();
    // The link sends the position instead of the path, so no path has to be encoded or accepted
    // back from the browser.
    for (qint32 i = 0; i < locations.size(); ++i)
        list += bouquetRow(QStringLiteral("GetMovieList?selected=") + QString::number(i), locations.at(i),
                           i % 2 == 0 ? QStringLiteral("eeeeff") : QStringLiteral("ffffff"));
    list += QStringLiteral("</table><hr>") +
            MobileBackButton(QStringLiteral("mobilePortal.html"), QStringLiteral("bBackMobile.gif"));
    return listPage(MobileMainMenu(), boxName, L::kSelectAMovieLocation(),
                    appName + QStringLiteral(" mobile - Movie Location Selection"), list);
}

QString GetMovieList(const QString& boxName, const MovieList& movies) {
    QString list = tableStart();
    for (qint32 i = 0; i < movies.size(); ++i)
        list +=
            bouquetRow(QStringLiteral("ReadyToStreamMovie?selected=") + QString::number(i),
                       movies.at(i)->Title, i % 2 == 0 ? QStringLiteral("eeeeff") : QStringLiteral("ffffff"));
    list += QStringLiteral("</table><hr>");
    // The message replaces the whole list, opening and closing table tags included, so no empty
    // table is left. The back button is added afterwards so that both cases have it.
    if (movies.isEmpty())
        list = QStringLiteral("<h3>No movies found</h3><hr>\n");
    list += MobileBackButton(QStringLiteral("mobilePortal.html"), QStringLiteral("bBackMobile.gif"));
    return listPage(MobileMovieMenu(), boxName, L::kSelectAMovie(),
                    QStringLiteral("Veltrano mobile - Movie Stream Selection"), list);
}

// ---- portal, control, messages --------------------------------------------------------

QString Mobile_Portal(const QString& boxName, bool networkStreamRunning) {
    QString buttons;
    // The buttons appear only while a network stream runs; otherwise the marker is filled with
    // nothing. Tapping stop sends a query such as "do=StopStream&stop.x=12&stop.y=8". field(query,
    // "do") reads "StopStream" from it, whereas firstValue would return "StopStream&stop.x".
    if (networkStreamRunning) {
        buttons = QStringLiteral(
            // An image button sends where it was tapped (stop.x, stop.y), never its value: the
            // form says what it does in a field of its own.
            "<table><tr><td><form action=\"mobilePortal.html\"><input type=\"hidden\" name=\"do\" "
            "value=\"StopStream\"><input type=\"image\" name=\"stop\" "
            "value=\"StopStream\" src=\"mobileStopStream.gif\"></form>\n"
            "<form action=\"PlayStream\"><input type=\"image\" src=\"mobilePlayStream.gif\">"
            "</form></td></tr></table>\n");
    }
    return MarkerTemplate(mobilePortal())
        .fillHtml(QStringLiteral("#box_name#"), boxName)
        .fill(QStringLiteral("#head_menu#"), MobileMainMenu())
        .fill(QStringLiteral("#stop_stream_button#"), buttons)
        .text();
}

QString Mobile_Portal2(const QString& boxName) {
    return MarkerTemplate(mobilePortal2())
        .fillHtml(QStringLiteral("#box_name#"), boxName)
        .fill(QStringLiteral("#head_menu#"), MobileMainMenu())
        .text();
}

QString showMobileBoxControl(const BoxNowNext& v) {
    // The remaining time is divided by 60 and shown in minutes behind the event's times: 600
    // seconds appear as "(10)". Unknown times come out empty, so without a next event its line is
    // a bare dash.
    return MarkerTemplate(MobileBoxControlHTML())
        .fill(QStringLiteral("#head_menu#"), MobileControlMenu())
        .fillHtml(QStringLiteral("#box_name#"), v.boxName)
        .fillHtml(QStringLiteral("#now_channel#"), v.serviceName)
        .fillHtml(QStringLiteral("#now_event#"), v.eventName)
        .fillHtml(QStringLiteral("#now_short_descryption#"), v.eventDescription)
        .fill(QStringLiteral("#now_time#"), shortTime(v.start) + QStringLiteral(" - ") + shortTime(v.end) +
                                                QStringLiteral(" (") +
                                                QString::number(v.remainingSeconds / 60) + QLatin1Char(')'))
        .fillHtml(QStringLiteral("#next_event#"), v.nextName)
        .fillHtml(QStringLiteral("#next_short_descryption#"), v.nextDescription)
        .fill(QStringLiteral("#next_time#"),
              shortTime(v.nextStart) + QStringLiteral(" - ") + shortTime(v.nextEnd))
        .text();
}

QString ShowBoxRemote(const QString& boxName, bool standby) {
    // The button's picture shows what a tap will do, not the present state: a receiver in standby
    // gets the wake-up picture.
    return MarkerTemplate(MobileRemoteHtml())
        .fill(QStringLiteral("#head_menu#"), MobileControlMenu())
        .fillHtml(QStringLiteral("#box_name#"), boxName)
        .fill(QStringLiteral("#standby_status_button#"),
              standby ? QStringLiteral("bWakeUp.gif") : QStringLiteral("bStandby.gif"))
        .text();
}

QString ShowMobileMessage(const QString& query, const QString& boxName, bool enigma2, qint32 time,
                          qint32 type) {
    MarkerTemplate page(mobileMessage());
    // The two menus go in before the selection markers are filled below, so that markers they
    // bring along are found. The type menu is left out unless enigma2 is set.
    page.fill(QStringLiteral("#head_menu#"), MobileControlMenu())
        .fill(QStringLiteral("#Message_To#"), L::kSendMessageTo())
        .fillHtml(QStringLiteral("#box_name#"), boxName)
        .fill(QStringLiteral("#message_time#"), MessageTimeMenuTxt())
        .fill(QStringLiteral("#message_type#"), enigma2 ? MessageTypeMenuTxt() : QString());
    // The chosen entry must be marked before the loop empties the rest; the other way round its
    // marker would already be gone. With time 10, "#time_select_10#" becomes "selected" and the
    // loop clears the remaining numbers. The closing '#' keeps 1 from matching 10.
    page.fill(QStringLiteral("#time_select_") + QString::number(time) + QLatin1Char('#'),
              QStringLiteral("selected"));
    for (int i = 0; i <= 60; ++i)
        page.fill(QStringLiteral("#time_select_") + QString::number(i) + QLatin1Char('#'), QString());
    // The same order holds for the types: mark the chosen one, then empty the others from 0 to 3.
    page.fill(QStringLiteral("#type_select_") + QString::number(type) + QLatin1Char('#'),
              QStringLiteral("selected"));
    for (int i = 0; i <= 3; ++i)
        page.fill(QStringLiteral("#type_select_") + QString::number(i) + QLatin1Char('#'), QString());
    // An answer is recognised only as the first field of the query, the form messageAnswerPath
    // produces: "answer=Sent%20ok" shows "Sent ok". Decoding comes after the value is cut out, so
    // an encoded '=' inside the text does not end it early.
    const qsizetype eq = query.indexOf(QLatin1Char('='));
    if (eq >= 0 && query.left(eq).compare(QStringLiteral("answer"), Qt::CaseInsensitive) == 0) {
        const QString script = MarkerTemplate(MessageAnswerScriptTXT())
                                   .fillHtml(QStringLiteral("#answer_text#"), formDecoded(firstValue(query)))
                                   .text();
        // The script and the onload call belong together: the call names a function that the
        // script has to supply, so both are filled in or both are emptied.
        page.fill(QStringLiteral("#answer_script#"), script)
            .fill(QStringLiteral("#answer_body#"), QStringLiteral(" onload=\"MessageAnswer()\""));
    } else {
        page.fill(QStringLiteral("#answer_script#"), QString())
            .fill(QStringLiteral("#answer_body#"), QString());
    }
    return page.text();
}

QString messageAnswerPath(const QString& state) {
    // The state is percent-encoded because ShowMobileMessage reads it back from the query; an
    // unencoded '=' in it would cut the text short there.
    return QStringLiteral("MobileMessage.html?answer=") + QString::fromUtf8(QUrl::toPercentEncoding(state));
}

// ---- EPG and timers -------------------------------------------------------------------

QString SelectEpgMobile(const QString& boxName, const QString& channelName, const EpgList& events,
                        const QString& timerMessage) {
    MarkerTemplate page(mobileEPGList());
    // The onload call is added only when there is a timer message, so opening the guide normally
    // does not run TimerMessage().
    if (!timerMessage.isEmpty())
        page.fillHtml(QStringLiteral("#message_text#"), timerMessage)
            .fill(QStringLiteral("#body_text#"), QStringLiteral(" onload=\"TimerMessage()\""));
    else
        page.fill(QStringLiteral("#body_text#"), QString());
    QString list;
    for (qint32 i = 0; i < events.size(); ++i) {
        const EpgClass& e = *events.at(i);
        // The receiver's stand-in for a service without a guide is no event.
        if (!hasEvent(e))
            continue;
        list += MarkerTemplate(mobileEpgValueTxt())
                    .fill(QStringLiteral("#bkg_color#"),
                          i % 2 == 0 ? QStringLiteral("eeeeff") : QStringLiteral("ffffff"))
                    .fillHtml(QStringLiteral("#date_text#"), eventDate(e))
                    .fillHtml(QStringLiteral("#title_text#"), e.Title)
                    .fill(QStringLiteral("#clock_link#"),
                          QStringLiteral("setTimer?selected=") + QString::number(i))
                    .fill(QStringLiteral("#epg_link#"),
                          QStringLiteral("selectChannelEpg?selected=") + QString::number(i))
                    .fill(QStringLiteral("#description_text#"),
                          e.Description.isEmpty()
                              ? QString()
                              : QStringLiteral("<span class=\"genre\">") +
                                    Globals::StringToHTML(e.Description) + QStringLiteral("</span>"))
                    .text();
    }
    if (list.isEmpty())
        list = QStringLiteral("<hr><h4>No EPG found!</h4>");
    list += QStringLiteral("</table><hr>") +
            MobileBackButton(QStringLiteral("ShowLastChannels"), QStringLiteral("bBackMobile.gif"));
    page.fill(QStringLiteral("#list_values#"), list)
        .fill(QStringLiteral("#head_menu#"), MobileMainTimerMenu())
        .fillHtml(QStringLiteral("#box_name#"), boxName)
        .fillHtml(QStringLiteral("#heading#"), channelName + QStringLiteral(" - EPG"))
        .fill(QStringLiteral("#title#"), QStringLiteral("Veltrano mobile - Channel EPG"));
    return page.text();
}

QString EpgDescription(const QString& appName, const QString& boxName, const EpgClass& event) {
    QString extended = event.DescriptionExtended;
    // The character 0x8A marks a line break in the extended text. It is replaced before the text
    // is escaped, so StringToHTML gets an ordinary newline.
    extended.replace(QChar(0x8A), QLatin1Char('\n'));
    // This is an unfinished opening tag: whoever uses it adds the font weight and closes the
    // attribute and the tag, "bold" for the title and "normal" for the short description.
    const QString font = QStringLiteral("<span style=\"font-size:100%;font-family:'Arial';font-weight:");
    return MarkerTemplate(EpgDescriptionMobileHtml())
        .fill(QStringLiteral("#head_menu#"), MobileMainMenu())
        .fillHtml(QStringLiteral("#box_name#"), boxName)
        .fill(QStringLiteral("#heading#"), L::kSelectABouquet())
        .fillHtml(QStringLiteral("#title#"), appName + QStringLiteral(" mobile - Bouquet Selection"))
        .fill(QStringLiteral("#epg_description#"),
              extended.isEmpty() ? QStringLiteral("<h4>- no description available -</h4>")
                                 : Globals::StringToHTML(extended))
        .fill(QStringLiteral("#event_titel#"), font + QStringLiteral("bold\">") +
                                                   Globals::StringToHTML(event.Title) +
                                                   QStringLiteral("</span>"))
        .fill(QStringLiteral("#epg_short_description#"),
              event.Description.isEmpty()
                  ? QString()
                  : QStringLiteral("<br>") + font + QStringLiteral("normal\">") +
                        Globals::StringToHTML(event.Description) + QStringLiteral("</span>"))
        .fillHtml(QStringLiteral("#event_date#"), eventDate(event))
        .text();
}

QString ShowTimerList(const QString& boxName, const TimerList& timers) {
    QString list;
    for (qint32 i = 0; i < timers.size(); ++i) {
        const TimerClass& t = *timers.at(i);
        // The delete link names a timer by its position in timers, so a list that has been
        // reordered or shortened since needs a fresh page. The date is printed once, from the
        // start, even if the timer ends on the next day.
        list += MarkerTemplate(mobileTimerValueTXT())
                    .fill(QStringLiteral("#bkg_color#"), iTunesColor(i, false))
                    .fillHtml(QStringLiteral("#date_text#"),
                              QLocale().toString(t.Start_Date().date(), QLocale::ShortFormat) +
                                  QStringLiteral("  ") + shortTime(t.Start_Date()) + QStringLiteral(" - ") +
                                  shortTime(t.End_Date()))
                    .fillHtml(QStringLiteral("#channel_text#"), t.ServiceName)
                    .fill(QStringLiteral("#delete_link#"),
                          QStringLiteral("deleteTimer?selected=") + QString::number(i))
                    .fillHtml(QStringLiteral("#event_text#"), t.NameOfTvShow)
                    .text();
    }
    MarkerTemplate page(mobileTimerList());
    if (!list.isEmpty()) {
        // Cleaning up changes data rather than leading back, so this is the one button here that
        // asks for a POST form. It is offered only when there are timers.
        page.fill(QStringLiteral("#cleanup_button#"),
                  QStringLiteral("<hr>") + MobileBackButton(QStringLiteral("CleanUpTimers"),
                                                            QStringLiteral("bCleanUpTimers.gif"), true));
    } else {
        // The text for an empty list is set only after the test above, which relies on list being
        // empty when no timer was added.
        list = QStringLiteral("<hr><h3>") + L::kTimerListIsEmpty() + QStringLiteral("</h3>");
        page.fill(QStringLiteral("#cleanup_button#"), QString());
    }
    page.fill(QStringLiteral("#list_values#"), list)
        .fill(QStringLiteral("#head_menu#"), MobileMainMenu())
        .fillHtml(QStringLiteral("#box_name#"), boxName)
        .fill(QStringLiteral("#heading#"), L::kTimer())
        .fill(QStringLiteral("#title#"), QStringLiteral("Veltrano mobile - timer list"));
    return page.text();
}

} // namespace MobilePages
