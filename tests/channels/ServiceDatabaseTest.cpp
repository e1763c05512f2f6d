// The service database text, satellites.xml, providers, satellites of the services and names.
#include "ChannelsTestSupport.h"

#include "channels/ServiceReferenceClass.h"
#include "core/LanguageConstants.h"

namespace {

// The satellite text that SetUp puts into the ServiceModul state, where reading a database finds
// the satellite names. It mixes shapes on purpose: attributes in differing order, an element with
// children, an empty pair of tags and self-closed ones. Positions are in tenths of a degree, east
// positive: 192 is 19.2E and -300 is 30.0W. Two satellites stand at 192, so a lookup by position
// has to choose one.
const QString kSatellitesXml =
    QStringLiteral("<?xml version=\"1.0\"?>\n<satellites>\n"
                   "\t<sat name=\"19.2E Astra 1KR/1L/1M/1N\" flags=\"1\" position=\"192\">\n"
                   "\t\t<transponder frequency=\"10714250\" symbol_rate=\"22000000\"/>\n\t</sat>\n"
                   "\t<sat position=\"130\" flags=\"0\" name=\"13.0E Hot Bird\"></sat>\n"
                   "\t<sat flags=\"0\" name=\"30.0W Hispasat\" position=\"-300\"/>\n"
                   "\t<sat name=\"Second 19.2\" flags=\"0\" position=\"192\"/>\n</satellites>\n");

QString lamedb(const QString& services, const QString& tail = QStringLiteral("Have a lot of bugs!\n")) {
    return QStringLiteral("eDVB services /4/\ntransponders\n"
                          "00c00000:0401:0001\n\ts 11303000:22000000:1:2:192:2:0\n/\n"
                          "00820000:1ce8:0071\n\ts 12188000:27500000:1:3:130:2:0:1:2:2:2:0:0:1\n/\n"
                          "end\nservices\n") +
           services + QStringLiteral("end\n") + tail;
}

const QString kThree = QStringLiteral("0082:00c00000:0401:0001:1:0\nDas Erste\np:ARD,c:000065,f:40\n"
                                      "0083:00c00000:0401:0001:25:0:0\nZDF HD\np:zdf,c:000066\n"
                                      "1ce8:00820000:1ce8:0071:2:0\nRadio\np:ARD\n");

// Each test reads text into the ServiceModul state and looks at the model there, or composes the
// text again. The state is reached through a static call, so a second read within a test works on
// what the first one left, and several tests rely on that.
class ServiceDatabaseTest : public ChannelsTest {
protected:
    void SetUp() override {
        ChannelsTest::SetUp();
        ServiceModul::state().mySatellitesXML = kSatellitesXml;
    }
    // Names in the order of myServices, so a comparison checks order and count as well as the
    // names.
    static QStringList names() {
        QStringList n;
        for (const auto& s : ServiceModul::state().myServices)
            n << s->Name;
        return n;
    }
};

TEST_F(ServiceDatabaseTest, ReadsServicesTranspondersSatellitesAndComposesThemBack) {
    const QString text = lamedb(kThree);
    ASSERT_TRUE(ServiceModul::GetAllServicesFromText(text, false));
    // A reference, not a copy: the checks after each later compose or edit see the current state
    // through it.
    const auto& st = ServiceModul::state();
    EXPECT_EQ(st.myServicesFileText.text(), text);
    EXPECT_EQ(names(), (QStringList{"Das Erste", "ZDF HD", "Radio"}));
    // Four satellites are known from the XML, but BoxSatellites below holds just the two that the
    // services use: 192 and 130.
    EXPECT_EQ(st.myBoxTransponder.size(), 2);
    EXPECT_EQ(st.mySatellites.size(), 4);
    EXPECT_EQ(st.myServices.at(0)->SatName, "19.2E Astra 1KR/1L/1M/1N")
        << "first satellite of a position wins";
    EXPECT_EQ(st.myServices.at(2)->SatName, "13.0E Hot Bird");
    EXPECT_EQ(st.myServices.at(0)->Frequency(), "11303000");
    // ARD is listed once although two services carry it, in the order of first appearance.
    EXPECT_EQ(st.BoxProvider, (QStringList{"ARD", "zdf"}));
    ASSERT_EQ(st.BoxSatellites.size(), 2);
    EXPECT_EQ(st.BoxSatellites.at(1)->Position, 130);
    // A reference writes its numbers in hex without leading zeros, while the key line has the type
    // in decimal: type 25 becomes 19, 0083 becomes 83 and 0401 becomes 401.
    EXPECT_EQ(ServiceModul::getChannelNameFromService("1:0:19:83:401:1:C00000:0:0:0:"), "ZDF HD");
    EXPECT_TRUE(host.infos.contains(LanguageConstants::kReadingSatellites()));
    EXPECT_TRUE(host.infos.contains("Reading: 3 Services"));

    ASSERT_TRUE(ServiceModul::ComposeMyServicesFileText());
    // Composing drops the old last line and puts this one in its place, so the expected text is
    // the same database with another tail.
    const QString footer = "Created with >>Veltrano v" + ChannelContext::shortVersion() + "<< - " +
                           ChannelContext::makerWebAddress() + "\n";
    EXPECT_EQ(st.myServicesFileText.text(), lamedb(kThree, footer))
        << "head, transponders and services as read";

    // Edits and removals reach the text.
    ServiceModul::state().myServices.removeAt(1);
    ServiceModul::state().myServices.first()->Name = "ARD";
    ASSERT_TRUE(ServiceModul::ComposeMyServicesFileText());
    // The match runs across the gap: the Radio key must follow directly on the provider line of
    // the first service, which shows that the removed entry left no line behind.
    EXPECT_TRUE(
        st.myServicesFileText.text().contains("0082:00c00000:0401:0001:1:0\nARD\np:ARD,c:000065,f:40\n1ce8:"));
    EXPECT_FALSE(st.myServicesFileText.text().contains("ZDF"));
}

// The services of a database share memory: a line changed in place, by any means, changes
// no other service's lines.
TEST_F(ServiceDatabaseTest, ChangingOneServiceLeavesTheOthersAsRead) {
    ASSERT_TRUE(ServiceModul::GetAllServicesFromText(lamedb(kThree), false));
    auto& services = ServiceModul::state().myServices;
    ASSERT_EQ(services.size(), 3);
    // Different kinds of change are mixed on purpose: appending, replacing within the same length
    // and removing. A replacement of equal length needs no new room, so it would write straight
    // into shared memory if the string did not detach first.
    services[0]->UpperRow += ":9";
    services[0]->Name += " HD";
    services[0]->LowerRow.append(",c:010000");
    services[1]->Name.replace(0, 3, "2DF");
    // Clearing the new flag shows up in the provider line: "p:zdf,c:000066" is composed as
    // "p:zdf,c:000066,f:40" below.
    services[1]->setNewFlag(false);
    // The copy must outlive its service. It is changed only after the removal, and the composed
    // text then shows that the append reached neither of the two services left.
    QString kept = services[2]->Name;
    services.removeAt(2);
    kept += " FM";
    EXPECT_EQ(kept, "Radio FM");
    ASSERT_TRUE(ServiceModul::ComposeMyServicesFileText());
    const QString footer = "Created with >>Veltrano v" + ChannelContext::shortVersion() + "<< - " +
                           ChannelContext::makerWebAddress() + "\n";
    EXPECT_EQ(ServiceModul::state().myServicesFileText.text(),
              lamedb("0082:00c00000:0401:0001:1:0:9\nDas Erste HD\np:ARD,c:000065,f:40,c:010000\n"
                     "0083:00c00000:0401:0001:25:0:0\n2DF HD\np:zdf,c:000066,f:40\n",
                     footer));
}

// Every service of a big database is found by its reference, whatever the case of its letters;
// of two with one reference, the later one.
TEST_F(ServiceDatabaseTest, EveryServiceOfABigDatabaseIsFound) {
    // Service ids run from 0x100 to 0x1487, one for each i. The key pads them to four digits and
    // the references below do not, so a lookup has to compare numbers or a normalised form, not
    // the raw text.
    QString services;
    const int count = 5000;
    for (int i = 0; i < count; ++i)
        services += QStringLiteral("%1:00c00000:0401:0001:1:0\nS%2\np:A\n")
                        .arg(0x100 + i, 4, 16, QLatin1Char('0'))
                        .arg(i);
    // A second entry with id 0x107, the one of i = 7. It comes last, so its name "Later" must win
    // over "S7".
    services +=
        QStringLiteral("%1:00c00000:0401:0001:1:0\nLater\np:A\n").arg(0x100 + 7, 4, 16, QLatin1Char('0'));
    ASSERT_TRUE(ServiceModul::GetAllServicesFromText(lamedb(services), false));
    ASSERT_EQ(ServiceModul::state().myServices.size(), count + 1);
    for (int i = 0; i < count; ++i) {
        const QString ref = QStringLiteral("1:0:1:%1:401:1:c00000:0:0:0:").arg(0x100 + i, 0, 16);
        const QString name = i == 7 ? QStringLiteral("Later") : QStringLiteral("S%1").arg(i);
        ASSERT_EQ(ServiceModul::getChannelNameFromService(ref), name) << ref.toStdString();
        ASSERT_EQ(ServiceModul::getChannelNameFromService(ref.toUpper()), name) << ref.toStdString();
    }
    // 0x100 + 5000 is 0x1488, one past the last id, so this reference has no service.
    EXPECT_EQ(ServiceModul::getChannelNameFromService(
                  QStringLiteral("1:0:1:%1:401:1:c00000:0:0:0:").arg(0x100 + count, 0, 16)),
              LanguageConstants::kUnknown());
    // Services that changed places under the index are still found, in and out of order.
    ServiceModul::state().myServices.swapItemsAt(10, 11);
    // Ids 0x10a and 0x10b now stand at each other's place without a new read. Going up and then
    // back down asks for them both in and against list order, so an answer that trusts a
    // remembered position, or the one after the last hit, would give the wrong name.
    for (const int i : {9, 10, 11, 12, 11, 10}) {
        const QString ref = QStringLiteral("1:0:1:%1:401:1:c00000:0:0:0:").arg(0x100 + i, 0, 16);
        EXPECT_EQ(ServiceModul::getChannelNameFromService(ref), QStringLiteral("S%1").arg(i)) << i;
    }
}

// The section is held as one block with its opening line and its "end", and is composed between
// the end of the services and the footer. What follows it, here "bye", is not kept.
TEST_F(ServiceDatabaseTest, SubservicesAreKeptVerbatim) {
    ASSERT_TRUE(ServiceModul::GetAllServicesFromText(
        lamedb(kThree, "subservices\nline a\nline b\nend\nbye\n"), false));
    EXPECT_EQ(ServiceModul::state().mySubservices, "subservices\nline a\nline b\nend\n");
    ASSERT_TRUE(ServiceModul::ComposeMyServicesFileText());
    EXPECT_TRUE(ServiceModul::state().myServicesFileText.text().contains(
        "Radio\np:ARD\nend\nsubservices\nline a\nline b\nend\nCreated with"));

    // A section without lines counts as none: the held text is empty, and the block of the read
    // before is gone too.
    ASSERT_TRUE(ServiceModul::GetAllServicesFromText(lamedb(kThree, "subservices\nend\n"), false));
    EXPECT_EQ(ServiceModul::state().mySubservices, "");
}

TEST_F(ServiceDatabaseTest, CrLfAndAServiceNamedEnd) {
    // Entries are taken three lines at a time, so an "end" on the name line is a name and does not
    // close the section.
    QString text = lamedb(QStringLiteral("0082:00c00000:0401:0001:1:0\nend\np:ARD\n") + kThree);
    // Here every line ends in CR LF, and the CR must not stay on the fields read. In the test
    // after this one a CR stands on single lines only and is kept as part of them.
    text.replace("\n", "\r\n");
    ASSERT_TRUE(ServiceModul::GetAllServicesFromText(text, false));
    EXPECT_EQ(names(), (QStringList{"end", "Das Erste", "ZDF HD", "Radio"}));
    EXPECT_EQ(ServiceModul::state().myServices.at(1)->LowerRow, "p:ARD,c:000065,f:40");
    EXPECT_EQ(ServiceModul::state().myBoxTransponder.size(), 2);
}

// Each section is taken where it stands: a service named like a section line, a file without
// a transponders section or with a CR at the end of its first line read and compose back
// as they were.
TEST_F(ServiceDatabaseTest, SectionsAreTakenWhereTheyStand) {
    // One key line used by all the cases. What varies is the name after it and the sections around
    // it.
    const QString key = "0082:00c00000:0401:0001:1:0\n";
    const struct {
        const char* label;
        QString text;
        QStringList names;
        // What myTransponderText must hold: everything before the "services" line, the first line
        // included. For the second case it is cut out of lamedb() by searching for "services"
        // directly followed by "end", which the word in the first line does not match.
        QString head;
    } cases[] = {
        {"no transponders section, a service named end", "eDVB services /4/\nservices\n" + key + "end\np:ARD\nend\n",
         {"end"}, "eDVB services /4/\n"},
        {"a service named subservices", lamedb(key + "subservices\np:ARD\n" + kThree, ""),
         {"subservices", "Das Erste", "ZDF HD", "Radio"}, lamedb("", "").left(lamedb("", "").indexOf("services\nend"))},
        {"a first line ending in CR", "eDVB services /4/\r\ntransponders\nend\nservices\n" + key + "Name\r\np:ARD\nend\n",
         {"Name\r"}, "eDVB services /4/\r\ntransponders\nend\n"},
    };
    // The case texts have nothing after the last "end", so composing must give exactly the text
    // read plus this footer.
    const QString footer = "Created with >>Veltrano v" + ChannelContext::shortVersion() + "<< - " +
                           ChannelContext::makerWebAddress() + "\n";
    for (const auto& c : cases) {
        ASSERT_TRUE(ServiceModul::GetAllServicesFromText(c.text, false)) << c.label;
        EXPECT_EQ(names(), c.names) << c.label;
        EXPECT_EQ(ServiceModul::state().myTransponderText, c.head) << c.label;
        EXPECT_EQ(ServiceModul::state().mySubservices, "") << c.label;
        ASSERT_TRUE(ServiceModul::ComposeMyServicesFileText());
        EXPECT_EQ(ServiceModul::state().myServicesFileText.text(), c.text + footer) << c.label;
    }
}

// An empty text is accepted, unlike a malformed one, and clears the model. The full database is
// read first so that there is something to clear. The head is not empty afterwards, but holds a
// bare "end" line.
TEST_F(ServiceDatabaseTest, EmptyTextGivesAnEmptyModel) {
    ASSERT_TRUE(ServiceModul::GetAllServicesFromText(lamedb(kThree), false));
    ASSERT_TRUE(ServiceModul::GetAllServicesFromText(QString(), false));
    const auto& st = ServiceModul::state();
    EXPECT_TRUE(st.myServices.isEmpty());
    EXPECT_TRUE(st.myBoxTransponder.isEmpty());
    EXPECT_EQ(st.mySubservices, "");
    EXPECT_EQ(st.myTransponderText, "\nend\n");
}

// A malformed text is refused whole, with the file and line, and the model stays.
TEST_F(ServiceDatabaseTest, MalformedTextsAreRefusedWithFileAndLine) {
    // The good read sets up the model that each refused text below must leave as it is.
    ASSERT_TRUE(ServiceModul::GetAllServicesFromText(lamedb(kThree), false));
    const QString before = ServiceModul::state().myServicesFileText.text();
    struct Case {
        QString text;
        const char* expected;
    } cases[] = {
        {lamedb(kThree + "0084:00c00000:0401:0001:1:0\nArte\n"),
         "lamedb, line 20: the service entry is cut off"},
        {lamedb("0082:00c00000:0401:0001:1:0\nDas Erste\n"), "lamedb, line 11: the service entry is cut off"},
        {lamedb("Das Erste\n0082:00c00000:0401:0001:1:0\np:ARD\n"),
         "lamedb, line 11: not a service key line"},
        {lamedb("0082:00c00000:0401:0001\nX\np:\n"), "lamedb, line 11: not a service key line"},
        {lamedb(kThree).left(lamedb(kThree).indexOf("0083:") + 8),
         "lamedb, line 14: the file ends inside a line (it is cut off)"},
        {"<html><body>404</body></html>", "lamedb, line 1: no \"services\" section"},
        {lamedb(kThree).left(lamedb(kThree).indexOf("end\nHave")), "lamedb, line 20: the \"services\" section has no \"end\""},
        {lamedb(kThree, "subservices\nline a\n"), "lamedb, line 23: the \"subservices\" section has no \"end\""},
        {"eDVB services /4/\ntransponders\n00c00000:0401:0001\n\ts 1:2:1:2:192:2:0\n/\nservices\n"
         "0082:00c00000:0401:0001:1:0\nX\np:\nend\n",
         "the \"transponders\" section has no \"end\" line"},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so that a count of one shows the error was told once for this
        // text and not left over from the last.
        host.sheets.clear();
        EXPECT_FALSE(ServiceModul::GetAllServicesFromText(c.text, false));
        EXPECT_TRUE(ServiceModul::state().LastReadError.contains(c.expected))
            << ServiceModul::state().LastReadError.toStdString();
        ASSERT_EQ(host.sheets.size(), 1);
        EXPECT_EQ(host.sheets.first(), ServiceModul::state().LastReadError);
        EXPECT_EQ(names(), (QStringList{"Das Erste", "ZDF HD", "Radio"}));
        EXPECT_EQ(ServiceModul::state().myServicesFileText.text(), before);
    }
}

// The fake receiver notes each path with its timeout and answers by path alone, so the test pins
// the order too: the database is fetched first, then the satellites.
TEST_F(ServiceDatabaseTest, FromTheReceiver) {
    QStringList asked;
    ChannelContext::overrides().urlTextFromBox = [&](const QString& p, int timeout) {
        asked << QStringLiteral("%1 %2").arg(p).arg(timeout);
        return p.contains("satellites") ? kSatellitesXml : lamedb(kThree);
    };
    ServiceModul::GetAllServicesFromBox();
    EXPECT_EQ(asked,
              (QStringList{"/file?file=/etc/enigma2/lamedb 60", "/file?file=/etc/tuxbox/satellites.xml 60"}));
    EXPECT_EQ(ServiceModul::state().myServices.size(), 3);

    // The other generation keeps both files elsewhere. The list of paths is emptied first, so the
    // second comparison sees the new requests alone.
    setGeneration("enigma1");
    asked.clear();
    ServiceModul::GetAllServicesFromBox();
    EXPECT_EQ(asked,
              (QStringList{"/root/var/tuxbox/config/enigma/services 60", "/root/var/etc/satellites.xml 60"}));
}

TEST_F(ServiceDatabaseTest, SatellitesXmlScanAndNames) {
    const auto sats = ServiceModul::ParseSatellitesXml(kSatellitesXml);
    ASSERT_EQ(sats.size(), 4);
    EXPECT_EQ(sats.at(1)->Name, "13.0E Hot Bird");
    EXPECT_EQ(sats.at(1)->Position, 130);
    EXPECT_EQ(sats.at(0)->Flags, 1);
    EXPECT_EQ(sats.at(2)->Position, -300);
    // The parser only returns its list. It has to be put into the state before positions can be
    // looked up.
    ServiceModul::state().mySatellites = sats;
    EXPECT_EQ(ServiceModul::GetSatNameFromSatPosition(192), "19.2E Astra 1KR/1L/1M/1N");
    // These values stand for cable and, in the next loop, terrestrial reception, not for places in
    // the sky. Zero and small numbers are therefore answered without a satellite in the list,
    // while 282, a real position that the list lacks, is written out as 28.2°E.
    for (int p : {15, 0, -1})
        EXPECT_EQ(ServiceModul::GetSatNameFromSatPosition(p), "DVB-C");
    for (int p : {3, -4370})
        EXPECT_EQ(ServiceModul::GetSatNameFromSatPosition(p), "DVB-T");
    EXPECT_EQ(ServiceModul::GetSatNameFromSatPosition(282), "UNKNOWN POSITION: 28.2°E");

    // The built-in copy when none is held.
    ServiceModul::state().mySatellitesXML.clear();
    ChannelContext::overrides().builtInSatellitesXml = kSatellitesXml;
    ServiceModul::GetAllSatellites(false);
    EXPECT_EQ(ServiceModul::state().mySatellitesXML, kSatellitesXml);
    EXPECT_EQ(ServiceModul::state().mySatellites.size(), 4);
}

TEST_F(ServiceDatabaseTest, RealSatellitesXml) {
    QString xml;
    ASSERT_TRUE(ChannelFiles::readText(fixtures() + "/e2-3360/satellites.xml", xml));
    const auto sats = ServiceModul::ParseSatellitesXml(xml);
    EXPECT_GT(sats.size(), 50);
    bool astra = false;
    // The satellite is searched for by position, since neither its place in the file nor its exact
    // name is fixed here.
    for (const auto& s : sats)
        astra = astra || (s->Position == 192 && !s->Name.isEmpty());
    EXPECT_TRUE(astra);
}

TEST_F(ServiceDatabaseTest, SatellitesXmlOfASettingsFolder) {
    ChannelContext::overrides().useSatXml = true;
    // Each source has its own text, so the held text tells which one was used. None of them needs
    // to be real XML, as only the choice is tested.
    ChannelContext::overrides().builtInSatellitesXml = QStringLiteral("<built-in/>");
    ChannelContext::overrides().urlTextFromBox = [](const QString&, int) {
        return QStringLiteral("<from box/>");
    };

    // The file name differs in case from the usual one and must still be found. With a file in the
    // folder nobody is asked.
    const QString with = makeFolder("with", {{"Satellites.XML", "<folder/>"}});
    EXPECT_TRUE(ServiceModul::getSatelliteXmlFromSettingFolder(with));
    EXPECT_EQ(ServiceModul::state().mySatellitesXML, "<folder/>");
    EXPECT_EQ(host.satellitesAsked, 0);

    const QString without = makeFolder("without", {{"lamedb", ""}});
    // The answers used here: 1 takes the built-in copy, 2 fetches the receiver's file, 0 gives up,
    // and then the call returns false.
    host.satellitesAnswer = 1;
    EXPECT_TRUE(ServiceModul::getSatelliteXmlFromSettingFolder(without));
    EXPECT_EQ(ServiceModul::state().mySatellitesXML, "<built-in/>");
    host.satellitesAnswer = 2;
    EXPECT_TRUE(ServiceModul::getSatelliteXmlFromSettingFolder(without));
    EXPECT_EQ(ServiceModul::state().mySatellitesXML, "<from box/>");
    host.satellitesAnswer = 0;
    EXPECT_FALSE(ServiceModul::getSatelliteXmlFromSettingFolder(without));
    EXPECT_EQ(host.satellitesAsked, 3);

    // The download folder never asks and takes the receiver's file.
    const QString download = makeFolder("download", {});
    // The folder is set without a slash and passed with one, and still has to be recognised. The
    // prepared answer is still 0, so asking would make the call return false.
    ChannelContext::overrides().downloadSettingsFolder = download;
    EXPECT_TRUE(ServiceModul::getSatelliteXmlFromSettingFolder(download + "/"));
    EXPECT_EQ(ServiceModul::state().mySatellitesXML, "<from box/>");
    EXPECT_EQ(host.satellitesAsked, 3);

    // Preference off: nothing changes.
    ChannelContext::overrides().useSatXml = false;
    // The folder has no file and the answer is still 0, so true is only possible if the question
    // is skipped altogether.
    EXPECT_TRUE(ServiceModul::getSatelliteXmlFromSettingFolder(without));
    EXPECT_EQ(host.satellitesAsked, 3);
}

TEST_F(ServiceDatabaseTest, ProvidersSatellitesAndDictionary) {
    // Replaces the text from SetUp. The first half of the third key field is the position in hex:
    // 00c0 is 192 and 00eb is 235, so the services below touch both satellites.
    ServiceModul::state().mySatellitesXML = "<sat name=\"Astra\" flags=\"0\" position=\"192\"/><sat "
                                            "name=\"ASTRA\" flags=\"0\" position=\"235\"/>";
    ASSERT_TRUE(ServiceModul::GetAllServicesFromText(
        lamedb("0001:00c00000:1:1:1:0\nOne\np:A\n0002:00c00000:1:1:1:0\nTwo\np:B\n"
               "0003:00eb0000:1:1:1:0\nThree\np:a\n0001:00c00000:1:1:1:0\nSame ref\np:A\n"),
        false));
    const auto& st = ServiceModul::state();
    // Reading a database keeps "A" and "a" apart, but AddToBoxProviders ignores case: "b" is
    // dropped because "B" is there, and "C" is added.
    EXPECT_EQ(st.BoxProvider, (QStringList{"A", "B", "a"}));
    ServiceModul::AddToBoxProviders("b");
    EXPECT_EQ(st.BoxProvider.size(), 3);
    ServiceModul::AddToBoxProviders("C");
    EXPECT_EQ(st.BoxProvider.size(), 4);
    ASSERT_EQ(st.BoxSatellites.size(), 1) << "names differing only in case are one satellite";
    EXPECT_EQ(st.BoxSatellites.first()->Position, 192);
    // The two lookups differ for a reference that occurs twice: the name comes from the later
    // service, the service itself is the first one.
    EXPECT_EQ(ServiceModul::getChannelNameFromService("1:0:1:1:1:1:C00000:0:0:0:"), "Same ref");
    EXPECT_EQ(ServiceModul::GetDBServiceFromServiceReference("1:0:1:1:1:1:C00000:0:0:0:")->Name, "One");
}

TEST_F(ServiceDatabaseTest, NamesOfBouquetLines) {
    EXPECT_EQ(ServiceModul::getChannelNameFromService("1:0:1:1:1:1:C00000:0:0:0:"), "") << "no database yet";
    ASSERT_TRUE(ServiceModul::GetAllServicesFromText(lamedb(kThree), false));
    // An alternative is found by the file name inside the bouquet reference, and its name is what
    // a line pointing to that file shows.
    auto alternative = std::make_shared<AlternativesClass>();
    alternative->Name = "Das Erste (alt)";
    alternative->FileName = "alternatives.das_erste.tv";
    BouquetsModule::state().myAlternatives.append(alternative);
    // The last four references use id 99, which the database lacks, so their answer depends on
    // their shape: a path at the end, a value in the field before the last, too few fields, or a
    // plain complete reference that is simply unknown.
    struct Case {
        const char* ref;
        QString name;
    } cases[] = {
        {"1:0:1:82:401:1:C00000:0:0:0:", "Das Erste"},
        {"1:134:1:0:0:0:0:0:0:0:FROM BOUQUET \"alternatives.das_erste.tv\" ORDER BY bouquet",
         "Das Erste (alt)"},
        {"1:134:1:0:0:0:0:0:0:0:FROM BOUQUET \"alternatives.other.tv\" ORDER BY bouquet", "--UNKNOWN--"},
        {"1:0:1:99:401:1:C00000:0:0:0:/picon/x.png", "#SPECIAL PICON#"},
        {"1:0:1:99:401:1:C00000:0:1234:0:", "#SUB CHANNEL#"},
        {"1:0:1:99:401:1:C00000", "#SUB CHANNEL#"},
        {"1:0:1:99:401:1:C00000:0:0:0:", "--UNKNOWN--"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ServiceModul::getChannelNameFromService(c.ref), c.name) << c.ref;

    // What makes a line IPTV is an address after the ten fields. With that place empty and only a
    // name behind it, the line is an ordinary renamed one.
    EXPECT_TRUE(ServiceModul::isIPTV("4097:0:1:0:0:0:0:0:0:0:http%3a//x:Name"));
    EXPECT_FALSE(ServiceModul::isIPTV("1:0:1:0:0:0:0:0:0:0:"));
    EXPECT_FALSE(ServiceModul::isIPTV("1:0:1:0:0:0:0:0:0:0::Name"));
    // Ten fields are a full reference. The second one stops after eight and counts as a sub
    // channel.
    EXPECT_FALSE(ServiceModul::isSubChannel("1:0:1:0:0:0:0:0:0:0:"));
    EXPECT_TRUE(ServiceModul::isSubChannel("1:0:1:0:0:0:0:0"));
}

TEST_F(ServiceDatabaseTest, RenamingTheTvBouquetLines) {
    ASSERT_TRUE(ServiceModul::GetAllServicesFromText(lamedb(kThree), false));
    // Builds one bouquet line. The name is given apart from the reference, so a stale name such as
    // "old" can be planted and seen to change or stay.
    auto entry = [](const QString& service, const QString& name) {
        auto b = std::make_shared<Bouquet>();
        b->Service = service;
        b->Name = name;
        return b;
    };
    auto tv = std::make_shared<Bouquet>();
    tv->Channels = {entry("1:0:1:82:401:1:C00000:0:0:0:", "old"), entry("1:64:1:0:0:0:0:0:0:0:", "Marker"),
                    entry("1:0:1:82:401:1:C00000:0:0:0::My name", "My name"),
                    entry("4097:0:1:0:0:0:0:0:0:0:http%3a//x/y:Web TV", "Web TV")};
    auto radio = std::make_shared<Bouquet>();
    // The same reference as the first TV line. It could be resolved just as well, so its old name
    // shows that radio bouquets are left out.
    radio->Channels = {entry("1:0:1:82:401:1:C00000:0:0:0:", "old")};
    Dreambox::state().UserTvBouquet = {tv};
    Dreambox::state().UserRadioBouquet = {radio};
    ServiceModul::GetNamesOfAllBouquetChannels();
    EXPECT_EQ(tv->Channels.at(0)->Name, "Das Erste");
    EXPECT_EQ(tv->Channels.at(1)->Name, "Marker");
    EXPECT_EQ(tv->Channels.at(2)->Name, "My name") << "a renamed line keeps its own name";
    EXPECT_EQ(tv->Channels.at(3)->Name, "Web TV") << "an IPTV line keeps its own name";
    EXPECT_EQ(radio->Channels.at(0)->Name, "old");
}

TEST_F(ServiceDatabaseTest, ComparisonListLeavesTheModelAlone) {
    ASSERT_TRUE(ServiceModul::GetAllServicesFromText(lamedb(kThree), false));
    QString services;
    // 111 entries of three lines give 333 lines. One argument fills every %1, so id and name
    // agree, as in "S0001".
    for (int i = 0; i < 111; ++i)
        services +=
            QStringLiteral("%1:00c00000:0401:0001:1:0\nS%1\np:P\n").arg(i + 1, 4, 16, QLatin1Char('0'));
    // Reads into a list of its own, myCompareServices, with satellite names filled in as for the
    // real one, while myServices must stay.
    ServiceModul::GetAllServicesToCompare(lamedb(services));
    EXPECT_EQ(ServiceModul::state().myCompareServices.size(), 111);
    EXPECT_EQ(ServiceModul::state().myCompareServices.at(5)->SatName, "19.2E Astra 1KR/1L/1M/1N");
    EXPECT_EQ(names(), (QStringList{"Das Erste", "ZDF HD", "Radio"}));
    QStringList progress;
    for (const QString& i : host.infos) {
        if (i.contains("\rChannel: "))
            progress << i.section("\rChannel: ", 1);
    }
    EXPECT_EQ(progress, (QStringList{"0", "37", "74"})) << "333 lines: progress at lines 0, 111 and 222";
    EXPECT_TRUE(host.calls.contains("closeInfo"));
}

} // namespace
