// The two internet-stream entries of the Special menu (the Debug module's window part).
#include <QClipboard>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>

#include "core/GlobalsHooks.h"
#include "core/LanguageConstants.h"
#include "receiver/Debug.h"
#include "tools/DebugQuickStream.h"
#include "receiver/ReceiverQueue.h"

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
    QInputDialog dialog(main);
    dialog.setWindowModality(main ? Qt::WindowModal : Qt::ApplicationModal);
    dialog.setWindowTitle(LanguageConstants::kPlayInternetMovie() + ":");
    dialog.setLabelText(LanguageConstants::kMovie() + " URL:");
    dialog.setTextValue(preset);
    dialog.resize(600, dialog.height());
    if (auto* field = dialog.findChild<QLineEdit*>()) {
        if (preset == clip)
            field->selectAll();
        else
            field->setCursorPosition(int(preset.size()));
    }
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString url = dialog.textValue();
    if (!url.isEmpty())
        playLater(url);
}

void QuickStreamClipboard() {
    playLater(QGuiApplication::clipboard()->text());
}

} // namespace Debug
