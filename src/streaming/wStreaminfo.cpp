/*
 * Shows the output of VLC in a sheet: that of a given run, headed by its process id, or the last
 * stored error log when there is no run. showFor closes the sheet opened before, builds a new one,
 * fills it and returns while it is open. The text is a copy made by ReadText, so it changes only
 * when the user asks for a refresh.
 */
#include "streaming/wStreaminfo.h"

#include "core/GlobalsState.h"
#include "core/LanguageConstants.h"
#include "platform/ui/MenuCommands.h"
#include "platform/ui/Placement.h"
#include "platform/ui/PushButton.h"
#include "receiver/VLCShell.h"
#include "ui/CaptionButtons.h"
#include "ui/EditFieldQNL.h"

#include <QFontDatabase>
#include <QPointer>

namespace {
// A closed sheet may be deleted somewhat later than its successor is built. As the constructor has
// pointed this at the new sheet by then, deleting the old one does not clear it.
QPointer<wStreaminfo> g_streamInfo;
} // namespace

wStreaminfo* wStreaminfo::showFor(const std::shared_ptr<VLCShell>& shell, QWidget* parent) {
    if (g_streamInfo)
        g_streamInfo->close();
    auto* w = new wStreaminfo(parent ? parent->window() : nullptr);
    w->setAttribute(Qt::WA_DeleteOnClose);
    if (shell) {
        w->Init(shell);
    } else {
        // There is no run to read again, so the refresh button is hidden.
        w->DebugField->setPlainText(Globals::state().LastVLCErrorLog);
        w->pbUpdate->setVisible(false);
    }
    // Unlike exec, open returns at once. The caller gets a sheet that deletes itself on closing,
    // so the pointer is good only until then.
    w->open();
    return w;
}

wStreaminfo* wStreaminfo::openInstance() {
    return g_streamInfo.data();
}

wStreaminfo::wStreaminfo(QWidget* parent) : ResizeableSheetWindow(parent) {
    using namespace Placement;
    g_streamInfo = this;
    setObjectName(QStringLiteral("wStreaminfo"));
    setWindowTitle(QStringLiteral("VLC Output"));
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    resize(411, 270);
    setMinimumSize(411, 270);
    setMaximumSize(32000, 32000);
    setDesignSize(this, QSize(411, 270));

    PushButton1 = new CloseButtonClass(this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setCaption(LanguageConstants::kClose());
    PushButton1->setDefault(true);
    PushButton1->setCancel(true);
    place(PushButton1, 260, 233, 120, 20, Locks(LockRight | LockBottom));
    DebugField = new EditFieldQNL(this);
    DebugField->setObjectName(QStringLiteral("DebugField"));
    // VLC's output lines up in columns: the system's fixed-width font.
    DebugField->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    place(DebugField, 20, 14, 371, 207, Locks(LockLeft | LockTop | LockRight | LockBottom));
    pbUpdate = new PushButton(LanguageConstants::kRefresh(), this);
    pbUpdate->setObjectName(QStringLiteral("pbUpdate"));
    place(pbUpdate, 20, 233, 129, 20, Locks(LockLeft | LockBottom));
    setTabOrder(PushButton1, DebugField);
    setTabOrder(DebugField, pbUpdate);

    connect(PushButton1, &PushButton::Action, this, &QDialog::close);
    connect(pbUpdate, &PushButton::Action, this, &wStreaminfo::ReadText);
    // The sheet blocks the menu bar: the text field's size keys work from here.
}

wStreaminfo::~wStreaminfo() = default;

// Sharing ownership keeps the run's log readable for as long as the sheet exists, even if its
// other owners let go of it.
void wStreaminfo::Init(const std::shared_ptr<VLCShell>& shell) {
    myVLCStreamShell = shell;
    ReadText();
}

// Replaces the whole text, so repeated refreshes do not pile up. For process 4711 the first line
// reads "PID: 4711" and the log follows below. Without a run the text already shown is left alone.
void wStreaminfo::ReadText() {
    if (!myVLCStreamShell)
        return;
    // The run has taken in what VLC wrote so far through its own output events.
    DebugField->setPlainText(QStringLiteral("PID: ") + QString::number(myVLCStreamShell->PID()) + QLatin1Char('\n') +
                             myVLCStreamShell->ErrorLog);
}
