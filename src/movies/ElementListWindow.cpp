#include "movies/ElementListWindow.h"

#include "core/QuarnPrefs.h"
#include "core/BundleResourcesPictures.h"
#include "core/GlobalsDialogs.h"
#include "receiver/GlobalsPrograms.h"
#include "core/GlobalsState.h"
#include "core/LanguageConstants.h"
#include "platform/sys/Keyboard.h"
#include "receiver/VLCShell.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/DeletionHold.h"
#include "platform/ui/Label.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/Placement.h"
#include "platform/ui/ProgressBar.h"
#include "ui/GraphicsModul.h"
#include "ui/PictureButtons.h"
#include "ui/SheetMenus.h"
#include "ui/SmallCanvasControls.h"

#include <QCloseEvent>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

using namespace Placement;

namespace {
constexpr int kPitch = 50;
constexpr int kFooter = 24;
constexpr int kWidth = 330;
} // namespace

ElementListWindow::ElementListWindow(const QString& caption, const QString& boundsKey,
                                     const QString& completeText, QWidget* parent)
    : ResizeableSheetWindow(parent), m_caption(caption), m_boundsKey(boundsKey),
      m_completeText(completeText) {
    setWindowTitle(caption);
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(kWidth, 300);
    setMinimumSize(300, 300);
    setMaximumSize(32000, 32000);
    setDesignSize(this, QSize(kWidth, 300));
    dontDrawWhiteFrame = true;
    DrawDarkerLines = true;

    sbElements = new QScrollBar(Qt::Vertical, this);
    sbElements->setObjectName("sbElements");
    place(sbElements, 314, 0, 16, 276, LockTop | LockRight | LockBottom);
    sbElements->setRange(0, 40);
    sbElements->setSingleStep(1);
    sbElements->setPageStep(20);
    sbElements->hide();
    connect(sbElements, &QScrollBar::valueChanged, this, &ElementListWindow::scrollTo);

    // The visible part of the element canvas; the elements themselves move inside it.
    cvElements = new QWidget(this);
    cvElements->setObjectName("cvElements");
    cvElements->setGeometry(0, 0, kWidth, 300 - kFooter);
    m_content = new QWidget(cvElements);
    m_content->setGeometry(0, 0, kWidth, kPitch);
    setDesignSize(m_content, QSize(kWidth, kPitch));

    updateTimer = new QTimer(this);
    updateTimer->setInterval(1000);
    connect(updateTimer, &QTimer::timeout, this, &ElementListWindow::Update);

    namespace L = LanguageConstants;
    bbClose = new BevelButton(L::kClose(), this);
    bbClose->setObjectName("bbClose");
    place(bbClose, 236, 280, 80, 16, LockRight | LockBottom);
    bbClose->setTextSize(10);
    bbClose->setFocusPolicy(Qt::NoFocus);
    connect(bbClose, &BevelButton::Action, this, &QDialog::close);
    bbCleanup = new BevelButton(L::kCleanUp(), this);
    bbCleanup->setObjectName("bbCleanup");
    place(bbCleanup, 4, 280, 82, 16, LockLeft | LockBottom);
    bbCleanup->setTextSize(10);
    bbCleanup->setFocusPolicy(Qt::NoFocus);
    bbCleanup->setToolTip(QStringLiteral("Remove all finished items.\n( Keyboard Shortcut [C] )"));
    connect(bbCleanup, &BevelButton::Action, this, &ElementListWindow::doCleanUp);

    // File > Close closes the sheet; the sheet blocks the menu bar, so it takes the key itself.
    SheetMenus::bind(this, {QStringLiteral("FileClose")});

    connect(this, &ResizeableSheetWindow::Paint, this, &ElementListWindow::paintBands);
    connect(this, &ResizeableSheetWindow::Resizing, this, &ElementListWindow::init);
    m_elements << makeElement(0);
    placeElement(0);
}

ElementListWindow::~ElementListWindow() {
    if (m_vlc)
        m_vlc->KillStream();
}

ElementListWindow::Element ElementListWindow::makeElement(int index) {
    Element e;
    e.cvIcon = new DoubleClickCanvasQNL(m_content);
    e.cvIcon->setToolTip(QStringLiteral("Movie Icon.\n(double click to watch movie)"));
    e.stHeading = new Label(QStringLiteral("Heading %1").arg(index), m_content);
    e.stHeading->setTextSize(12);
    e.pbProgress = new ProgressBar(m_content);
    e.pbProgress->setMaximum(100);
    e.pbProgress->setTextVisible(false);
    e.stComplete = new Label(m_completeText, m_content);
    e.stComplete->setBold(true);
    e.stComplete->hide();
    e.stFootnote = new Label(QStringLiteral("5MB of 1250 MB   aprox 20 minutes remainung"), m_content);
    e.stFootnote->setTextSize(10);
    e.stFootnote->setTextColor(QColor(145, 145, 145));
    e.cvStopDownload = new PictureButton(m_content);
    e.cvStopDownload->pic = StopDownloadPic();
    e.cvStopDownload->clickedPic = StopDownloadSelectedPic();
    e.cvStopDownload->setToolTip(QStringLiteral("Stop download.\n( [alt] + click: stop all downloads )"));
    e.cvRevealFile = new PictureButton(m_content);
    e.cvRevealFile->pic = magnifierPic();
    e.cvRevealFile->clickedPic = magnifierSelectedPic();
    e.cvRevealFile->setToolTip(QStringLiteral("Reveal movie."));

    // Handlers find their element by the index of the control that raised the event.
    connect(e.cvStopDownload, &PictureButton::Action, this, [this, index] {
        updateTimer->stop();
        stopElement(index, Keyboard::optionKey());
        Update();
        updateTimer->start();
    });
    connect(e.cvRevealFile, &PictureButton::Action, this, [this, index] { revealElement(index); });
    connect(e.cvIcon, &Canvas::DoubleClick, this, [this, index](int, int) { iconDoubleClicked(index); });
    e.cvIcon->onMouseDown = [this, index](int, int) {
        if (Mouse::IsContextualClick())
            iconContextClicked(index);
        return true;
    };
    connect(e.cvIcon, &Canvas::Paint, this, [this, index](Graphics& g) {
        if (index < m_elements.size() && m_elements[index].waiting)
            GraphicsModul::DrawPictureCentered(g, WaitingPic(), false);
    });
    for (QWidget* w : std::initializer_list<QWidget*>{e.cvIcon, e.stHeading, e.pbProgress, e.stComplete,
                                                      e.stFootnote, e.cvStopDownload, e.cvRevealFile})
        w->show();
    e.stComplete->hide();
    return e;
}

void ElementListWindow::placeElement(int index) {
    const int y = kPitch * index;
    Element& e = m_elements[index];
    // The copies' buttons sit right of the progress bar, as the template's do not quite.
    const int stop = index == 0 ? 270 : 39 + 219 + 10;
    const int reveal = index == 0 ? 293 : stop + 17 + 7;
    place(e.stFootnote, 39, 36 + y, 263, 12, LockLeft | LockRight);
    place(e.stHeading, 39, 4 + y, 222, 16, LockLeft | LockRight);
    place(e.cvStopDownload, stop, 18 + y, 17, 17, LockRight);
    place(e.cvRevealFile, reveal, 18 + y, 17, 17, LockRight);
    place(e.pbProgress, 39, 21 + y, 219, 10, LockLeft | LockRight);
    place(e.stComplete, 39, 17 + y, 209, 20, LockLeft | LockRight);
    place(e.cvIcon, 4, 10 + y, 30, 32, LockNone);
}

void ElementListWindow::AddNewProcess() {
    const int index = Count + 1;
    m_elements << makeElement(index);
    placeElement(index);
    ++Count;
    ElementsHeight = kPitch * int(m_elements.size()) + 10;
    m_content->resize(m_content->width(), kPitch * int(m_elements.size()));
    init();
}

void ElementListWindow::init() {
    const int w = width(), h = height();
    if (h - kFooter < ElementsHeight) {
        cvElements->setGeometry(0, 0, w - 17, h - kFooter);
        sbElements->show();
        sbElements->setMaximum(ElementsHeight - h + kFooter);
    } else {
        cvElements->setGeometry(0, 0, w, h - kFooter);
        if (sbElements->isVisible()) {
            sbElements->hide();
            sbElements->setValue(0);
        }
    }
    m_content->resize(cvElements->width(), qMax(kPitch, kPitch * int(m_elements.size())));
    update();
}

void ElementListWindow::scrollTo(int value) {
    LastValue = value;
    m_content->move(0, -value);
    update();
}

void ElementListWindow::showEvent(QShowEvent* e) {
    ResizeableSheetWindow::showEvent(e);
    if (m_opened)
        return;
    m_opened = true;
    cvElements->setVisible(hasItems());
    while (int(m_elements.size()) < sourceCount())
        AddNewProcess();
    ElementsHeight = kPitch * int(m_elements.size()) + 10;
    QuarnPrefs::GetPref(m_boundsKey, this, true, true, true, true);
    init();
    Update();
    updateTimer->start();
    if (sbElements->isVisible())
        sbElements->setValue(QuarnPrefs::GetPref(QStringLiteral("sbElements"), 0));
    init();
}

void ElementListWindow::resizeEvent(QResizeEvent* e) {
    ResizeableSheetWindow::resizeEvent(e);
    if (m_opened)
        init();
}

void ElementListWindow::Update() {
    const int n = sourceCount();
    if (n > 0 && !cvElements->isVisible())
        cvElements->setVisible(true);
    while (int(m_elements.size()) < n)
        AddNewProcess();
    for (int i = 0; i < int(m_elements.size()); ++i) {
        Element& e = m_elements[i];
        const bool shown = i < n;
        for (QWidget* w : std::initializer_list<QWidget*>{e.cvIcon, e.stHeading, e.stFootnote})
            w->setVisible(shown);
        if (!shown) {
            e.pbProgress->hide();
            e.stComplete->hide();
            e.cvStopDownload->hide();
            e.cvRevealFile->hide();
            continue;
        }
        updateElement(i, e);
        e.cvIcon->update();
    }
    update();
}

void ElementListWindow::showEnded(Element& e, const QString& text, const QColor& color, bool fileExists,
                                  bool waiting) {
    e.stComplete->setTextColor(color);
    e.stComplete->setText(text);
    e.pbProgress->hide();
    e.stComplete->show();
    e.cvStopDownload->setVisible(waiting);
    e.cvRevealFile->setVisible(!waiting && fileExists);
}

bool ElementListWindow::ask(const QString& message, Globals::DefaultAnswer answer) {
    if (askYesNo)
        return askYesNo(message);
    return Globals::AskYesNo(message, this, QString(), answer);
}

void ElementListWindow::doCleanUp() {
    if (!hasItems())
        return;
    // A window closed under the question (its owner has had its close) is not cleaned up.
    const StillThere there(this);
    if (!ask(LanguageConstants::kRemoveFinishedItems()) || !there())
        return;
    m_cleanUp = true;
    // The window is gone before its owner opens the next one on the cleaned queue (the owner
    // answers its close with a queued reopen, which finds no window still open).
    deleteLater();
    close();
}

void ElementListWindow::playInVlc(const QString& file, const QStringList& options) {
    if (m_vlc)
        m_vlc->KillStream();
    m_vlc = VLCShell::startPlain(this, file, options);
}

void ElementListWindow::paintBands(Graphics& g) {
    QPainter& p = g.painter();
    const int w = width(), h = height();
    for (int b = 0; b <= qMax(ElementsHeight + kPitch, h + kPitch); b += 2 * kPitch) {
        p.fillRect(0, b - LastValue, w, 2 * kPitch, Qt::white);
        p.fillRect(0, b - LastValue + kPitch, w, 2 * kPitch, QColor(237, 243, 254));
    }
    QLinearGradient footer(0, h - kFooter, 0, h);
    footer.setColorAt(0, QColor(196, 196, 196));
    footer.setColorAt(1, QColor(151, 151, 151));
    p.fillRect(0, h - kFooter, w, kFooter, footer);
    p.setPen(QColor(119, 119, 119));
    p.drawLine(0, h - kFooter, w, h - kFooter);
    QFont f = p.font();
    f.setBold(true);
    p.setFont(f);
    const int x = w / 2 - p.fontMetrics().horizontalAdvance(m_caption) / 2;
    p.setPen(QColor(221, 221, 221));
    p.drawText(x, h - 7, m_caption);
    p.setPen(Qt::black);
    p.drawText(x - 1, h - 8, m_caption);
}

void ElementListWindow::keyPressEvent(QKeyEvent* e) {
    const QString text = e->text().toLower();
    if (e->key() == Qt::Key_Escape || text == QLatin1String("m")) {
        close();
        return;
    }
    if (text == QLatin1String("c")) {
        doCleanUp();
        return;
    }
    ResizeableSheetWindow::keyPressEvent(e);
}

void ElementListWindow::wheelEvent(QWheelEvent* e) {
    if (sbElements->isVisible())
        sbElements->setValue(sbElements->value() - e->angleDelta().y() / 12);
    e->accept();
}

void ElementListWindow::closeEvent(QCloseEvent* e) {
    updateTimer->stop();
    if (m_vlc)
        m_vlc->KillStream();
    if (sbElements->isVisible())
        QuarnPrefs::SetPref(QStringLiteral("sbElements"), sbElements->value());
    QuarnPrefs::SetPref(m_boundsKey, this);
    closed();
    ResizeableSheetWindow::closeEvent(e);
}

QPixmap ElementListWindow::fileIcon(const QString& path) {
    if (path.isEmpty() || !QFileInfo::exists(path))
        return {};
    return QFileIconProvider().icon(QFileInfo(path)).pixmap(32, 32);
}
