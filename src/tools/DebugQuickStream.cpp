// The two internet-stream entries of the Special menu (the Debug module's window part).
#include <QClipboard>
#include <QGuiApplication>

#include <memory>

#include "core/GlobalsHooks.h"
#include "core/LanguageConstants.h"
#include "platform/ui/TextField.h"
#include "receiver/Debug.h"
#include "receiver/InputModule.h"
#include "receiver/ReceiverQueue.h"
#include "tools/DebugQuickStream.h"
#include "ui/InputWindow.h"

namespace Debug {

namespace {

void playLater(const QString& url) {
    // The receiver's answer may take seconds: the request runs on the receiver work queue.
    ReceiverQueue::post(QCoreApplication::instance(), [url] { doQuickStream(url); });
}

} // namespace

QString QuickStreamDefault(const QString& clipboard) {
    return clipboard.left(7).compare(QStringLiteral("http://"), Qt::CaseInsensitive) == 0
               ? clipboard
               : QStringLiteral("http://");
}

void QuickStream() {
    const QString clip = QGuiApplication::clipboard()->text();
    const QString preset = QuickStreamDefault(clip);
    QWidget* main = Globals::mainWindowIfAny();
    InputWindow* w = InputWindow::instance(main);
    w->init(LanguageConstants::kPlayInternetMovie() + ":", LanguageConstants::kMovie() + " URL:", preset,
            600);
    // A bare "http://" is to be typed on; an address from the clipboard to be kept or replaced.
    // Getting the focus selects the whole field again: the cursor goes to the end after it.
    if (preset != clip) {
        TextField* field = w->efInputField;
        const int end = int(preset.size());
        field->setCursorPosition(end);
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = QObject::connect(field, &TextField::GotFocus, field, [field, end, once] {
            QObject::disconnect(*once);
            field->setCursorPosition(end);
        });
    }
    w->showModalWithin(main);
    const QString url = InputModule::state().InputText;
    if (!url.isEmpty())
        playLater(url);
}

void QuickStreamClipboard() {
    playLater(QGuiApplication::clipboard()->text());
}

} // namespace Debug
