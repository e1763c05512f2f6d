// Receiver timers: lists and the add, change, delete and clean-up requests.
#include "receiver/DreamboxTimers.h"

#include "core/GlobalsParse.h"
#include "core/LanguageConstants.h"
#include "receiver/DreamboxDetail.h"

namespace Dreambox {

namespace {

// The parameter is 64 bits wide so that an end time, computed as start plus duration, passes
// through uncut. QString::number adds no group separators, which would spoil a query value.
QString num(qint64 n) {
    return QString::number(n);
}

// Ignores letter case and surrounding blanks, so " zap" from the receiver's page matches "ZAP".
bool is(const QString& value, const char* word) {
    return value.trimmed().compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// Enigma1 words and codes.
QString actionWord(qint32 action) {
    // The numbers are the ones getTimerListE1 assigns for ZAP, DVR and NGRAB, so the two places
    // have to change together. Any other number gives an empty word, and the request then carries
    // an action without a value.
    switch (action) {
    case 0:
        return "zap";
    case 1:
        return "dvr";
    case 2:
        return "ngrab";
    default:
        return {};
    }
}

// Turns the AfterEventAction that getTimerListE1 reads (1 for Standby, 2 for Shutdown) into the
// value an Enigma1 request carries. Any other number, 0 included, sends after_event empty. Enigma2
// gets the plain number instead.
QString afterEventCode(qint32 after) {
    switch (after) {
    case 1:
        return "134217728";
    case 2:
        return "67108864";
    default:
        return {};
    }
}

// Declared ahead because SendTimerEvent and AddTimerEventE2 call it before its body, which follows
// in a second unnamed namespace block.
TimerAnswer sendTimerE2(const TimerClass& t, bool isChange);

// Needed only when an Enigma1 timer is changed; the numbers are those getTimerListE1 gives SINGLE
// and REPEATING.
QString typeWord(qint32 type) {
    switch (type) {
    case 0:
        return "regular";
    case 1:
        return "repeating";
    default:
        return {};
    }
}

} // namespace

TimerList getTimerList() {
    return forGeneration(getTimerListE1, getTimerListE2);
}

TimerList getTimerListE2() {
    TimerList list;
    Globals::TagParser p(getUrlTextFromBox("/web/timerlist", 30));
    while (p.NextRecord(QStringLiteral("e2timer"))) {
        const QString ref = p.Text("e2servicereference");
        const QString serviceName = p.Text("e2servicename");
        const QString name = p.Text("e2name");
        const QString description = p.Text("e2description");
        const QString extended = p.Text("e2descriptionextended");
        const QString disabled = p.ParseKey("e2disabled");
        const QString begin = p.ParseKey("e2timebegin");
        const QString duration = p.ParseKey("e2duration");
        const QString justplay = p.ParseKey("e2justplay");
        const QString afterevent = p.ParseKey("e2afterevent");
        const QString location = p.Text("e2location");
        const QString tags = p.Text("e2tags");
        const QString log = p.Text("e2logentries");
        const QString stateText = p.ParseKey("e2state");
        const QString repeated = p.ParseKey("e2repeated");
        const QString cancelled = p.ParseKey("e2cancled");
        // The reference is what a timer is later changed or deleted by, so a record without one is
        // skipped while the records after it are still read. getTimerListE1 stops at that point
        // instead.
        if (ref == notFound())
            continue;
        auto t = std::make_shared<TimerClass>();
        t->ServiceRef = ref;
        t->ServiceName = withoutDvbControls(serviceName);
        t->NameOfTvShow = name;
        // Read back so that a change sends the timer's description unchanged.
        t->Description = description == notFound() ? QString() : description;
        t->DescriptionExtended = extended == notFound() ? QString() : extended;
        t->Disabled = disabled.trimmed() == QLatin1String("1");
        t->Start = leadingInt(begin);
        t->Duration = leadingInt(duration);
        // A justplay of 0 is a recording, action 1; anything else leaves EventAction as TimerClass
        // starts it. sendTimerE2 does the reverse: action 0 goes out as justplay=1, other actions
        // as 0.
        if (justplay.trimmed() == QLatin1String("0"))
            t->EventAction = 1;
        t->AfterEventAction = leadingInt(afterevent);
        t->RecordPath = location;
        t->MovieTags = tags;
        t->Logentries = log;
        t->Status = leadingInt(stateText);
        t->Repeat = leadingInt(repeated);
        // Has to come after the state was stored, because the cancelled mark overrides it: an
        // e2state of 2 becomes -1, the value getTimerListE1 gives a timer in ERROR.
        if (cancelled.trimmed() == QLatin1String("1"))
            t->Status = -1;
        list << t;
    }
    return list;
}

TimerList getTimerListE1() {
    TimerList list;
    Globals::TagParser p(getUrlTextFromBox("/xml/timers", 30));
    // No enclosing record is looked for here. Each round reads the next set of tags, and the loop
    // ends once a round finds no reference or cutOff holds; the entry of that round is dropped,
    // not listed.
    for (;;) {
        const QString type = p.ParseKey("type");
        const QString days = p.ParseKey("days");
        const QString action = p.ParseKey("action");
        const QString postaction = p.ParseKey("postaction");
        const QString status = p.ParseKey("status");
        const QString typedata = p.Text("typedata");
        const QString ref = p.Text("reference");
        const QString name = p.Text("name");
        const QString start = p.ParseKey("start");
        const QString duration = p.ParseKey("duration");
        const QString description = p.Text("description");
        const QString extrapath = p.Text("extrapath");
        if (ref == notFound() || cutOff(p))
            break;
        auto t = std::make_shared<TimerClass>();
        // A word that matches neither leaves the member as TimerClass set it. The same goes for
        // action, postaction and status below.
        if (is(type, "SINGLE"))
            t->Type = 0;
        else if (is(type, "REPEATING"))
            t->Type = 1;
        t->Days(days == notFound() ? QString() : days);
        if (is(action, "ZAP"))
            t->EventAction = 0;
        else if (is(action, "DVR"))
            t->EventAction = 1;
        else if (is(action, "NGRAB"))
            t->EventAction = 2;
        if (is(postaction, "Standby"))
            t->AfterEventAction = 1;
        else if (is(postaction, "Shutdown"))
            t->AfterEventAction = 2;
        if (is(status, "ERROR"))
            t->Status = -1;
        else if (is(status, "ACTIVE"))
            t->Status = 0;
        else if (is(status, "FINISHED"))
            t->Status = 3;
        // Kept as the receiver sent it, since DeleteTimerEvent sends it back as the type of the
        // timer to remove.
        t->TypeData = typedata;
        t->ServiceRef = ref;
        t->ServiceName = withoutDvbControls(name);
        t->Start = leadingInt(start);
        t->Duration = leadingInt(duration);
        // On this page the description holds the show's title, while name holds the service.
        // AddTimerEventE1 matches this by sending NameOfTvShow as descr.
        t->NameOfTvShow = description;
        t->RecordPath = extrapath;
        list << t;
    }
    return list;
}

// Passes on the text only; a caller that must know whether the timer was taken uses
// SendTimerEvent.
QString AddTimerEvent(const TimerClass& timer) {
    return SendTimerEvent(timer, false).text;
}

void ChangeTimerEvent(const TimerClass& timer) {
    SendTimerEvent(timer, true);
}

// Enigma1 is judged by the wording of its page, Enigma2 by its state value. With neither
// generation no request goes out, and the default answer says not accepted, with an empty text.
TimerAnswer SendTimerEvent(const TimerClass& timer, bool isChange) {
    if (isEnigma1()) {
        const QString page = AddTimerEventE1(timer, isChange);
        return {acceptedByText(page), page};
    }
    if (isEnigma2())
        return sendTimerE2(timer, isChange);
    return {};
}

// The second word is the translated one. sendTimerE2 puts the same kAdded() in place of "added",
// so such an Enigma2 text passes this test too.
bool acceptedByText(const QString& answer) {
    return answer.contains(QLatin1String("successfully"), Qt::CaseInsensitive) ||
           answer.contains(LanguageConstants::kAdded(), Qt::CaseInsensitive);
}

QString AddTimerEventE2(const TimerClass& t, bool isChange) {
    return sendTimerE2(t, isChange).text;
}

namespace {

TimerAnswer sendTimerE2(const TimerClass& t, bool isChange) {
    const QString dirname = "&dirname=" + QueryValue(t.RecordPath);
    const QString disabled = QStringLiteral("&disabled=") + (t.Disabled ? "1" : "0");
    const QString afterevent = "&afterevent=" + num(t.AfterEventAction);
    const QString justplay = QStringLiteral("&justplay=") + (t.EventAction == 0 ? "1" : "0");
    const QString repeated = "&repeated=" + num(t.Repeat);
    const QString begin = "&begin=" + num(t.Start);
    // Enigma2 takes an end, not a length: 1700000000 plus 5400 gives 1700005400. Start is widened
    // first, since a sum past 2147483647 would overflow 32 bits.
    const QString end = "&end=" + num(qint64(t.Start) + t.Duration);
    const QString name = "&name=" + QueryValue(t.NameOfTvShow);
    const QString description = "&description=" + QueryValue(t.Description);
    // Blank-separated tags reach the receiver as separate tags.
    const QString tags = "&tags=" + QueryValue(t.MovieTags);
    QString path;
    // Both requests send eit without a value: the tags piece placed right after it starts with its
    // own "&".
    if (!isChange) {
        path = "/web/timeradd?sRef=" + QueryValue(t.ServiceRef) + dirname + disabled + afterevent + justplay +
               repeated + begin + end + name + description + "&eit=" + tags;
    } else {
        // The Old fields tell the receiver which timer to replace, so the caller must have filled
        // them with the channel, start and end from before the edit. The pieces in front of them
        // carry the new values.
        path = "/web/timerchange?sRef=" + QueryValue(t.ServiceRef) + dirname + disabled + afterevent +
               justplay + begin + end + name + description + repeated +
               "&channelOld=" + QueryValue(t.OldChannel) + "&beginOld=" + QueryValue(t.OldStartTime) +
               "&endOld=" + QueryValue(t.OldEnd) + "&deleteOldOnSave=1" + "&eit=" + tags;
    }
    const QString answer = getUrlTextFromBox(path, 60);
    QString text = Globals::ParseText("e2statetext", answer);
    // Replaces the first "added" in whatever case; 5 is the length of that word. A text without it
    // is returned unchanged.
    const qsizetype added = text.indexOf("added", 0, Qt::CaseInsensitive);
    if (added >= 0)
        text.replace(added, 5, LanguageConstants::kAdded());
    // Acceptance is read from e2state in the raw answer, so the translated text has no influence
    // on it.
    return {isTrueText(Globals::ParseKey("e2state", answer)), text};
}

} // namespace

QString AddTimerEventE1(const TimerClass& t, bool isChange) {
    QString path;
    // A new timer of a type other than 1 goes out as regular. A change sends the result of
    // typeWord, which is empty for types besides 0 and 1.
    if (isChange)
        path = "/changeTimerEvent?type=" + typeWord(t.Type);
    else if (t.Type == 1)
        path = "/addTimerEvent?timer=repeating";
    else
        path = "/addTimerEvent?type=regular";
    // Enigma1 takes start and end split into day, month, year, hour and minute, so both moments
    // come from the TimerClass text methods and no Unix time is sent for the new values.
    path += "&ref=" + QueryValue(t.ServiceRef) + "&sday=" + t.sDay() + "&smonth=" + t.sMonth() +
            "&syear=" + t.sYear() + "&shour=" + t.sHour() + "&smin=" + t.sMinute() + "&eday=" + t.eDay() +
            "&emonth=" + t.eMonth() + "&eyear=" + t.eYear() + "&ehour=" + t.eHour() + "&emin=" + t.eMinute() +
            "&descr=" + QueryValue(t.NameOfTvShow) + "&after_event=" + afterEventCode(t.AfterEventAction) +
            "&action=" + actionWord(t.EventAction);
    // The timer to replace is described by its old type data, start and action, where Enigma2
    // takes old channel, start and end.
    if (isChange)
        path += "&old_type=" + QueryValue(t.OldTypeData) + "&old_stime=" + QueryValue(t.OldStartTime) +
                "&old_action=" + actionWord(t.OldEventAction);
    // Week days matter only for a repeating timer. No key or "&" is added here, so DaysString has
    // to bring its own.
    if (t.Type == 1)
        path += t.DaysString();
    return getUrlTextFromBox(path, 60);
}

// Start, Duration and TypeData must still be as the receiver listed them, because they pick the
// timer: Enigma1 goes by reference, start and type data, Enigma2 by reference, start and end. The
// answer is dropped, so only a newly read list shows the result. With neither generation nothing
// is sent.
void DeleteTimerEvent(const TimerClass& t) {
    if (isEnigma1())
        getUrlTextFromBox("/deleteTimerEvent?ref=" + QueryValue(t.ServiceRef) + "&start=" + num(t.Start) +
                              "&type=" + QueryValue(t.TypeData) + "&force=yes",
                          60);
    else if (isEnigma2())
        getUrlTextFromBox("/web/timerdelete?sRef=" + QueryValue(t.ServiceRef) + "&begin=" + num(t.Start) +
                              "&end=" + num(qint64(t.Start) + t.Duration),
                          60);
}

// Both functions return void, so the outcome shows only in a list read afterwards.
void CleanupTimerlist() {
    return forGeneration(CleanupTimerlistE1, CleanupTimerlistE2);
}

void CleanupTimerlistE1() {
    getUrlTextFromBox("/wap?mode=cleanupTimerList", 60);
}
void CleanupTimerlistE2() {
    getUrlTextFromBox("/web/timercleanup?cleanup=true", 60);
}

} // namespace Dreambox
