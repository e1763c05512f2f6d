#include "receiver/BoxCheck.h"

#include "receiver/TunerClass.h"
#include "core/GlobalsDialogs.h"
#include "core/GlobalsLog.h"
#include "core/GlobalsParse.h"
#include "receiver/GlobalsPrograms.h"
#include "core/GlobalsStrings.h"
#include "core/LanguageConstants.h"
#include "receiver/BoxesTable.h"
#include "receiver/Dreambox.h"
#include "receiver/DreamboxBouquets.h"
#include "receiver/ReceiverQueue.h"

#include <atomic>
#include <memory>

namespace BoxCheck {

namespace {

QString upper(const QString& v) {
    return CleanValue(v).toUpper();
}

// The tags of a generation's info page that hold the receiver's values.
struct InfoTags {
    const char* model;
    const char* webInterface;
    const char* firmware;
    const char* image;
    const char* frontProcessor;
};

void takeInfo(Result& r, const QString& os, const QString& answer, const InfoTags& tags) {
    const auto value = [&answer](const char* tag) {
        return Globals::ParseText(QString::fromLatin1(tag), answer);
    };
    r.found = true;
    r.os = os;
    r.model = upper(value(tags.model));
    r.webInterface = CleanValue(value(tags.webInterface));
    r.firmware = CleanValue(value(tags.firmware));
    r.image = CleanValue(value(tags.image));
    r.frontProcessor = CleanValue(value(tags.frontProcessor));
}

} // namespace

QString CleanValue(const QString& value) {
    // "not!found" is the tag parser's marker, not something the receiver said: stored, it
    // would show in the sheet and the Boxes page as if it were the model or a version.
    if (value == Globals::NotFound())
        return QStringLiteral("UNKNOWN");
    QString v = value;
    v.replace(QLatin1Char(','), QLatin1Char(' '));
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return v;
}

QString ProgressText() {
    return LanguageConstants::kSearchingFor() + QStringLiteral(": \"") + Dreambox::state().BoxName +
           QStringLiteral("\" (") + Dreambox::BoxIpHtml() + QLatin1Char(')');
}

QString TunerText(const Result& result) {
    if (result.tuners.isEmpty())
        return QStringLiteral("Tuner: unknown");
    return result.tuners.join(QLatin1Char('\r'));
}

Result detect(const std::atomic_bool* cancelled) {
    Result r;
    const auto stop = [cancelled] { return cancelled && *cancelled; };
    const QString address = Dreambox::state().BoxIP;
    Globals::WriteToDebugWindow(QStringLiteral(">>PING ") + address);
    if (!Globals::CheckPing(address, 5)) {
        Globals::WriteToDebugWindow(QStringLiteral(">>PING FAILED ") + address +
                                    QStringLiteral(" DID NOT ANSWER"));
        return r;
    }
    if (stop())
        return r;
    Globals::WriteToDebugWindow(QStringLiteral(">>PING PASSED"));
    Globals::WriteToDebugWindow(QStringLiteral(">>CHECK ENIGMA1"));

    const QString e1 = Dreambox::getUrlTextFromBox(QStringLiteral("/xml/boxinfo"), 5);
    if (Globals::Contains(e1, QStringLiteral("<?xml"))) {
        takeInfo(r, QStringLiteral("enigma1"), e1,
                 {"model", "webinterface", "firmware", "version", "fpfirmware"});
        return r;
    }
    if (Globals::Contains(e1, QStringLiteral("Unauthorized"))) {
        Globals::WriteToDebugWindow(QStringLiteral(">>SEEMS TO BE ENIGMA1 - BUT UNAUTHORIZED"));
        r.errorText = LanguageConstants::kLoginWrong();
        return r;
    }
    Globals::WriteToDebugWindow(QStringLiteral(">>NOT A ENIGMA1 BOX"));
    if (stop())
        return r;
    Globals::WriteToDebugWindow(QStringLiteral(">>CHECK ENIGMA2"));

    const QString e2 = Dreambox::getUrlTextFromBox(QStringLiteral("/web/about"), 5);
    const auto readTuners = [&r](const QString& answer) {
        // The tuners belong to the generation just found, not to what the row said before.
        Dreambox::State probe = Dreambox::state();
        probe.BoxOS = QStringLiteral("enigma2");
        Dreambox::SnapshotScope scope(probe);
        if (auto tuners = Dreambox::GetTuner(answer))
            for (qint32 i = 0; i < tuners->Count(); ++i)
                r.tuners << CleanValue(tuners->Tuner(i));
    };
    if (Globals::Contains(e2, QStringLiteral("<?xml"))) {
        Globals::WriteToDebugWindow(QStringLiteral(">>IT IS A ENIGMA2 BOX - XML RECEIVED"));
        takeInfo(r, QStringLiteral("enigma2"), e2,
                 {"e2model", "e2webifversion", "e2imageversion", "e2enigmaversion", "e2fpversion"});
        const QString root = Dreambox::getUrlTextFromBox(QString(), 5);
        if (Globals::Contains(root, QStringLiteral("Open Webif")))
            r.webInterface = QStringLiteral("Open Webif: ") + r.webInterface;
        readTuners(e2);
        return r;
    }
    if (Globals::Contains(e2, QStringLiteral("openwebif")) ||
        Globals::Contains(e2, QStringLiteral("WebInterface"))) {
        Globals::WriteToDebugWindow(QStringLiteral(">>SEEMS TO BE ENIGMA2 - BUT NO XML RECEIVED"));
        r.found = true;
        r.os = QStringLiteral("enigma2");
        r.model = r.firmware = r.image = r.frontProcessor = QStringLiteral("UNKNOWN");
        r.webInterface = Globals::Contains(e2, QStringLiteral("openwebif"))
                             ? QStringLiteral("OpenWebif Version: ???")
                             : QStringLiteral("Webinterface Version: ???");
        readTuners(e2);
        Globals::WriteToDebugWindow(QStringLiteral(">>CAN'T SEE BOX TYPE"));
        Globals::WriteToDebugWindow(QStringLiteral(">>ACCEPT AS ENIGMA2 BOX BUT SET ALL VALUES TO UNKNOWN"));
        return r;
    }
    if (Globals::Contains(e2, QStringLiteral("Access Denied"))) {
        Globals::WriteToDebugWindow(QStringLiteral(">>SEEMS TO BE ENIGMA2 - BUT ACCESS DENIED"));
        r.errorText = LanguageConstants::kLoginWrong();
    }
    return r;
}

void apply(const Result& r) {
    BoxesTable& table = BoxesTable::instance();
    Dreambox::State& s = Dreambox::state();
    if (r.found) {
        table.setBoxField(BoxesPrefs::Model, r.model);
        table.setBoxField(BoxesPrefs::OS, r.os);
        const int row = table.ListIndex();
        s.BoxWebinterface = r.webInterface;
        table.setCell(row, BoxesPrefs::WebInterface, r.webInterface);
        s.BoxFirmeware = r.firmware;
        table.setCell(row, BoxesPrefs::Firmware, r.firmware);
        s.BoxImage = r.image;
        table.setCell(row, BoxesPrefs::Image, r.image);
        s.BoxFrontProcessor = r.frontProcessor;
        table.setCell(row, BoxesPrefs::FrontProcessor, r.frontProcessor);
        const QString nl = QStringLiteral("\n");
        Globals::WriteToDebugWindow(QStringLiteral(">>BOX FOUND") + nl + QStringLiteral("Model = ") +
                                    r.model + nl + QStringLiteral("OS = ") + r.os + nl +
                                    QStringLiteral("WebInterface = ") + r.webInterface + nl +
                                    QStringLiteral("Firmware = ") + r.firmware + nl +
                                    QStringLiteral("FrontProcessor = ") + r.frontProcessor);
        QString tuners = TunerText(r);
        tuners.replace(QLatin1Char('\r'), QChar(0));
        table.setCell(row, BoxesPrefs::Tuners, tuners);
        if (table.hooks.createDreamboxMenu)
            table.hooks.createDreamboxMenu();
    } else {
        Globals::WriteToDebugWindow(QStringLiteral(">>NO BOX FOUND"));
        Globals::WriteToDebugWindow(QStringLiteral(">>SHOWING ERROR MESSAGE:"));
        Globals::WriteToDebugWindow(r.errorText.isEmpty() ? LanguageConstants::kBoxNotFoundMessage()
                                                          : r.errorText);
        Globals::WriteToDebugWindow(QStringLiteral(">>SET BOX TO OFFLINE"));
        s.OFFLINE = true;
    }
}

namespace {
// Whatever it finds, the check ends by starting the panes afresh for the receiver.
bool mayStartAfresh() {
    return BoxesTable::instance().mayStartAfresh(
        QStringLiteral("Check \"%1\"?").arg(Dreambox::state().BoxName), QStringLiteral("&Check"));
}
} // namespace

void start(QObject* context, std::function<void(const Result&)> done) {
    if (!mayStartAfresh())
        return;
    // Changes made while it runs were not part of that answer: they are asked about at the end.
    const bool agreed = BoxesTable::instance().holdsUnsavedWork();
    const quint64 answeredAt = BoxesTable::instance().unsavedWorkMark();
    const bool wasOffline = Dreambox::state().OFFLINE;
    Dreambox::state().OFFLINE = false;
    // Cancel in the info window drops the check: no message, no change, and the probes not
    // yet sent are skipped.
    auto cancelled = std::make_shared<std::atomic_bool>(false);
    Globals::ShowInfoWithCancel(ProgressText(), [cancelled, wasOffline] {
        *cancelled = true;
        Dreambox::state().OFFLINE = wasOffline;
    });
    const Dreambox::State checked = Dreambox::state();
    // The result always comes back, so that the info window closes even when the user has
    // switched receivers meanwhile; only then is it dropped.
    ReceiverQueue::postKeepingResult(
        context, [cancelled] { return detect(cancelled.get()); },
        [done = std::move(done), checked, cancelled, agreed, answeredAt, wasOffline](const Result& result) {
            if (*cancelled)
                return;
            Globals::CloseInfoWindow();
            if (!Dreambox::sameReceiver(checked, Dreambox::state()))
                return;
            const bool editedSince = BoxesTable::instance().unsavedWorkMark() != answeredAt;
            if ((!agreed || editedSince) && !mayStartAfresh()) {
                // Kept: nothing of the check is stored, as after its Cancel.
                Dreambox::state().OFFLINE = wasOffline;
                return;
            }
            Result shown = result;
            if (!shown.found && shown.errorText.isEmpty())
                shown.errorText = LanguageConstants::kBoxNotFoundMessage();
            apply(shown);
            if (done)
                done(shown);
            BoxesTable& table = BoxesTable::instance();
            // The selection copies the new cells into the page and the receiver and
            // re-initialises the panes.
            table.setListIndex(table.ListIndex());
        });
}

} // namespace BoxCheck
