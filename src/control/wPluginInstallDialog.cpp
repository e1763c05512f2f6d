#include "control/wPluginInstallDialog.h"

#include "control/PackageJob.h"
#include "control/PluginLists.h"
#include "control/SingleSheet.h"
#include "core/LanguageConstants.h"
#include "platform/ui/Label.h"
#include "platform/ui/Listbox.h"
#include "platform/ui/Placement.h"
#include "platform/ui/PushButton.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QToolButton>

namespace {
QPointer<wPluginInstallDialog>& g_installDialog() {
    static QPointer<wPluginInstallDialog> d;
    return d;
}

const QStringList& optionDescription(bool remove) {
    static const QStringList install = {"Overwrite files from other package(s)",
                                        "Install/remove despite failed dependencies",
                                        "Overwrite preexisting config files", "Reinstall package(s)",
                                        "Allow opkg to downgrade packages"};
    static const QStringList removal = {"Install/remove despite failed dependencies",
                                        "Remove package even if prerm script fails",
                                        "Remove package and all dependencies"};
    return remove ? removal : install;
}
} // namespace

std::function<void(const QString&, const QString&, const wPluginInstallDialog::Answer&)>&
wPluginInstallDialog::answerHook() {
    static std::function<void(const QString&, const QString&, const Answer&)> hook;
    return hook;
}

wPluginInstallDialog* wPluginInstallDialog::current() {
    return g_installDialog();
}

wPluginInstallDialog* wPluginInstallDialog::ask(const QString& question, QWidget* parent, const QString& mode,
                                                Answer answer) {
    if (answerHook()) {
        answerHook()(question, mode, answer);
        return nullptr;
    }
    auto* d = new wPluginInstallDialog(question, mode, parent);
    d->m_answer = std::move(answer);
    return SingleSheet::show(g_installDialog(), d, parent);
}

wPluginInstallDialog::wPluginInstallDialog(const QString& question, const QString& mode, QWidget* parent)
    : ResizeableSheetWindow(parent) {
    using namespace Placement;
    namespace LC = LanguageConstants;
    setObjectName(QStringLiteral("wPluginInstallDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    Resizeable = false;
    setDesignSize(this, QSize(600, 279));
    resize(600, 279);
    setFixedWidth(600);
    const bool remove = mode.compare(QStringLiteral("remove"), Qt::CaseInsensitive) == 0;
    pbYes = new PushButton(LC::kAnswerYes(), this);
    place(pbYes, 467, 99, 113, 20, LockLeft | LockTop);
    pbNo = new PushButton(LC::kAnswerNO(), this);
    place(pbNo, 342, 99, 113, 20, LockLeft | LockTop);
    pbNo->setCancel(true);
    // A removal is not undone by a stray Return: there No is the default, and has the focus.
    PushButton* byDefault = remove ? pbNo : pbYes;
    byDefault->setDefault(true);
    byDefault->setFocus();
    Label1 = new Label(question, this);
    place(Label1, 119, 20, 461, 73, LockLeft | LockTop);
    Label1->setBold(true);
    Label1->setWordWrap(true);
    DisclosureTriangle1 = new QToolButton(this);
    place(DisclosureTriangle1, 20, 112, 18, 18, LockLeft | LockTop);
    DisclosureTriangle1->setCheckable(true);
    DisclosureTriangle1->setAutoRaise(true);
    DisclosureTriangle1->setArrowType(Qt::RightArrow);
    lOptions = new Label(LC::kOptions(), this);
    place(lOptions, 37, 112, 132, 20, LockLeft | LockTop);
    // The word belongs to the triangle: a click on it toggles, pointing at either underlines it.
    lOptions->onMouseDown = [this](int, int) {
        DisclosureTriangle1->toggle();
        return true;
    };
    connect(lOptions, &Label::MouseEnter, this, [this] { lOptions->setUnderline(true); });
    connect(lOptions, &Label::MouseExit, this, [this] { lOptions->setUnderline(false); });
    DisclosureTriangle1->installEventFilter(this);
    lbOptions = new Listbox(this);
    lbOptions->setObjectName(QStringLiteral("lbOptions"));
    place(lbOptions, 16, 155, 569, 111, LockLeft | LockTop);
    lbOptions->setColumnCount(2);
    PluginLists::greyBands(lbOptions);
    lbOptions->setColumnWidths(remove ? QStringLiteral("50%") : QStringLiteral("40%"));
    const QStringList options = remove ? PackageJob::removeOptions() : PackageJob::installOptions();
    for (int i = 0; i < options.size(); ++i) {
        lbOptions->AddRow(QStringList{options.at(i), optionDescription(remove).value(i)});
        lbOptions->setCellType(i, 0, Listbox::TypeCheckbox);
    }
    connect(pbYes, &PushButton::Action, this, &wPluginInstallDialog::pbYes_Action);
    connect(pbNo, &PushButton::Action, this, &wPluginInstallDialog::pbNo_Action);
    connect(DisclosureTriangle1, &QToolButton::toggled, this, &wPluginInstallDialog::setExpanded);
    setExpanded(false);
}

void wPluginInstallDialog::setExpanded(bool on) {
    DisclosureTriangle1->setArrowType(on ? Qt::DownArrow : Qt::RightArrow);
    lbOptions->setVisible(on);
    setFixedHeight(on ? 279 : 139);
}

QString wPluginInstallDialog::getOptions() const {
    QString out;
    for (int r = 0; r < lbOptions->ListCount(); ++r)
        if (lbOptions->CellCheck(r, 0))
            out += QLatin1Char(' ') + lbOptions->Cell(r, 0);
    return out;
}

void wPluginInstallDialog::setOptionChecked(const QString& option, bool on) {
    for (int r = 0; r < lbOptions->ListCount(); ++r)
        if (lbOptions->Cell(r, 0) == option)
            lbOptions->setCellCheck(r, 0, on);
}

void wPluginInstallDialog::pbYes_Action() {
    Answer answer = std::move(m_answer);
    m_answer = nullptr;
    const QString options = getOptions();
    close();
    if (answer)
        answer(true, options);
}

void wPluginInstallDialog::pbNo_Action() {
    close();
}

void wPluginInstallDialog::closeEvent(QCloseEvent* e) {
    if (m_answer) {
        Answer answer = std::move(m_answer);
        m_answer = nullptr;
        answer(false, QString());
    }
    ResizeableSheetWindow::closeEvent(e);
}

void wPluginInstallDialog::keyPressEvent(QKeyEvent* e) {
    // The buttons' letters are those after the "&" of their (translated) captions.
    const auto isKey = [e](QChar c) {
        return !c.isNull() && e->text().compare(QString(c), Qt::CaseInsensitive) == 0;
    };
    const auto letter = [](const QString& caption) { return caption.size() > 1 ? caption.at(1) : QChar(); };
    if (isKey(letter(pbNo->Caption()))) {
        pbNo_Action();
        return;
    }
    if (isKey(letter(pbYes->Caption()))) {
        pbYes_Action();
        return;
    }
    if (isKey(QLatin1Char('O'))) {
        DisclosureTriangle1->toggle();
        return;
    }
    ResizeableSheetWindow::keyPressEvent(e);
}

bool wPluginInstallDialog::eventFilter(QObject* watched, QEvent* e) {
    if (watched == DisclosureTriangle1 && (e->type() == QEvent::Enter || e->type() == QEvent::Leave))
        lOptions->setUnderline(e->type() == QEvent::Enter);
    return ResizeableSheetWindow::eventFilter(watched, e);
}

void wPluginInstallDialog::paintEvent(QPaintEvent* e) {
    ResizeableSheetWindow::paintEvent(e);
    // The program's icon beside the question.
    const QIcon icon = QApplication::windowIcon();
    if (!icon.isNull()) {
        QPainter p(this);
        p.drawPixmap(20, 20, icon.pixmap(64, 64));
    }
}
