#include "receiver/GlobalsTelnet.h"

#include "core/GlobalsDeps.h"
#include "core/GlobalsDialogs.h"
#include "core/GlobalsStrings.h"
#include "receiver/Dreambox.h"
#include "receiver/ReceiverQueue.h"

#include <QCoreApplication>
#include <QTcpSocket>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QThread>

#include <stdexcept>

namespace Globals {

namespace {
const QChar ESC(27);

template <class Area>
QColor areaColour(Area* area) {
    return area ? area->palette().color(QPalette::Text) : QColor(Qt::black);
}

template <class Area>
void colourRange(Area* area, int from, int to, const QColor& colour) {
    if (to <= from)
        return;
    QTextCursor c(area->document());
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    QTextCharFormat f;
    f.setForeground(colour);
    c.mergeCharFormat(f);
}

template <class Area>
void removeRange(Area* area, int from, int length) {
    QTextCursor c(area->document());
    c.setPosition(from);
    c.setPosition(from + length, QTextCursor::KeepAnchor);
    c.removeSelectedText();
}
template <class Area>
QColor shellTextColor(const QString& code, Area* area) {
    if (!detail::controlBool(QStringLiteral("cbTelnetColored"), true))
        return areaColour(area);
    const QString number = Remove(NthField(code, QStringLiteral(";"), 2), QStringLiteral("m"));
    switch (int(Val(number))) {
    case 30:
        return QColor(0x00, 0x00, 0x00);
    case 31:
        return QColor(0xBB, 0x00, 0x00);
    case 32:
        return QColor(0x00, 0xBB, 0x00);
    case 33:
        return QColor(0xFF, 0xFF, 0x00);
    case 34:
        return QColor(0x00, 0x00, 0xBB);
    case 35:
        return QColor(0xFF, 0x00, 0xBB);
    case 36:
        return QColor(0x00, 0xBB, 0xBB);
    case 37:
        return QColor(0xFF, 0xFF, 0xFF);
    default:
        return areaColour(area);
    }
}

template <class Area>
void putText(const QString& chunk, Area* area) {
    if (!area)
        return;
    QString text = chunk;
    const QString clear = ESC + QStringLiteral("[H") + ESC + QStringLiteral("[J");
    if (text.contains(clear)) {
        area->clear();
        text = Remove(text, clear);
    }
    if (text.contains(ESC + QStringLiteral("[m")))
        text = RemoveAll(text, ESC + QStringLiteral("[m"));
    if (text.contains(ESC + QStringLiteral("[H"))) {
        area->clear();
        text = Remove(text, ESC + QStringLiteral("[H"));
    }
    text = Remove(text, QStringLiteral("[6n"));
    text = Remove(text, QStringLiteral("[7m"));
    for (const char* seq : {"[6;1H", "[K", "[0;10m", "[39;49m"})
        text = RemoveAll(text, ESC + QLatin1String(seq));

    QTextDocument* doc = area->document();
    QTextCursor c(doc);
    c.movePosition(QTextCursor::End);
    const int start = c.position();
    QTextCharFormat plain;
    plain.setForeground(areaColour(area));
    c.insertText(text, plain);
    area->setTextCursor(c);

    // Mirror of the document from base on, so that searches need not copy the whole area.
    const int base = std::max(0, start - 1);
    QString tail;
    for (int p = base; p < doc->characterCount() - 1; ++p)
        tail += doc->characterAt(p);
    auto toDoc = [base](qsizetype i) { return base + int(i); };

    qsizetype from = start - base;
    while (true) {
        const qsizetype b = tail.indexOf(QLatin1Char('['), from);
        if (b < 0)
            break;
        if (tail.indexOf(QStringLiteral("[0m"), b) < 0)
            break;
        const qsizetype m = tail.indexOf(QLatin1Char('m'), b);
        if (m < 0)
            break;
        const QString code = tail.mid(b, m - b + 1);
        const QColor colour = shellTextColor(code, area);
        removeRange(area, toDoc(b), int(code.size()));
        tail.remove(b, code.size());
        const qsizetype r = tail.indexOf(QStringLiteral("[0m"), b);
        if (r < 0) {
            // The "[" was the reset itself and no other follows: nothing to colour.
            from = b;
            continue;
        }
        removeRange(area, toDoc(r), 3);
        tail.remove(r, 3);
        const qsizetype end = std::max(b, r - 1);
        colourRange(area, toDoc(b), toDoc(end), colour);
        from = end;
    }

    // Three line ends in a row become one.
    const QString all = doc->toPlainText();
    const qsizetype run = all.indexOf(QStringLiteral("\n\n\n"));
    if (run >= 0)
        removeRange(area, int(run), 2);
}

} // namespace

QColor getShellTextColor(const QString& code, QTextEdit* area) {
    return shellTextColor(code, area);
}

QColor getShellTextColor(const QString& code, QPlainTextEdit* area) {
    return shellTextColor(code, area);
}

void PutTextInTelnetOutField(const QString& text, QTextEdit* area) {
    putText(text, area);
}

void PutTextInTelnetOutField(const QString& text, QPlainTextEdit* area) {
    putText(text, area);
}

void sWait() {
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread())
        throw std::logic_error("sWait: telnet dialogues run on the receiver work queue, not the GUI thread");
    QThread::msleep(Dreambox::state().BoxIsInternet ? 800 : 200);
}

void TelnetTrigger() {
    ReceiverQueue::post(nullptr, [] {
        const Dreambox::State& s = Dreambox::state();
        QTcpSocket socket;
        socket.connectToHost(s.BoxIP, quint16(Dreambox::BoxTelnetPort()));
        if (socket.waitForConnected(3000)) {
            socket.write("\x03\r\n");
            socket.waitForBytesWritten(1000);
            socket.disconnectFromHost();
        }
        sWait();
    });
}

} // namespace Globals
