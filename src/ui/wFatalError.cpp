/*
 * Shows an unhandled error in a modal window and hands back the chosen button as a word. A caller
 * takes the window from instance(), fills it with init() and blocks in run(), which returns what
 * answer() put into InputModule's shared state. The line under the report works in one of two
 * ways, settled in the constructor by whether there is an address. A click gives the mail body to
 * the sendFeedbackMail hook in both cases, but without an address the hook also gets a callback
 * that puts its outcome on that line.
 */
#include "ui/wFatalError.h"

#include <QCloseEvent>
#include <QPointer>

#include "core/GlobalsHooks.h"
#include "core/GlobalsState.h"
#include "core/LanguageConstants.h"
#include "core/QuarnPrefs.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/Placement.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/TextArea.h"
#include "receiver/InputModule.h"

using namespace Placement;

namespace {
QPointer<wFatalError> g_fatal;
}

wFatalError* wFatalError::instance() {
    if (!g_fatal)
        g_fatal = new wFatalError(nullptr);
    return g_fatal;
}

wFatalError::wFatalError(QWidget* parent) : Dialog(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(517, 278);
    setDesignSize(this, QSize(517, 278));
    Label1 = new Label(LanguageConstants::kApplicationError(), this);
    Label1->setBold(true);
    Label1->setTextSize(18);
    Label1->setTextColor(QColor(0xD4, 0x00, 0x06));
    Label1->setTextAlign(Label::AlignCenter);
    place(Label1, 21, 11, 476, 32);
    taError = new TextArea(this);
    taError->setReadOnly(true);
    taError->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    place(taError, 20, 53, 477, 132);
    // The line under the report grows downwards when what it says needs more room.
    GroupBox1 = new GroupBox(this);
    place(GroupBox1, 20, 193, 477, 37, LockLeft | LockTop | LockBottom);
    // The hook wins over the stored preference, which is trimmed so that one holding just blanks
    // counts as no address.
    const auto& feedbackAddress = Globals::hooks().feedbackAddress;
    m_address = feedbackAddress ? feedbackAddress()
                                : QuarnPrefs::GetPref(QString("FeedbackMailAddress"), QString()).trimmed();
    const QString program =
        Globals::state().App_Name.isEmpty() ? QStringLiteral("Veltrano") : Globals::state().App_Name;
    lError = new Label(
        m_address.isEmpty()
            ? QStringLiteral("If this error message is reproducible, click here: the report goes to the "
                             "clipboard and into a file, for you to send to whoever gave you %1.")
                  .arg(program)
            : LanguageConstants::kErrorMessageAdding() + m_address,
        GroupBox1);
    lError->setMultiline(true);
    lError->setTextAlign(Label::AlignCenter);
    lError->setTextSize(10);
    lError->setCursor(Qt::PointingHandCursor);
    place(lError, 0, 6, 477, 27, LockLeft | LockTop | LockBottom);
    pbResume = new PushButton(LanguageConstants::kResume(), this);
    pbResume->setDefault(true);
    pbResume->setAutoDefault(true);
    place(pbResume, 20, 244, 140, 20, LockLeft | LockBottom);
    pbQuit = new PushButton(LanguageConstants::kQuit(), this);
    place(pbQuit, 189, 244, 140, 20, LockLeft | LockBottom);
    pbKill = new PushButton("Kill Veltrano", this);
    place(pbKill, 357, 244, 140, 20, LockLeft | LockBottom);
    fitMailLine();

    connect(pbResume, &PushButton::Action, this, [this] { answer("resume"); });
    connect(pbQuit, &PushButton::Action, this, [this] { answer("quit"); });
    connect(pbKill, &PushButton::Action, this, [this] { answer("kill"); });
    connect(lError, &Label::MouseEnter, this, [this] { lError->setUnderline(true); });
    connect(lError, &Label::MouseExit, this, [this] { lError->setUnderline(false); });
    lError->onMouseDown = [this](int, int) {
        const auto& send = Globals::hooks().sendFeedbackMail;
        if (!send)
            return false;
        if (!m_address.isEmpty()) {
            send(mailBody(), {});
            return false;
        }
        // No mail: the report is kept, and this line says where it went.
        showReportKept(QStringLiteral("Preparing the report..."));
        // The hook may call back after the window is gone; the QPointer is null by then and the
        // outcome is dropped. The waiting text is set before the call, since set afterwards it
        // would overwrite an outcome told at once.
        QPointer<wFatalError> self(this);
        send(mailBody(), [self](const QString& told) {
            if (self)
                self->showReportKept(told);
        });
        return false;
    };
}

void wFatalError::showReportKept(const QString& told) {
    lError->setText(told);
    fitMailLine();
}

// With 45 pixels needed and a label 27 high, the window grows from 278 to 296. The group box and
// the label are locked at top and bottom and take up the 18, while the buttons, locked at the
// bottom, move down. A shorter text later does not shrink the window.
void wFatalError::fitMailLine() {
    // A long path needs more lines than the design's two: the window grows to show them all.
    const int needed = lError->heightForWidth(lError->width());
    if (needed > lError->height())
        setFixedSize(width(), height() + needed - lError->height());
}

void wFatalError::init(const QString& report) {
    taError->setText(report);
}

// The report is read back from taError, so init() has to come first.
QString wFatalError::mailBody() const {
    return LanguageConstants::kHowErrorAppears() + QString("\n").repeated(5) +
           "- . - . - .ERROR MESSAGE:- . - . - .\n" + taError->Text() +
           "- . - . - .- . - . - .- . - . - .- . - .- . - . - .- .";
}

// The answer is stored before done() ends the exec() that run() waits in. close() then brings
// closeEvent(), which takes this window out of g_fatal.
void wFatalError::answer(const QString& a) {
    InputModule::state().InputText = a;
    done(QDialog::Accepted);
    close();
}

QString wFatalError::run() {
    // A window closed without a button leaves no old answer behind.
    InputModule::state().InputText.clear();
    setWindowModality(Qt::ApplicationModal);
    exec();
    // QDialog::exec() deletes a window that has WA_DeleteOnClose before it returns, so the answer
    // comes from the shared state and no member may be used here.
    return InputModule::state().InputText;
}

void wFatalError::closeEvent(QCloseEvent* e) {
    // The next use makes a fresh window, even before this one is gone.
    if (g_fatal == this)
        g_fatal = nullptr;
    QDialog::closeEvent(e);
}
