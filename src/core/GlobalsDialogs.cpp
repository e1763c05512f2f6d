#include "core/GlobalsDialogs.h"

#include "core/GlobalsDeps.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsStrings.h"
#include "core/LanguageConstants.h"
#include "platform/sys/Shell.h"

#include "platform/ui/Dialog.h"
#include <QApplication>
#include <QEventLoop>
#include <QHideEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTextDocument>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <cxxabi.h>
#include <typeinfo>
#include <unistd.h>
#include <utility>

namespace Globals {

namespace {

enum class Button { Untouched, Hidden, Shown };

struct DialogSpec {
    QString action;
    Button cancelState = Button::Untouched;
    QString cancel;
    Button alternateState = Button::Untouched;
    QString alternate;
    DefaultAnswer answer = DefaultAnswer::Action;
};

// Fills a message dialog with its texts.
void setTexts(QMessageBox& box, const QString& message, const QString& explanation) {
    // Messages carry names and titles from outside: shown as text, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(ShownLines(message));
    if (!explanation.isEmpty()) {
        box.setInformativeText(ShownLines(explanation));
        if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
            label->setTextFormat(Qt::PlainText);
    }
}

// Runs one message dialog; answers 0 for the action button, 1 cancel, 2 alternate, -1 else.
int runMessageDialog(const QString& message, const QString& explanation, QWidget* window,
                     const DialogSpec& spec) {
    QMessageBox box(window);
    setTexts(box, message, explanation);
    QPushButton* action = box.addButton(spec.action, QMessageBox::AcceptRole);
    QPushButton* cancel = nullptr;
    QPushButton* alternate = nullptr;
    if (spec.cancelState == Button::Shown)
        cancel = box.addButton(spec.cancel, QMessageBox::RejectRole);
    if (spec.alternateState == Button::Shown)
        alternate = box.addButton(spec.alternate, QMessageBox::DestructiveRole);
    // The default also takes the focus, so Return presses it and no other button.
    box.setDefaultButton(spec.answer == DefaultAnswer::Safe && cancel ? cancel : action);
    if (cancel)
        box.setEscapeButton(cancel);
    box.setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    if (clicked == action)
        return 0;
    if (alternate && clicked == alternate)
        return 2;
    if (cancel && clicked == cancel)
        return 1;
    return -1;
}

// STAND-IN until the floating info window (wInfo) installs its hooks: a plain tool window.
class FallbackInfoWindow : public Dialog {
public:
    FallbackInfoWindow() {
        setWindowFlag(Qt::Tool);
        setObjectName(QStringLiteral("wInfo"));
        auto* layout = new QVBoxLayout(this);
        label = new QLabel(this);
        label->setWordWrap(true);
        ok = new QPushButton(QStringLiteral("Ok"), this);
        connect(ok, &QPushButton::clicked, this, &QDialog::close);
        layout->addWidget(label);
        layout->addWidget(ok);
    }
    // Closing from code (CloseInfoWindow) is no cancel.
    void closeQuietly() {
        cancelled = nullptr;
        close();
    }
    QLabel* label;
    QPushButton* ok;
    std::function<void()> cancelled;

protected:
    // The Cancel button, the window's close button and Escape all hide it.
    void hideEvent(QHideEvent* e) override {
        if (!e->spontaneous()) {
            if (auto callback = std::exchange(cancelled, nullptr))
                callback();
            InfoWindowClosed();
        }
        QDialog::hideEvent(e);
    }
};

// Whose text the floating info window shows: shown is false while none shows; owner is 0 for the
// desktop's, else the work aside that put it there.
struct InfoHolder {
    bool shown = false;
    quint64 owner = 0;
};

InfoHolder& infoHolder() {
    static InfoHolder h;
    return h;
}

QPointer<FallbackInfoWindow>& fallbackInfo() {
    static QPointer<FallbackInfoWindow> w;
    return w;
}

// Which job holds the floating window (TakeInfoWindow): the last number given and its holder. A
// message waiting for its button, or work shown with Cancel, holds it while it shows; once it goes
// (closed, or another text put in its place) the job that held the window before holds it again, so
// that job's texts that come after still end with it.
struct InfoTake {
    int last = 0;
    int holder = 0;
    int shownTook = 0;  // the number the text shown took, 0 where it took none
    int heldBefore = 0; // who held the window before it
};

InfoTake& infoTake() {
    static InfoTake t;
    return t;
}

void shownTextGoes() {
    InfoTake& t = infoTake();
    if (t.shownTook != 0 && t.holder == t.shownTook)
        t.holder = t.heldBefore;
    t.shownTook = 0;
}

// A text that its own work ends (a message, a Cancel, a web job's text, the restart's) holds the
// window while it shows: no job before it may close it.
void shownTextHolds() {
    const int before = infoTake().holder;
    infoTake().shownTook = TakeInfoWindow();
    infoTake().heldBefore = before;
}

void showInfoWindow(const InfoRequest& r, quint64 owner = 0) {
    // Set first: the window may close again at once, and then tells so.
    infoHolder() = {true, owner};
    shownTextGoes();
    if (r.withButton || r.cancelled || owner != 0)
        shownTextHolds();
    if (hooks().showInfoWindow) {
        hooks().showInfoWindow(r);
        return;
    }
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    if (!fallbackInfo())
        fallbackInfo() = new FallbackInfoWindow;
    FallbackInfoWindow* w = fallbackInfo();
    w->cancelled = r.cancelled;
    w->ok->setText(r.cancelled ? LanguageConstants::kCancel() : QStringLiteral("Ok"));
    w->ok->setVisible(r.withButton || r.cancelled);
    if (r.width > 0)
        w->resize(r.width, r.height);
    else
        w->resize(w->width(), r.height);
    w->label->setText(ShownLines(r.text));
    w->show();
}

} // namespace

bool AskYesNo(const QString& message, QWidget* window, const QString& explanation, DefaultAnswer answer) {
    DialogSpec spec;
    spec.answer = answer;
    spec.action = LanguageConstants::kAnswerYes();
    spec.cancelState = Button::Shown;
    spec.cancel = LanguageConstants::kAnswerNO();
    return runMessageDialog(message, explanation, window, spec) == 0;
}

bool AskOkCancel(const QString& message, QWidget* window, const QString& explanation, DefaultAnswer answer) {
    DialogSpec spec;
    spec.answer = answer;
    spec.action = LanguageConstants::kOkButton();
    spec.cancelState = Button::Shown;
    spec.cancel = LanguageConstants::kCancel();
    return runMessageDialog(message, explanation, window, spec) == 0;
}

namespace {
// A box that ended with no button pressed (every event loop ended at quit, or closed from code)
// was answered by nobody: that is Cancel where there is one, never the action.
qint32 answerOf(int pressed, const DialogSpec& spec) {
    if (pressed >= 0)
        return pressed;
    return spec.cancelState == Button::Shown ? 1 : 0;
}
} // namespace

qint32 AskUser(const QString& message, const QString& explanation, QWidget* window,
               const QString& actionCaption, const QString& cancelCaption, const QString& alternateCaption,
               DefaultAnswer answer) {
    DialogSpec spec;
    spec.answer = answer;
    spec.action = actionCaption;
    spec.cancelState = cancelCaption.isEmpty() ? Button::Hidden : Button::Shown;
    spec.cancel = cancelCaption;
    spec.alternateState = alternateCaption.isEmpty() ? Button::Hidden : Button::Shown;
    spec.alternate = alternateCaption;
    return answerOf(runMessageDialog(message, explanation, window, spec), spec);
}

qint32 AskWithTreeOptions(const QString& message, const QString& actionCaption, const QString& cancelCaption,
                          const QString& alternateCaption, const QString& explanation, QWidget* window,
                          DefaultAnswer answer) {
    DialogSpec spec;
    spec.answer = answer;
    spec.action = actionCaption;
    spec.cancelState = Button::Shown;
    spec.cancel = cancelCaption;
    spec.alternateState = Button::Shown;
    spec.alternate = alternateCaption;
    return answerOf(runMessageDialog(message, explanation, window, spec), spec);
}

namespace {
// A message that asks nothing: it stays up on its own and the caller goes on. When the window
// it was shown on goes away first (a sheet that closes after its failure is told), the message
// moves to the main window instead of going with it.
class InfoBox : public QMessageBox {
public:
    explicit InfoBox(QWidget* window) : QMessageBox(window) {
        setAttribute(Qt::WA_DeleteOnClose);
        if (window)
            window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        // At once: a sheet that closes may be deleted right after, and this message with it.
        if (watched == parentWidget() && e->type() == QEvent::Hide &&
            !static_cast<QHideEvent*>(e)->spontaneous())
            moveOn();
        return QMessageBox::eventFilter(watched, e);
    }

private:
    void moveOn() {
        QWidget* from = parentWidget();
        if (!from || !isVisible())
            return;
        QWidget* main = detail::mainWindow();
        // The main window itself going (the program quits with a message up): the message goes
        // with it. Made a window of its own in the middle of its parent's hiding, it would be
        // re-created over and over.
        if (from == main)
            return;
        from->removeEventFilter(this);
        QWidget* to = main && main->isVisible() ? main : nullptr;
        setParent(to, windowFlags());
        setWindowModality(to ? Qt::WindowModal : Qt::ApplicationModal);
        if (to)
            to->installEventFilter(this);
        show();
    }
};
} // namespace

namespace {
// One message with an Ok button shows at a time; the next waits for its Ok, so messages that
// come in a row (a loop over rows) follow one another instead of piling up, and the same text
// waiting or showing is not queued again.
struct PendingInfo {
    QPointer<QWidget> owner;
    bool hadOwner = false;
    QString message;
    QString explanation;
    std::function<void()> then;
};

struct InfoQueue {
    QPointer<InfoBox> showing;
    QString showingText;
    QList<PendingInfo> waiting;
};

InfoQueue& infoQueue() {
    static InfoQueue q;
    return q;
}

QString infoKey(const QString& message, const QString& explanation) {
    return message + QChar(0) + explanation;
}

void showNextInfo();

void showInfoNow(const PendingInfo& p) {
    // A sheet's window that went away meanwhile: the message goes to the main window.
    QWidget* owner = p.owner ? p.owner.data() : (p.hadOwner ? detail::mainWindow() : nullptr);
    auto* box = new InfoBox(owner);
    setTexts(*box, p.message, p.explanation);
    box->setDefaultButton(box->addButton(QStringLiteral("Ok"), QMessageBox::AcceptRole));
    box->setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
    InfoQueue& q = infoQueue();
    q.showing = box;
    q.showingText = infoKey(p.message, p.explanation);
    QObject::connect(box, &QDialog::finished, box, [then = p.then] {
        infoQueue().showing = nullptr;
        infoQueue().showingText.clear();
        if (then)
            then();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { showNextInfo(); }, Qt::QueuedConnection);
    });
    box->show();
}

void showNextInfo() {
    InfoQueue& q = infoQueue();
    if (q.showing || q.waiting.isEmpty())
        return;
    showInfoNow(q.waiting.takeFirst());
}
} // namespace

void ShowInfo(const QString& message, QWidget* window, const QString& explanation) {
    ShowInfoThen(message, window, explanation, {});
}

void ShowInfoThen(const QString& message, QWidget* window, const QString& explanation,
                  std::function<void()> then) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    QWidget* owner = window ? window->window() : nullptr;
    PendingInfo p{owner, owner != nullptr, message, explanation, std::move(then)};
    InfoQueue& q = infoQueue();
    if (!q.showing) {
        showInfoNow(p);
        return;
    }
    const QString key = infoKey(message, explanation);
    const bool known =
        q.showingText == key || std::any_of(q.waiting.cbegin(), q.waiting.cend(), [&](const PendingInfo& w) {
            return infoKey(w.message, w.explanation) == key;
        });
    if (known && !p.then)
        return;
    q.waiting.append(std::move(p));
}

void ShowInfo(const QString& message, bool withButton) {
    if (withButton) {
        ShowInfo(message, detail::mainWindow(), QString());
        return;
    }
    InfoRequest r;
    r.text = message;
    r.withButton = false;
    r.parent = detail::mainWindow();
    r.height = 96;
    showInfoWindow(r);
}

void ShowInfo(const QString& message, bool withButton, QWidget* window, qint32 width) {
    InfoRequest r;
    r.text = message;
    r.withButton = withButton;
    r.parent = window;
    r.width = width > 0 ? width : 0;
    r.height = withButton ? 125 : 96;
    showInfoWindow(r);
}

void ShowInfoWithCancel(const QString& message, std::function<void()> onCancel) {
    InfoRequest r;
    r.text = message;
    r.parent = detail::mainWindow();
    r.height = 125;
    r.cancelled = std::move(onCancel);
    showInfoWindow(r);
}

void CloseInfoWindow() {
    infoHolder() = {};
    shownTextGoes();
    if (hooks().closeInfoWindow) {
        hooks().closeInfoWindow();
        return;
    }
    if (fallbackInfo())
        fallbackInfo()->closeQuietly();
}

int TakeInfoWindow() {
    InfoTake& t = infoTake();
    t.holder = ++t.last;
    return t.holder;
}

bool InfoWindowHeldBy(int taken) {
    return taken == infoTake().holder;
}

quint64 NewInfoOwner() {
    static std::atomic<quint64> last{0};
    return ++last;
}

void ShowInfoAside(const QString& message, quint64 owner) {
    const InfoHolder& h = infoHolder();
    if (owner == 0 || (h.shown && h.owner == 0))
        return;
    InfoRequest r;
    r.text = message;
    r.parent = detail::mainWindow();
    r.height = 96;
    showInfoWindow(r, owner);
}

void CloseInfoAside(quint64 owner) {
    const InfoHolder& h = infoHolder();
    if (owner != 0 && h.shown && h.owner == owner)
        CloseInfoWindow();
}

void InfoWindowShowsDesktopText() {
    infoHolder() = {true, 0};
    shownTextGoes();
    shownTextHolds();
}

void InfoWindowClosed() {
    infoHolder() = {};
    shownTextGoes();
}

void ShowWaitWindow(const QString& text, qint32 seconds, QWidget* window) {
    if (hooks().runWaitWindow) {
        hooks().runWaitWindow(text, seconds, window);
        return;
    }
    // STAND-IN until the wait window (wWait) installs its hook: the same timed sheet.
    QDialog d(window);
    d.setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(&d);
    auto* label = new QLabel(text, &d);
    auto* bar = new QProgressBar(&d);
    layout->addWidget(label);
    layout->addWidget(bar);
    bar->setMaximum(int(double(seconds) * 100 / 3));
    bar->setValue(0);
    QTimer timer;
    timer.setInterval(10);
    int value = 0;
    QObject::connect(&timer, &QTimer::timeout, &d, [&] {
        ++value;
        if (value > bar->maximum()) {
            timer.stop();
            d.accept();
            return;
        }
        bar->setValue(value);
    });
    timer.start();
    d.exec();
}

QString FatalErrorReport(const QString& className, const QStringList& callStack) {
    static const char* const glue[] = {
        "IM_Invoke ", "Invoke ", "Stub ", "\r\n", "\n", "\r", "_CallFunctionWithExceptionHandling "};
    QString report;
    for (const QString& entry : callStack) {
        QString s = entry.section(QLatin1Char('%'), 0, 0);
        s = s.section(QLatin1Char('>'), 0, 0);
        const QStringList parts = s.split(QLatin1Char('.'));
        QString shortened = parts.value(1) + QLatin1Char(' ') + parts.value(2);
        for (const char* g : glue)
            shortened.remove(QLatin1String(g), Qt::CaseInsensitive);
        bool numeric = false;
        shortened.trimmed().toDouble(&numeric);
        if (numeric)
            continue;
        if (shortened.isEmpty())
            break;
        report += className + QStringLiteral(": ") + shortened + QLatin1Char('\n');
    }
    return report;
}

namespace {

QString runFatalErrorWindow(const QString& report) {
    if (hooks().runFatalErrorWindow)
        return hooks().runFatalErrorWindow(report);
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return QStringLiteral("quit");
    // STAND-IN until the fatal-error window (wFatalError) installs its hook.
    QMessageBox box;
    box.setIcon(QMessageBox::Critical);
    box.setText(QStringLiteral("An unexpected error occurred."));
    box.setDetailedText(report);
    box.setInformativeText(report);
    QPushButton* resume = box.addButton(QStringLiteral("Resume"), QMessageBox::AcceptRole);
    QPushButton* quit = box.addButton(QStringLiteral("Quit"), QMessageBox::RejectRole);
    QPushButton* kill = box.addButton(QStringLiteral("Kill Veltrano"), QMessageBox::DestructiveRole);
    box.setDefaultButton(resume);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    if (box.clickedButton() == resume)
        return QStringLiteral("resume");
    if (box.clickedButton() == kill)
        return QStringLiteral("kill");
    if (box.clickedButton() == quit)
        return QStringLiteral("quit");
    return QString();
}

bool carryOut(const QString& answer) {
    if (answer.compare(QLatin1String("resume"), Qt::CaseInsensitive) == 0)
        return true;
    if (answer.compare(QLatin1String("kill"), Qt::CaseInsensitive) == 0) {
        // Ends the program by force: our children first, so none is left behind.
        ChildProcesses::killAll();
        ::_exit(1);
    }
    // Quit, and a window closed without a choice (Escape, its close box): the exception is not
    // handled, so the program ends, the normal way.
    {
        if (hooks().requestQuit)
            QMetaObject::invokeMethod(QCoreApplication::instance(), hooks().requestQuit,
                                      Qt::QueuedConnection);
        else if (QCoreApplication::instance())
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                      Qt::QueuedConnection);
    }
    return false;
}

QString demangledName(const std::type_info& type) {
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    const QString out = status == 0 && name ? QString::fromLatin1(name) : QString::fromLatin1(type.name());
    std::free(name);
    return out;
}

} // namespace

bool FatalErrorMessage(const QString& className, const QStringList& callStack) {
    return carryOut(runFatalErrorWindow(FatalErrorReport(className, callStack)));
}

bool FatalErrorMessage(const std::exception& e) {
    const QString className = demangledName(typeid(e));
    const QString report =
        className + QStringLiteral(": ") + QString::fromLocal8Bit(e.what()) + QLatin1Char('\n');
    return carryOut(runFatalErrorWindow(report));
}

bool FatalErrorMessageUnknown() {
    const std::type_info* t = abi::__cxa_current_exception_type();
    const QString className = t ? demangledName(*t) : QStringLiteral("unknown exception");
    return carryOut(runFatalErrorWindow(className + QLatin1Char('\n')));
}

} // namespace Globals
