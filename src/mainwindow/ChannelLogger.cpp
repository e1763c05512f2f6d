#include "mainwindow/ChannelLogger.h"

#include "platform/sys/PathBytes.h"
#include "platform/ui/Timer.h"
#include "receiver/Dreambox.h"
#include "receiver/ReceiverQueue.h"

#include <QLocale>

namespace {

const QString kCR = QStringLiteral("\r");

QString shortDate(const QDateTime& t) {
    return QLocale().toString(t.date(), QLocale::ShortFormat);
}
QString longTime(const QDateTime& t) {
    return QLocale().toString(t.time(), QLocale::LongFormat);
}

} // namespace

ChannelLogger::ChannelLogger(QObject* parent) : QObject(parent), m_timer(new Timer(this)) {
    m_timer->setObjectName(QStringLiteral("ChannelLoggingTimer"));
    m_timer->setPeriod(10000);
    m_timer->setMode(Timer::ModeOff);
    connect(m_timer, &Timer::Action, this, [this] {
        if (!m_stepRunning)
            step();
    });
}

QString ChannelLogger::firstLine(const QDateTime& now) {
    return QStringLiteral("Start logging: ") + shortDate(now) + QStringLiteral(" - ") + longTime(now) + kCR;
}

QString ChannelLogger::record(const QString& serviceName, const QString& eventName,
                              const QString& description, const QString& extended, const QDateTime& now) {
    return QStringLiteral("TINME: ") + shortDate(now) + QStringLiteral(" / ") + longTime(now) + kCR +
           QStringLiteral("CHANNEL: ") + serviceName + kCR + QStringLiteral("EVENT: ") + eventName +
           QStringLiteral(" ( ") + description + QStringLiteral(")") + kCR + QStringLiteral("DESCRIPTION: ") +
           kCR + extended + kCR + kCR + QString(39, QLatin1Char('-')) + kCR;
}

bool ChannelLogger::start(const QString& path, const QDateTime& now, QString* why) {
    // Channel and programme names, no login: made as the user's umask makes files, and a file
    // it replaces keeps what the user set on it.
    if (!PathBytes::writeFile(path, (firstLine(now) + QLatin1Char('\n')).toUtf8(), why))
        return false;
    ChannelLogFile = path;
    m_timer->setMode(Timer::ModeMultiple);
    return true;
}

void ChannelLogger::stop() {
    m_timer->setMode(Timer::ModeOff);
}

bool ChannelLogger::isRunning() const {
    return m_timer->Mode() == Timer::ModeMultiple;
}

int ChannelLogger::timerMode() const {
    return m_timer->Mode();
}

void ChannelLogger::step() {
    if (ChannelLogFile.isEmpty() || m_stepRunning)
        return;
    m_stepRunning = true;
    // A step under way when the user switches receivers still completes (logging stops
    // with the switch), so its result is kept; the receiver state takes it only when it
    // belongs to the current receiver.
    ReceiverQueue::postKeepingResult(
        this,
        [] {
            Dreambox::State& s = Dreambox::state();
            // Fields the receiver leaves unanswered must not repeat the last answer.
            s.CurrentServiceName.clear();
            s.CurrentEventName.clear();
            s.CurrentEventDescription.clear();
            s.CurrentEventDescriptionExtended.clear();
            Dreambox::setCurrentValues();
            return Dreambox::state();
        },
        [this](const Dreambox::State& s) {
            if (Dreambox::sameReceiver(s, Dreambox::state()))
                Dreambox::adopt(s, Dreambox::Adopt::RunningService);
            m_stepRunning = false;
            logAnswer(s.CurrentServiceName, s.CurrentEventName, s.CurrentEventDescription,
                      s.CurrentEventDescriptionExtended);
            emit stepFinished();
        });
}

bool ChannelLogger::logAnswer(const QString& serviceName, const QString& eventName,
                              const QString& description, const QString& extended, const QDateTime& now) {
    if (ChannelLogFile.isEmpty())
        return false;
    if (eventName.isEmpty() || eventName == QLatin1String("not!found"))
        return false;
    if (LastLogEvent.compare(eventName, Qt::CaseInsensitive) == 0)
        return false;
    LastLogEvent = eventName;
    const auto clean = [](const QString& v) { return v == QLatin1String("not!found") ? QString() : v; };
    const QString text =
        record(clean(serviceName), eventName, clean(description), clean(extended), now) + QLatin1Char('\n');
    // Records are UTF-8 like the first line, so the whole file reads in one encoding.
    const bool ok = PathBytes::append(ChannelLogFile, text.toUtf8(), true, PathBytes::Access::Shared);
    if (ok)
        emit recordWritten();
    return ok;
}
