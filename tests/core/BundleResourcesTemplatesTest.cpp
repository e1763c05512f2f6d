#include "BundleResourcesTestUtil.h"

#include "core/BundleResources.h"
#include "core/GlobalsStrings.h"

#include <QRegularExpression>

using BundleResources::MarkerTemplate;
using BundleResources::ReplaceEvery;
using BundleResources::ReplaceFirst;

TEST(BundleMarkerFill, FirstOccurrenceOnlyAndWithoutRegardToCase) {
    EXPECT_EQ(ReplaceFirst("a #login_message# b #login_message#", "#login_message#", "Hi"),
              "a Hi b #login_message#");
    EXPECT_EQ(ReplaceFirst("<b>#BOX_NAME#</b>", "#box_name#", "Box"), "<b>Box</b>");
    EXPECT_EQ(ReplaceFirst("nothing here", "#title#", "x"), "nothing here");
    EXPECT_EQ(ReplaceFirst("[#extra#]", "#extra#", ""), "[]");
}

TEST(BundleMarkerFill, EveryOccurrenceDoesNotRescanTheValue) {
    EXPECT_EQ(ReplaceEvery("#stream_url# and #STREAM_URL#", "#stream_url#", "u"), "u and u");
    EXPECT_EQ(ReplaceEvery("#title# #title#", "#title#", "#title#:"), "#title#: #title#:");
    // A marker that is the start of a longer one is not taken for it.
    EXPECT_EQ(ReplaceEvery("#stream_url_info#", "#stream_url#", "u"), "#stream_url_info#");
}

TEST(BundleMarkerFill, LaterStepsSeeTextInsertedByEarlierOnes) {
    MarkerTemplate page("<title>#box_name#</title>#head_menu#");
    page.fill("#head_menu#", "<a>#box_name#</a>").fillHtml("#box_name#", "A&B").fillHtml("#box_name#", "C");
    EXPECT_EQ(page.text(), "<title>A&amp;B</title><a>C</a>");
}

TEST(BundleMarkerFill, HtmlFillEscapesOutsideText) {
    MarkerTemplate page("<td>#channel_name#</td><td>#channel_name#</td>");
    page.fillEveryHtml("#channel_name#", "<script>\"x\"</script>");
    EXPECT_FALSE(page.text().contains("<script>"));
    EXPECT_EQ(page.text().count("&lt;script&gt;"), 2);
}

TEST(BundleMarkerFill, IptvPageTitleEverywhereValuesOnce) {
    MarkerTemplate page("<title>#title#</title><h1>#title#</h1>#values#|#values#");
    page.fillEvery("#title#", "Sport:").fill("#values#", "<a href=\"x\">X</a><br>\n");
    EXPECT_EQ(page.text(), "<title>Sport:</title><h1>Sport:</h1><a href=\"x\">X</a><br>\n|#values#");
}

namespace {

struct TemplateMarkers {
    const char* file;
    QStringList markers;
    QStringList repeatable; // markers that may stand more than once
};

QStringList numbered(const QString& stem, int from, int to) {
    QStringList out;
    for (int n = from; n <= to; ++n)
        out << "#" + stem + QString::number(n) + "#";
    return out;
}

const QList<TemplateMarkers>& contract() {
    static const QStringList tv{"#box_values#",         "#bouquet_values#",      "#channel_values#",
                                "#sub_channel_values#", "#subchannel_disabled#", "#stream_url#",
                                "#stream_url_info#",    "#channel_name#",        "#current_event#",
                                "#zap_checked#"};
    static const QList<TemplateMarkers> list{
        {"index.html", {"#frame2_reference#"}, {}},
        {"login.html", {"#login_message#"}, {}},
        {"BoxControl.html", {"#box_values#", "#toggle_standby_name#", "#current_box_name#"}, {}},
        {"StreamSetup.html",
         {"#video_bitrate#", "#audio_bitrate#", "#video_Width#", "#mpeg2_checked#", "#h264_checked#",
          "#all_audio_tracks#", "#mono_checked#", "#stereo_checked#", "#stream_login_name#",
          "#stream_login_password#", "#setup_message#"},
         {}},
        {"webTV.html", tv, {"#stream_url#", "#stream_url_info#"}},
        {"webRadio.html", tv, {"#stream_url#", "#stream_url_info#"}},
        {"IPTV_HTML", {"#title#", "#values#"}, {"#title#"}},
        {"loginMobile.html",
         {"#app_name#", "#mobile#", "#user_name#", "#password#", "#login_message#"},
         {"#app_name#", "#mobile#"}},
        {"MobileHttpRestartPage.html", {"http_address"}, {}},
        {"MobileWelcomePape.html",
         {"#version#", "#welcome_to#", "#app_name#", "#mobile#", "#line1#", "#line2#", "#line3#"},
         {}},
        {"mobilePortal.html", {"#box_name#", "#head_menu#", "#stop_stream_button#"}, {}},
        {"mobilePortal2.html", {"#box_name#", "#head_menu#"}, {}},
        {"mobileList.html", {"#head_menu#", "#box_name#", "#heading#", "#title#", "#list_values#"}, {}},
        {"MobileWaitPage.html",
         {"#head_menu#", "#message#", "#back_url#", "#please_wait#", "#extra_button#"},
         {}},
        {"mobileReadyToStream.html",
         {"#head_menu#", "#channel_name#", "#event_name#", "#long_description#", "#movie_start#",
          "#event_time#"},
         {}},
        {"MobileBoxControl.html",
         {"#head_menu#", "#box_name#", "#now_channel#", "#now_event#", "#now_short_descryption#",
          "#now_time#", "#next_event#", "#next_short_descryption#", "#next_time#"},
         {}},
        {"MobileRemote.html", {"#head_menu#", "#box_name#", "#standby_status_button#"}, {}},
        {"mobileMessage.html",
         {"#head_menu#", "#Message_To#", "#box_name#", "#message_time#", "#message_type#", "#answer_script#",
          "#answer_body#"},
         {}},
        {"mobileFileList.html", {"#heading#", "#head_menu#", "#file_values#"}, {}},
        {"mobileEPGList.html",
         {"#message_text#", "#body_text#", "#list_values#", "#head_menu#", "#box_name#", "#heading#",
          "#title#"},
         {}},
        {"EpgDescriptionMobile.html",
         {"#head_menu#", "#box_name#", "#heading#", "#title#", "#epg_description#", "#event_titel#",
          "#epg_short_description#", "#event_date#"},
         {}},
        {"mobileTimerList.html",
         {"#cleanup_button#", "#list_values#", "#head_menu#", "#box_name#", "#heading#", "#title#"},
         {}},
        {"SetMobileMovieStart.html", {"#head_menu#"}, {}},
        {"StreamSetupMobile.html", {"#head_menu#", "#select_options#", "#stream_type_menu#"}, {}},
        {"MobileOpenWithDaroonPlayer.html", {"#head_menu#", "#message#", "#URL#"}, {}},
        {"ZapBoxPopupMenu.txt", {"#zap_box#", "#dont_zap_box#", "#selected_1#", "#selected_2#"}, {}},
        {"StreamTypePopupMenu.txt", {"#selected_1#", "#selected_2#"}, {}},
        {"MessageTimeMenu.txt", numbered("time_select_", 0, 60), {}},
        {"MessageTypeMenu.txt", numbered("type_select_", 0, 3), {}},
        {"MessageAnswerScript.txt", {"#answer_text#"}, {}},
        {"mobileListWithSelectedValue.txt",
         {"#value_link#", "#value_name#", "#bkg_color#", "#text_color#"},
         {}},
        {"mobileBouquetValue.txt", {"#bouquet_link#", "#bouquet_name#", "#bkg_color#"}, {}},
        {"mobileChannelValue.txt",
         {"#bkg_color#", "#picon_gif#", "#picon_link#", "#zap_link#", "#channel_name#", "#description_text#",
          "#date_text#", "#progress_bar#"},
         {}},
        {"mobileEpgValue.txt",
         {"#bkg_color#", "#date_text#", "#title_text#", "#clock_link#", "#epg_link#", "#description_text#"},
         {}},
        {"mobileTimerValue.txt",
         {"#bkg_color#", "#date_text#", "#channel_text#", "#delete_link#", "#event_text#"},
         {}},
        {"mobileFileValue.txt",
         {"#bkg_color#", "#icon_source#", "#font_style#", "#list_link#", "#text_color#", "#file_name#"},
         {"#list_link#", "#font_style#"}},
    };
    return list;
}

// A bundle text as shipped: web files in resources/web/, the rest beside it.
QString shipped(const QString& file) {
    QFile f(QStringLiteral(VELTRANO_SOURCE_DIR "/resources/web/") + file);
    if (!f.exists())
        f.setFileName(QStringLiteral(VELTRANO_SOURCE_DIR "/resources/") + file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

// Each template holds the markers its filler relies on, once unless it may stand more often;
// once every marker is filled nothing that looks like a marker is left.
TEST(BundleTemplateContract, EveryTemplateHoldsItsMarkers) {
    static const QRegularExpression leftover(QStringLiteral("#[A-Za-z_][A-Za-z0-9_]*#"));
    for (const TemplateMarkers& t : contract()) {
        SCOPED_TRACE(t.file);
        const QString text = shipped(t.file);
        ASSERT_FALSE(text.isEmpty());
        QString filled = text;
        for (const QString& m : t.markers) {
            const qsizetype count = text.count(m, Qt::CaseInsensitive);
            EXPECT_GE(count, 1) << qPrintable(m);
            if (!t.repeatable.contains(m)) {
                EXPECT_EQ(count, 1) << qPrintable(m);
            }
            filled = ReplaceEvery(filled, m, "v");
        }
        const auto match = leftover.match(filled);
        EXPECT_FALSE(match.hasMatch()) << qPrintable(match.captured());
    }
}

TEST(BundleTemplateContract, HeadMenusAreInsertedUnparsedAndHoldNoMarker) {
    static const QRegularExpression marker(QStringLiteral("#[A-Za-z_][A-Za-z0-9_]*#"));
    for (const char* f :
         {"MobileMainMenu.txt", "MobileMainTimerMenu.txt", "MobileControlMenu.txt", "MobileMovieMenu.txt",
          "MobileFileMenu.txt", "MobileFileMenu2.txt", "head.html", "welcome.html",
          "StreamSetupComplete.html", "WebMovies.html", "timeoutPage.html", "MobileHttpsWarning.html"}) {
        const QString text = shipped(f);
        EXPECT_FALSE(text.isEmpty()) << f;
        EXPECT_FALSE(marker.match(text).hasMatch()) << f;
    }
}

TEST(BundleTemplateContract, EveryRequestPathThatOnlyTemplatesMakeIsReachable) {
    QString all;
    for (const auto& e : BundleResources::textTable())
        all += shipped(QFileInfo(e.file).fileName());
    for (const char* path :
         {"\"loginMobile\"", "logoutMobile", "ZapBoxMenu", "MobilePortal2", "MobileiSight",
          "MobileScreen", "ShowBouquets", "\"MobileTV\"", "\"MobileRadio\"", "\"MobileMovie\"",
          "mobileStreamSetup", "doMobileStreamSetup", "StartStream", "SelectAudioTrack.html", "setMovieStart",
          "doSetMobileMoviePosition", "ShowTimers", "\"MobileBoxControl\"", "RemoteMobile.html",
          "MobileMessage.html", "SendMessage", "MobileFile?action=back", "MobileFile?action=home",
          "MobileFileHome", "MobileFileRoot", "MobileFileVolumes", "mobilePortal.html",
          // desktop pages
          "\"login\"", "doStreamSetup", "SelectBox?", "SelectBouquet?", "SelectChannel?", "doZap=Checked",
          "name=\"action\" value=\"toggleStandby\"", "name=\"action\" value=\"restartEnigma\"",
          "name=\"action\" value=\"rebootBox\"", "name=\"action\" value=\"switchOffBox\"",
          "Veltrano_VLC_Stream.m3u", "WebTv.html?", "logout.html"})
        EXPECT_TRUE(all.contains(QLatin1String(path))) << path;
    // The form fields the servers read by name.
    for (const char* name : {"SelectedChannel", "SelectedSubChannel", "VideoBitrate", "AudioBitrate",
                             "VideoWidth", "vCompression", "AllAudioTracks", "AudioType", "StreamLoginName",
                             "StreamLoginPassword", "sSetup", "sStreamType", "SetButton", "RestartButton",
                             "name=\"time\"", "name=\"Type\"", "name=\"text\"", "name=\"sZap\""})
        EXPECT_TRUE(all.contains(QLatin1String(name))) << name;
}

TEST(BundleTemplateContract, PicturesThePagesNameShip) {
    for (const char* f :
         {"bOK.gif", "bBackMobile.gif", "bCleanUpTimers.gif", "bMovieStart.gif", "mobileStopStream.gif",
          "mobilePlayStream.gif", "bWakeUp.gif", "bStandby.gif", "mFolderPic.gif", "mVlcFilePic.gif",
          "mPictuterPic.gif", "mFilePic.gif", "default_picon.gif"}) {
        QImage img(QStringLiteral(VELTRANO_SOURCE_DIR "/resources/web/") + f);
        EXPECT_FALSE(img.isNull()) << f;
    }
    for (const char* f : {"DreamRemoteBlackPic7020HDorgLamp.png"}) {
        QImage img(QStringLiteral(VELTRANO_SOURCE_DIR "/resources/") + f);
        EXPECT_FALSE(img.isNull()) << f;
    }
}

TEST(BundleTemplateContract, ZapMenuFilledAsTheReceiverListDoes) {
    MarkerTemplate menu(shipped("ZapBoxPopupMenu.txt"));
    menu.fill("#zap_box#", "Zap Box").fill("#dont_zap_box#", "Don't zap box");
    menu.fill("#selected_1#", "").fill("#selected_2#", "selected");
    EXPECT_TRUE(menu.text().contains("value=\"2\" selected>Don't zap box"));
    EXPECT_TRUE(menu.text().contains("action=\"ZapBoxMenu\""));
}

TEST(BundleTemplateContract, FileRowLinksEveryPlaceOrNone) {
    const QString row = shipped("mobileFileValue.txt");
    const QString linked = ReplaceEvery(row, "#list_link#", " href=\"MobileFile?path=3\"");
    EXPECT_EQ(linked.count("href=\"MobileFile?path=3\""), row.count("#list_link#"));
    EXPECT_GE(row.count("#list_link#"), 2);
    const QString plain = ReplaceEvery(row, "#list_link#", "");
    EXPECT_FALSE(plain.contains("href"));
    EXPECT_TRUE(plain.contains("<a>"));
}

TEST(BundleTemplateContract, RowColourGetsItsHashFromTheTemplate) {
    for (const char* f :
         {"mobileListWithSelectedValue.txt", "mobileBouquetValue.txt", "mobileChannelValue.txt",
          "mobileEpgValue.txt", "mobileTimerValue.txt", "mobileFileValue.txt"}) {
        const QString row = ReplaceFirst(shipped(f), "#bkg_color#", "EDF3FE");
        EXPECT_TRUE(row.contains("background-color: #EDF3FE")) << f;
    }
}

// The built-in satellite list read the way the channel database reads it.
TEST(BundleDataFiles, SatelliteListGivesOneSatellitePerSatElement) {
    qunsetenv("VELTRANO_RESOURCES");
    BundleResources::reset();
    const QString text = satellitesxml();
    ASSERT_FALSE(text.isEmpty());
    struct Sat {
        QString name;
        int flags;
        int position;
    };
    QList<Sat> sats;
    auto attribute = [&](qsizetype from, const QString& name) {
        const qsizetype at = text.indexOf(name + "=", from);
        if (at < 0)
            return std::pair<QString, qsizetype>{QString(), -1};
        const qsizetype start = at + name.size() + 2;
        const qsizetype end = text.indexOf('"', start);
        return std::pair<QString, qsizetype>{text.mid(start, end - start), end};
    };
    qsizetype pos = 0;
    for (;;) {
        const qsizetype sat = text.indexOf("<sat ", pos);
        if (sat < 0)
            break;
        const auto name = attribute(sat, "name");
        const auto flags = attribute(sat, "flags");
        const auto position = attribute(sat, "position");
        ASSERT_GT(position.second, 0);
        // The three attributes belong to this element, not to a later one.
        const qsizetype close = text.indexOf('>', sat);
        EXPECT_LT(name.second, close);
        EXPECT_LT(flags.second, close);
        EXPECT_LT(position.second, close);
        bool okF = false, okP = false;
        sats.append({name.first, flags.first.toInt(&okF), position.first.toInt(&okP)});
        EXPECT_TRUE(okF && okP) << qPrintable(name.first);
        pos = position.second;
    }
    EXPECT_EQ(sats.size(), text.count("<sat "));
    EXPECT_GT(sats.size(), 50);
    EXPECT_FALSE(sats.first().name.isEmpty());
    BundleResources::reset();
}

TEST(BundleDataFiles, DefaultPresetsAreCategoriesOfTwentySixFieldPresets) {
    qunsetenv("VELTRANO_RESOURCES");
    BundleResources::reset();
    const QString text = DefaultConversionPresets_vltc();
    ASSERT_FALSE(text.isEmpty());
    const QStringList categories = text.split(Globals::ConvertContainerSeparator());
    EXPECT_GE(categories.size(), 2);
    for (const QString& category : categories) {
        const QString name = category.section('\r', 0, 0);
        EXPECT_FALSE(name.isEmpty());
        const QStringList presets = category.mid(name.size() + 1).split(Globals::ConvertPresetSeparator());
        for (const QString& preset : presets) {
            const QStringList lines = preset.split('\r');
            ASSERT_EQ(lines.size(), 2) << qPrintable(name);
            EXPECT_FALSE(lines[0].isEmpty());
            const QStringList fields = lines[1].split(QChar(0x2206));
            ASSERT_EQ(fields.size(), 26) << qPrintable(lines[0]);
            EXPECT_TRUE(fields[0].startsWith('.'));
            for (int boolean : {8, 9, 10, 12, 13, 15, 17, 21, 23, 25})
                EXPECT_TRUE(fields[boolean] == "True" || fields[boolean] == "False") << boolean;
        }
    }
    BundleResources::reset();
}
