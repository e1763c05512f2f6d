#include "receiver/DreamboxTimers.h"

#include "BoxEmulator.h"
#include "CannedBox.h"
#include "core/GlobalsState.h"
#include "core/GlobalsTime.h"
#include "support/QtPrinting.h"
#include "support/ReceiverStateTest.h"

#include <gtest/gtest.h>

namespace {

class DreamboxTimersTest : public ReceiverStateTest {
protected:
    static std::shared_ptr<TimerClass> find(const TimerList& list, const QString& name) {
        for (const auto& t : list)
            if (t->NameOfTvShow == name)
                return t;
        return nullptr;
    }
};

TEST_F(DreamboxTimersTest, AddChangeDeleteCleanupOnEnigma2) {
    for (auto generation : {FakeBox::Generation::OpenWebif, FakeBox::Generation::WebInterface}) {
        FakeBox box(boxOptions(generation));
        ASSERT_TRUE(box.started());
        selectBox(box, "enigma2");
        const qint32 now = qint32(QDateTime::currentSecsSinceEpoch());

        TimerClass t;
        t.ServiceRef = "1:0:19:283D:3FB:1:C00000:0:0:0:";
        t.Start = now + 3600;
        t.Duration = 1800;
        t.NameOfTvShow = "Tom & Jerry #1 100% <live> \"x\"";
        t.Description = "Cat + mouse";
        t.EventAction = 1;
        t.AfterEventAction = 3;
        t.RecordPath = "/media/hdd/movie/";
        t.MovieTags = "Kids Cartoon";
        EXPECT_EQ(Dreambox::AddTimerEvent(t), "Timer 'Tom & Jerry #1 100% <live> \"x\"' added");

        TimerList list = Dreambox::getTimerList();
        ASSERT_EQ(list.size(), 1);
        auto listed = list[0];
        EXPECT_EQ(listed->NameOfTvShow, "Tom & Jerry #1 100% <live> \"x\"");
        EXPECT_EQ(listed->Start, t.Start);
        EXPECT_EQ(listed->Duration, 1800);
        EXPECT_EQ(listed->EventAction, 1);
        EXPECT_EQ(listed->AfterEventAction, 3);
        EXPECT_EQ(listed->MovieTags, "Kids Cartoon");
        EXPECT_EQ(listed->Status, 0);
        EXPECT_EQ(listed->ServiceName, "Das Erste HD");

        // Change: the listed values become the old ones; the name, read decoded, goes back as it
        // reads and comes back unchanged (an escaped name sent back would be stored escaped).
        TimerClass changed = *listed;
        changed.OldChannel = listed->ServiceRef;
        changed.OldStartTime = QString::number(listed->Start);
        changed.OldEnd = QString::number(listed->EndT());
        changed.Start += 600;
        changed.Disabled = true;
        Dreambox::ChangeTimerEvent(changed);
        list = Dreambox::getTimerList();
        ASSERT_EQ(list.size(), 1);
        EXPECT_EQ(list[0]->Start, t.Start + 600);
        EXPECT_TRUE(list[0]->Disabled);
        EXPECT_EQ(list[0]->NameOfTvShow, "Tom & Jerry #1 100% <live> \"x\"");
        list[0]->CreateMyLogentries();
        EXPECT_FALSE(list[0]->myLogentries.isEmpty());

        Dreambox::DeleteTimerEvent(*list[0]);
        EXPECT_TRUE(Dreambox::getTimerList().isEmpty());

        // A finished timer goes with the clean-up; a waiting one stays.
        TimerClass past = t;
        past.NameOfTvShow = "Old";
        past.Start = now - 7200;
        past.Duration = 600;
        Dreambox::AddTimerEvent(past);
        Dreambox::AddTimerEvent(t);
        list = Dreambox::getTimerList();
        ASSERT_EQ(list.size(), 2);
        EXPECT_EQ(find(list, "Old")->Status, 3);
        Dreambox::CleanupTimerlist();
        list = Dreambox::getTimerList();
        ASSERT_EQ(list.size(), 1);
        EXPECT_FALSE(find(list, "Old"));

        for (const auto& e : box.requests("http"))
            EXPECT_EQ(e.value("status").toInt(), 200) << e.value("path").toString().toStdString();
    }
}

TEST_F(DreamboxTimersTest, Enigma2RequestLayout) {
    CannedBox box;
    box.select("enigma2");
    box.set("/web/timeradd", "<e2simplexmlresult><e2state>True</e2state><e2statetext>Timer 'A &amp; B' ADDED"
                             "</e2statetext></e2simplexmlresult>");
    TimerClass t;
    t.ServiceRef = "1:0:1:1:";
    t.Start = 1000;
    t.Duration = 60;
    t.NameOfTvShow = "A & B";
    t.Repeat = 5;
    t.MovieTags = "x y";
    EXPECT_EQ(Dreambox::AddTimerEvent(t), "Timer 'A & B' added");
    t.OldChannel = "1:0:1:1:";
    t.OldStartTime = "900";
    t.OldEnd = "960";
    Dreambox::ChangeTimerEvent(t);
    Dreambox::DeleteTimerEvent(t);
    Dreambox::CleanupTimerlist();
    const QStringList targets = box.targets();
    EXPECT_EQ(targets,
              QStringList(
                  {"/web/timeradd?sRef=1:0:1:1:&dirname=&disabled=0&afterevent=0&justplay=1&repeated=5"
                   "&begin=1000&end=1060&name=A%20%26%20B&description=&eit=&tags=x%20y",
                   "/web/timerchange?sRef=1:0:1:1:&dirname=&disabled=0&afterevent=0&justplay=1&begin=1000"
                   "&end=1060&name=A%20%26%20B&description=&repeated=5&channelOld=1:0:1:1:&beginOld=900"
                   "&endOld=960&deleteOldOnSave=1&eit=&tags=x%20y",
                   "/web/timerdelete?sRef=1:0:1:1:&begin=1000&end=1060", "/web/timercleanup?cleanup=true"}));
    box.set("/web/timeradd", "");
    EXPECT_EQ(Dreambox::AddTimerEvent(t), "not!found");
    Dreambox::state().BoxOS = "";
    EXPECT_EQ(Dreambox::AddTimerEvent(t), "");
    EXPECT_TRUE(Dreambox::getTimerList().isEmpty());
}

TEST_F(DreamboxTimersTest, Enigma2ListFields) {
    CannedBox box;
    box.select("enigma2");
    auto timer = [](const QByteArray& fields) { return "<e2timer>" + fields + "</e2timer>"; };
    box.set(
        "/web/timerlist",
        "<e2timerlist>" +
            timer(
                "<e2servicereference>r1</e2servicereference><e2servicename>A\xC2\x86rt\xC2\x87"
                "e</e2servicename><e2name>N\xC2\x86</e2name><e2descriptionextended>x</e2descriptionextended>"
                "<e2disabled>1</e2disabled><e2timebegin>100</e2timebegin><e2duration>60</e2duration>"
                "<e2justplay>7</e2justplay><e2afterevent>2</e2afterevent><e2location>/hdd/</e2location>"
                "<e2tags>a b</e2tags><e2logentries>[]</e2logentries><e2state>2</e2state>"
                "<e2repeated>31</e2repeated><e2cancled>1</e2cancled>") +
            timer("<e2servicereference>r2</e2servicereference><e2servicename>B</e2servicename><e2name>M</"
                  "e2name>"
                  "<e2descriptionextended></e2descriptionextended><e2disabled>0</e2disabled><e2timebegin>200"
                  "</e2timebegin><e2duration>60</e2duration><e2justplay>0</e2justplay><e2afterevent>0"
                  "</e2afterevent><e2location></e2location><e2tags></e2tags><e2logentries></e2logentries>"
                  "<e2state>3</e2state><e2repeated>0</e2repeated><e2cancled>0</e2cancled>") +
            "</e2timerlist>");
    const TimerList list = Dreambox::getTimerList();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0]->ServiceName, "Arte");
    EXPECT_EQ(list[0]->NameOfTvShow, QString("N") + QChar(0x86));
    EXPECT_TRUE(list[0]->Disabled);
    EXPECT_EQ(list[0]->EventAction, 0);
    EXPECT_EQ(list[0]->AfterEventAction, 2);
    EXPECT_EQ(list[0]->Status, -1);
    EXPECT_EQ(list[0]->Repeat, 31);
    EXPECT_EQ(list[1]->EventAction, 1);
    EXPECT_EQ(list[1]->Status, 3);
}

TEST_F(DreamboxTimersTest, Enigma1ListWordsAndRequests) {
    CannedBox box;
    box.select("enigma1");
    box.set(
        "/xml/timers",
        "<timers><timer><type>REPEATING</type><days>Mo Wed Su</days><action>ZAP</action>"
        "<postaction>Standby</postaction><status>WEIRD</status><typedata>260</typedata><service><reference>r1"
        "</reference><name>Z\xC2\x87"
        "DF</name></service><event><start>100</start><duration>60</duration><description>Show</description>"
        "</event><extrapath>/hdd/movie/</extrapath></timer><timer><type>SINGLE</type><days></days><action>DVR"
        "</action><postaction>Shutdown</postaction><status>FINISHED</status><typedata>24</typedata><service>"
        "<reference>r2</reference><name>ARD</name></service><event><start>200</start><duration>30</duration>"
        "<description>News</description></event><extrapath></extrapath></timer></timers>");
    const TimerList list = Dreambox::getTimerList();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0]->Type, 1);
    EXPECT_EQ(list[0]->Repeat, 1 + 4 + 64);
    EXPECT_EQ(list[0]->EventAction, 0);
    EXPECT_EQ(list[0]->AfterEventAction, 1);
    EXPECT_EQ(list[0]->Status, 0);
    EXPECT_EQ(list[0]->TypeData, "260");
    EXPECT_EQ(list[0]->ServiceName, "ZDF");
    EXPECT_EQ(list[0]->NameOfTvShow, "Show");
    EXPECT_EQ(list[1]->AfterEventAction, 2);
    EXPECT_EQ(list[1]->Status, 3);
    EXPECT_EQ(list[1]->EventAction, 1);

    TimerClass t;
    t.ServiceRef = "1:0:1:6dca:44d:1:c00000:0:0:0:";
    t.Start = qint32(QDateTime(QDate(2024, 5, 10), QTime(20, 15), Qt::UTC).toSecsSinceEpoch());
    t.Duration = 3600;
    t.NameOfTvShow = "Krimi & Co";
    t.EventAction = 1;
    t.AfterEventAction = 3;
    Dreambox::AddTimerEvent(t);
    t.Type = 1;
    t.Repeat = 1 + 16;
    t.AfterEventAction = 1;
    Dreambox::AddTimerEvent(t);
    t.OldTypeData = "280";
    t.OldStartTime = "1715372100";
    t.OldEventAction = 0;
    Dreambox::ChangeTimerEvent(t);
    t.TypeData = "24";
    Dreambox::DeleteTimerEvent(t);
    Dreambox::CleanupTimerlist();
    const QString common = "&ref=1:0:1:6dca:44d:1:c00000:0:0:0:&sday=10&smonth=5&syear=2024&shour=20&smin=15"
                           "&eday=10&emonth=5&eyear=2024&ehour=21&emin=15&descr=Krimi%20%26%20Co";
    EXPECT_EQ(
        box.targets().mid(1),
        QStringList(
            {"/addTimerEvent?type=regular" + common + "&after_event=&action=dvr",
             "/addTimerEvent?timer=repeating" + common + "&after_event=134217728&action=dvr&mo=on&fr=on",
             "/changeTimerEvent?type=repeating" + common +
                 "&after_event=134217728&action=dvr&old_type=280&old_stime=1715372100&old_action=zap"
                 "&mo=on&fr=on",
             "/deleteTimerEvent?ref=1:0:1:6dca:44d:1:c00000:0:0:0:&start=" + QString::number(t.Start) +
                 "&type=24&force=yes",
             "/wap?mode=cleanupTimerList"}));
}

TEST_F(DreamboxTimersTest, Enigma1TimersOnTheEmulator) {
    FakeBox box(boxOptions(FakeBox::Generation::Enigma1));
    ASSERT_TRUE(box.started());
    selectBox(box, "enigma1");
    // The receiver reads the date parts in its local time.
    Globals::state().BoxTimeOffset = Globals::getUTCOffset();
    const qint32 start = qint32(QDateTime::currentSecsSinceEpoch() / 60 * 60 + 7200);
    TimerClass t;
    t.ServiceRef = "1:0:1:6dca:44d:1:c00000:0:0:0:";
    t.Start = start;
    t.Duration = 1800;
    t.NameOfTvShow = "Krimi & Co";
    t.EventAction = 1;
    EXPECT_TRUE(Dreambox::AddTimerEvent(t).contains("created successfully"));
    TimerList list = Dreambox::getTimerList();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0]->Start, start);
    EXPECT_EQ(list[0]->Duration, 1800);
    EXPECT_EQ(list[0]->NameOfTvShow, "Krimi & Co");
    EXPECT_EQ(list[0]->Type, 0);

    TimerClass changed = *list[0];
    changed.OldTypeData = list[0]->TypeData;
    changed.OldStartTime = QString::number(list[0]->Start);
    changed.OldEventAction = list[0]->EventAction;
    changed.Start += 600;
    changed.NameOfTvShow = "Krimi & Co";
    Dreambox::ChangeTimerEvent(changed);
    list = Dreambox::getTimerList();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0]->Start, start + 600);

    Dreambox::DeleteTimerEvent(*list[0]);
    EXPECT_TRUE(Dreambox::getTimerList().isEmpty());
    Dreambox::CleanupTimerlist();
    for (const auto& e : box.requests("http"))
        EXPECT_EQ(e.value("status").toInt(), 200) << e.value("path").toString().toStdString();
}

TEST_F(DreamboxTimersTest, EmptyAndCutOffLists) {
    CannedBox box;
    box.select("enigma2");
    EXPECT_TRUE(Dreambox::getTimerList().isEmpty());
    box.set("/web/timerlist",
            "<e2timerlist><e2timer><e2servicereference>r1</e2servicereference><e2servicename>A"
            "</e2servicename><e2name>One</e2name></e2timer><e2timer><e2servicereference>r2"
            "</e2servicereference><e2servicename>B</e2servicename><e2name>Tw");
    const TimerList list = Dreambox::getTimerList();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0]->NameOfTvShow, "One");
}

} // namespace
