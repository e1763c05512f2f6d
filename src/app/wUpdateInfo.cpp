#include "app/wUpdateInfo.h"

#include "app/cAutoUpdate.h"
#include "core/LanguageConstants.h"
#include "platform/ui/Placement.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStringDecoder>
#include <QInputMethodEvent>
#include <QTextBrowser>
#include <QUrl>

using namespace Placement;

namespace {
// The history only shows: what an input method commits does not go into it (Qt's read-only text
// browser takes it in).
class HistoryView : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;

    // Nor does a composition start in it, to go on in the next field.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override {
        return query == Qt::ImEnabled ? QVariant(false) : QTextBrowser::inputMethodQuery(query);
    }

protected:
    void inputMethodEvent(QInputMethodEvent* e) override { e->ignore(); }
};
} // namespace

wUpdateInfo::wUpdateInfo(QWidget* parent) : Dialog(parent) {
    setWindowTitle(QStringLiteral("New Version"));
    setObjectName("wUpdateInfo");
    // A sheet: modal within its window. The base that draws a resize grip is the custom
    // controls' resizable sheet; without a grip it is a plain resizable dialog.
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    resize(666, 498);
    setMinimumSize(520, 394);
    setMaximumSize(32000, 32000);
    setDesignSize(this, QSize(666, 498));

    stInfo = new QLabel(LanguageConstants::kNewVersionAvailable(), this);
    stInfo->setObjectName("stInfo");
    stInfo->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    QFont bold = stInfo->font();
    bold.setBold(true);
    stInfo->setFont(bold);
    place(stInfo, 20, 6, 626, 20, LockLeft | LockTop | LockRight);

    stUpdateVersion = new QLabel(this);
    stUpdateVersion->setObjectName("stUpdateVersion");
    stUpdateVersion->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    QFont big = bold;
    big.setPointSize(16);
    stUpdateVersion->setFont(big);
    place(stUpdateVersion, 20, 35, 626, 20, LockLeft | LockTop | LockRight);

    HTMLViewer1 = new HistoryView(this);
    HTMLViewer1->setObjectName("HTMLViewer1");
    // The page only shows; links do not navigate inside it or open anything.
    HTMLViewer1->setOpenLinks(false);
    HTMLViewer1->setOpenExternalLinks(false);
    place(HTMLViewer1, 20, 67, 626, 381, LockLeft | LockTop | LockRight | LockBottom);

    pBCancel = new QPushButton(LanguageConstants::kCancel(), this);
    pBCancel->setObjectName("pBCancel");
    pBCancel->setAutoDefault(false);
    place(pBCancel, 366, 466, 112, 20, LockRight | LockBottom);

    pbUpdate = new QPushButton(LanguageConstants::kDownload(), this);
    pbUpdate->setObjectName("pbUpdate");
    pbUpdate->setDefault(true);
    place(pbUpdate, 514, 466, 132, 20, LockRight | LockBottom);

    connect(pbUpdate, &QPushButton::clicked, this, &wUpdateInfo::pbUpdate_Action);
    connect(pBCancel, &QPushButton::clicked, this, &wUpdateInfo::pBCancel_Action);
}

void wUpdateInfo::init(const QString& historyFile, const QString& version) {
    stUpdateVersion->setText(QStringLiteral("Veltrano ") + version);
    if (historyFile.isEmpty())
        return;
    QFile f(historyFile);
    if (!f.open(QIODevice::ReadOnly))
        return;
    // Relative pictures of the page are looked up beside the file.
    HTMLViewer1->document()->setBaseUrl(QUrl::fromLocalFile(historyFile));
    const QByteArray page = f.readAll();
    QStringDecoder decode(QStringConverter::encodingForHtml(page).value_or(QStringConverter::Utf8));
    HTMLViewer1->setHtml(decode(page));
}

void wUpdateInfo::pbUpdate_Action() {
    mAutoUpdate::state().PressedButton = 1;
    accept();
}

void wUpdateInfo::pBCancel_Action() {
    mAutoUpdate::state().PressedButton = 0;
    QDialog::reject();
}

void wUpdateInfo::reject() {
    pBCancel_Action();
}
