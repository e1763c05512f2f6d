#include "core/BundleResourcesTemplates.h"
#include "core/BundleResourcesTexts.h"
#include "core/GlobalsLog.h"
#include "core/GlobalsParse.h"
#include "core/LanguageConstants.h"
#include "receiver/Bouquet.h"
#include "receiver/BoxesPrefs.h"
#include "receiver/BoxesTable.h"
#include "receiver/Dreambox.h"
#include "receiver/DreamboxControl.h"
#include "receiver/DreamboxEpg.h"
#include "receiver/EpgClass.h"
#include "receiver/ReceiverQueue.h"
#include "webif/WebIfPages.h"
#include "webif/WebIfReceiverTexts.h"

#include <QDateTime>

#include <stdexcept>

namespace WebIfModule {

namespace {

QString html(const QString& text) {
    return Globals::StringToHTML(text);
}

QString clock(qint32 unixTime) {
    return QDateTime::fromSecsSinceEpoch(unixTime).toString(QStringLiteral("HH:mm"));
}

// The programme guide of a bouquet as a page of its own: every text from the receiver made
// HTML-safe, each channel a link that zaps to it.
QString epgPageText(const QString& bouquetName, const EpgList& events) {
    QString rows;
    for (const auto& e : events) {
        if (isMarker(e->Service)) {
            rows += QStringLiteral("<tr class=\"marker\"><th colspan=\"3\">") + html(e->ServiceName) +
                    QStringLiteral("</th></tr>\n");
            continue;
        }
        const QString time =
            e->Start > 0 ? clock(e->Start) + QStringLiteral(" - ") + clock(e->EndT()) : QString();
        rows += QStringLiteral("<tr><td><a href=\"WebTv.html?ref=") + html(WebQuery::encode(e->Service)) +
                QStringLiteral("\">") + html(e->ServiceName) + QStringLiteral("</a></td><td>") + html(time) +
                QStringLiteral("</td><td><b>") + html(e->Title) +
                QStringLiteral("</b><br><span class=\"info\">") + html(e->Description) +
                QStringLiteral("</span></td></tr>\n");
    }
    return QStringLiteral(
               "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>EPG</title>\n<style>\n"
               "body { font: 14px/1.45 \"Helvetica Neue\", Arial, sans-serif; background: #f3f5f8; "
               "color: #222; padding: 18px 22px; }\n"
               "table { border-collapse: collapse; background: #fff; }\n"
               "td, th { border: 1px solid #d5dbe3; padding: 4px 8px; text-align: left; vertical-align: top; "
               "}\n"
               ".marker th { background: #e8ecf2; }\n.info { color: #555; }\n</style>\n</head>\n<body>\n"
               "<h1>") +
           html(bouquetName) + QStringLiteral("</h1>\n<table>\n") + rows +
           QStringLiteral("</table>\n</body>\n</html>\n");
}

// The receiver's power commands of the box-control page.
struct PowerAction {
    const char* value;
    const char* log;
    void (*run)();
};
constexpr PowerAction kPowerActions[] = {
    {"toggleStandby", "box Control: toggle standby", &Dreambox::ToggleStandby},
    {"restartEnigma", "box Control: restart enigma", &Dreambox::RestartEnigma},
    {"rebootBox", "box Control: reboot box", &Dreambox::Reboot},
    {"switchOffBox", "box Control: deep sleep", &Dreambox::DeepSleep},
};

} // namespace

void EpgPage(const Reply& reply) {
    if (Dreambox::isEnigma2()) {
        reply(WebAnswer::page(QStringLiteral("No EPG for enigma2 boxes yet! Sorry! :-(")));
        return;
    }
    if (!Dreambox::isEnigma1()) {
        reply(WebAnswer::page(QString()));
        return;
    }
    const auto bouquet = UserTvOrRadioBouquet(state().LastSelectedBouquet);
    if (!bouquet)
        throw std::out_of_range("bouquet");
    const QString reference = bouquet->Service;
    const QString name = bouquet->Name;
    const bool radio = state().RadioMode;
    ReceiverQueue::postKeepingResult(
        context(),
        [reference, radio] {
            EpgList events;
            Dreambox::getEpgFromBouquet(events, reference, radio);
            WebIfReceiverTexts::decodeBouquetGuide(events);
            return events;
        },
        [reply, name](const EpgList& events) { reply(WebAnswer::page(epgPageText(name, events))); });
}

void epgZap(const QString& query, const QString& client, const Reply& reply) {
    Q_UNUSED(client);
    // The zap links carry the reference encoded once.
    const QString reference = WebQuery::decode(WebQuery::firstValue(query));
    if (reference.trimmed().isEmpty()) {
        // Nothing to zap to: said on the page and in the log, the receiver and streams untouched.
        tellStreamProblem(LanguageConstants::kNoChannelIsRunningOn() + QStringLiteral(" \"") +
                          Dreambox::state().BoxName + QLatin1Char('"'));
        WebTvRadioPage(reply);
        return;
    }
    KillAllStreams();
    // The guide's zap always switches the receiver, whatever the zap box says.
    zapAndStream(reference, true, true, 3000, [reference, reply] {
        guarded(reply, [&] {
            const auto bouquet = UserTvOrRadioBouquet(state().LastSelectedBouquet);
            if (!bouquet)
                throw std::out_of_range("bouquet");
            QString name;
            for (const auto& c : bouquet->Channels) {
                if (c->Service.compare(reference, Qt::CaseInsensitive) == 0) {
                    name = c->Name;
                    break;
                }
            }
            WebIfModule::logLine(WebIfModule::shared().PassedIP,
                                   QStringLiteral("changed channel in epg to: ") + name);
            state().LastSelectedChannelName = WebIfReceiverTexts::running(Dreambox::state().CurrentServiceName);
            WebTvRadioPage(reply);
        });
    });
}

void BoxControlPage(const Reply& reply) {
    getHtmlBoxes([reply](const QString& boxes, const QString& notice) {
        ReceiverQueue::postKeepingResult(
            context(), [] { return Dreambox::isStandby(); },
            [reply, boxes, notice](bool standby) {
                BundleResources::MarkerTemplate page(BoxControlHtml());
                page.fill(QStringLiteral("#box_values#"), boxes)
                    .fill(QStringLiteral("#toggle_standby_name#"),
                          standby ? QStringLiteral("Wake Up") : QStringLiteral("Standby"))
                    .fillHtml(QStringLiteral("#current_box_name#"), Dreambox::state().BoxName);
                reply(WebAnswer::page(withNotice(page.text(), notice)));
            });
    });
}

void doBoxControl(const QString& query, bool posted, const QString& client, const Reply& reply) {
    const QList<WebQuery::Field> fields = WebQuery::fields(query);
    const QString key = fields.isEmpty() ? QString() : fields.first().key;
    const QString value = fields.isEmpty() ? QString() : fields.first().value;
    if (key.compare(QLatin1String("SelectedBox"), Qt::CaseInsensitive) == 0) {
        // A value that holds no number names no receiver (read as a number, it would be 0).
        bool isNumber = false;
        const qint32 number = WebQuery::number(value, &isNumber);
        const qint32 row = isNumber ? rowOfPageChoice(number) : -1;
        const BoxesTable& table = BoxesTable::instance();
        // A stale or hand-made number that names no receiver of the list chooses nothing.
        if (row >= 0) {
            if (boxChoiceRefused(number))
                WebIfModule::logLine(client, QStringLiteral("box Control: refused box change to: ") +
                                                 table.Cell(row, BoxesPrefs::Name));
            else
                WebIfModule::logLine(client, QStringLiteral("box Control: changed box=") + value);
            chooseBox(number);
        }
        BoxControlPage(reply);
        return;
    }
    if (posted && key.compare(QLatin1String("action"), Qt::CaseInsensitive) == 0) {
        for (const PowerAction& a : kPowerActions) {
            if (value.compare(QLatin1String(a.value), Qt::CaseInsensitive) != 0)
                continue;
            WebIfModule::logLine(client, QLatin1String(a.log));
            const bool switchOff = QLatin1String(a.value) == QLatin1String("switchOffBox");
            ReceiverQueue::postKeepingResult(context(), a.run, [reply, switchOff] {
                // Switching the receiver off ends the web session; this page is still sent.
                if (switchOff)
                    endSession();
                BoxControlPage(reply);
            });
            return;
        }
    }
    BoxControlPage(reply);
}

} // namespace WebIfModule
