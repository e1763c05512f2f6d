#include "tools/wDebug.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QUrl>

#include "core/GlobalsState.h"
#include "core/QuarnPrefs.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/Placement.h"
#include "platform/ui/TextArea.h"
#include "platform/ui/TextField.h"
#include "receiver/Dreambox.h"
#include "receiver/ReceiverQueue.h"
#include "tools/ToolWindowMenus.h"
#include "ui/SpellChecking.h"

namespace {
QPointer<wDebug> g_debugWindow;
} // namespace

std::function<void()>& wDebug::opened() {
    static std::function<void()> f;
    return f;
}

QString wDebug::testMovieAddress() {
    return QuarnPrefs::GetPref(QStringLiteral("DebugTestMovie"),
                               QStringLiteral("http://download.blender.org/peach/bigbuckbunny_movies/BigBuckBunny_320x180.mp4"));
}

wDebug* wDebug::instance() {
    if (!g_debugWindow)
        g_debugWindow = new wDebug;
    return g_debugWindow;
}

bool wDebug::isOpen() {
    return !g_debugWindow.isNull();
}

void wDebug::appendLog(const QString& text) {
    if (g_debugWindow && Globals::state().DebugWindowIsOpen)
        g_debugWindow->efLog->AppendText(text);
}

wDebug::wDebug() : Dialog(nullptr, Qt::Window) {
    setObjectName(QStringLiteral("wDebug"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Debug"));
    resize(587, 291);
    setMinimumSize(587, 200);
    Placement::setDesignSize(this, QSize(587, 291));
    using namespace Placement;
    const auto button = [this](const QString& caption, const QRect& r, Locks locks) {
        auto* b = new BevelButton(caption, this);
        place(b, r, locks);
        b->setTextSize(10);
        return b;
    };
    efLog = new TextArea(this);
    place(efLog, 23, 28, 541, 205, LockLeft | LockTop | LockRight | LockBottom);
    efLog->setTextFont(QStringLiteral("Monospace"));
    SpellChecking::turnOn(efLog);
    bbClearLog = button(QStringLiteral("Clear Log"), {23, 3, 60, 17}, LockNone);
    CheckBox1 = new CheckBox(QStringLiteral("Allwas show debug menu"), this);
    place(CheckBox1, 99, 3, 187, 20);
    CheckBox1->setValue(Globals::state().AllwaysShowDebugMenu);
    bbGetURL = button(QStringLiteral("get URL"), {23, 245, 60, 17}, LockBottom);
    efWebCommand = new TextField(this);
    place(efWebCommand, 99, 253, 465, 22, LockLeft | LockRight | LockBottom);
    bbGetFile = button(QStringLiteral("get file"), {23, 265, 60, 17}, LockBottom);
    connect(bbClearLog, &BevelButton::Action, this, [this] { efLog->setText(QString()); });
    connect(CheckBox1, &QCheckBox::toggled, this, [](bool on) { Globals::state().AllwaysShowDebugMenu = on; });
    ToolWindowMenus::bindItems(this, {QStringLiteral("FileClose")});
    connect(bbGetURL, &BevelButton::Action, this, &wDebug::bbGetURL_Action);
    connect(bbGetFile, &BevelButton::Action, this, &wDebug::bbGetFile_Action);
    efWebCommand->onKeyDown = [this](const QString& key) {
        if (key == QLatin1String("\r"))
            sendCommand();
        return false;
    };

    QuarnPrefs::GetPref(QStringLiteral("wDebug"), this, true, true, true, true);
    Globals::state().DebugWindowIsOpen = true;
    efWebCommand->setFocus();
    if (opened())
        opened()();
}

void wDebug::showAnswer(const QString& answer) {
    efLog->setText(answer);
    ++m_answers;
}

void wDebug::ask(std::function<QString()> request) {
    QPointer<wDebug> self(this);
    ReceiverQueue::post(this, std::move(request), [self](const QString& answer) {
        if (self)
            self->showAnswer(answer);
    });
}

void wDebug::sendCommand() {
    const QString command = efWebCommand->Text();
    ask([command] { return Dreambox::getUrlTextFromBox(command, 60); });
}

void wDebug::bbGetURL_Action() {
    const QString command = QStringLiteral("/web/mediaplayeradd?file=") +
                            QString::fromLatin1(QUrl::toPercentEncoding(testMovieAddress()));
    ask([command] { return Dreambox::getUrlTextFromBox(command, 60); });
}

void wDebug::bbGetFile_Action() {
    const QString path = efWebCommand->Text();
    ask([path] {
        const Dreambox::FileText file = Dreambox::getFile(path);
        return file.ok() ? file.text : file.failure(path);
    });
}

void wDebug::closeEvent(QCloseEvent* e) {
    QuarnPrefs::SetPref(QStringLiteral("wDebug"), this);
    Globals::state().DebugWindowIsOpen = false;
    QDialog::closeEvent(e);
}

void wDebug::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    Dialog::keyPressEvent(e);
}
