#include "iptv/wIPtvImportExport.h"

#include <QClipboard>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPointer>

#include "core/BundleResourcesTexts.h"
#include "core/GlobalsState.h"
#include "core/LanguageConstants.h"
#include "core/QuarnPrefs.h"
#include "iptv/IPTVClipboardClass.h"
#include "iptv/IptvChannelList.h"
#include "iptv/IptvHtml.h"
#include "iptv/wIptvEdit.h"
#include "platform/sys/Charset.h"
#include "platform/sys/Desktop.h"
#include "platform/sys/Keyboard.h"
#include "platform/sys/PathBytes.h"
#include "platform/ui/Beep.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/DragItem.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Popup.h"
#include "platform/ui/TabPanel.h"
#include "ui/CaptionButtons.h"
#include "ui/EditFieldQNL.h"
#include "ui/SheetMenus.h"
#include "ui/ToolSheet.h"
#include "ui/wEditFieldOnly.h"

namespace {

QPointer<wIPtvImportExport> g_iptvWindow;

GroupBox* iptvGroup(QWidget* parent, const QString& caption, const QRect& paneRect) {
    auto* g = new GroupBox(caption, parent);
    Placement::placeInPane(g, paneRect);
    QFont f = g->font();
    f.setBold(true);
    f.setPointSizeF(10);
    g->setFont(f);
    return g;
}

BevelButton* iptvButton(QWidget* parent, const QString& caption, const QRect& paneRect) {
    auto* b = new BevelButton(caption, parent);
    Placement::placeInPane(b, paneRect);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

Label* iptvLabel(QWidget* parent, const QString& text, const QRect& paneRect, double size, const QColor& color) {
    auto* l = new Label(text, parent);
    Placement::placeInPane(l, paneRect);
    if (size > 0)
        l->setTextSize(size);
    l->setTextColor(color);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

// Labels that open something: underlined while pointed at.
void clickable(Label* l, std::function<void()> action) {
    l->setCursor(Qt::PointingHandCursor);
    QObject::connect(l, &Label::MouseEnter, l, [l] { l->setUnderline(true); });
    QObject::connect(l, &Label::MouseExit, l, [l] { l->setUnderline(false); });
    l->onMouseDown = [action](int, int) {
        action();
        return true;
    };
}

void showText(const QString& text, const QString& title, bool editable) {
    auto* w = new wEditFieldOnly;
    w->AddText(text, title);
    w->EditField1->setReadOnly(!editable);
    w->show();
}

} // namespace

std::function<QString(QWidget*)>& wIPtvImportExport::chooseOpenFile() {
    static std::function<QString(QWidget*)> f = [](QWidget* parent) {
        return FileDialogs::getOpenFileName(parent);
    };
    return f;
}

std::function<QString(QWidget*, const QString&)>& wIPtvImportExport::chooseSaveFile() {
    static std::function<QString(QWidget*, const QString&)> f = [](QWidget* parent, const QString& name) {
        return FileDialogs::getSaveFileName(parent, QString(), name);
    };
    return f;
}

std::function<bool()>& wIPtvImportExport::optionKey() {
    static std::function<bool()> f = [] { return Keyboard::optionKey(); };
    return f;
}

std::function<void(const QString&)>& wIPtvImportExport::openFile() {
    static std::function<void(const QString&)> f = [](const QString& path) {
        Desktop::openUrl(QUrl::fromLocalFile(path));
    };
    return f;
}

wIPtvImportExport* wIPtvImportExport::instance(IptvChannelList* list, QWidget* parent) {
    if (!g_iptvWindow) {
        g_iptvWindow = new wIPtvImportExport(list, parent);
        Globals::state().wIPTvIsOpen = true;
        g_iptvWindow->init();
    }
    return g_iptvWindow;
}

bool wIPtvImportExport::isOpen() {
    return !g_iptvWindow.isNull();
}

void wIPtvImportExport::refreshIfOpen() {
    if (g_iptvWindow)
        g_iptvWindow->init();
}

wIPtvImportExport::wIPtvImportExport(IptvChannelList* list, QWidget* parent)
    : Dialog(parent, parent ? Qt::Sheet : Qt::Dialog), myListbox(list) {
    prepareToolSheet(this, "wIPtvImportExport", parent);
    setWindowTitle(QStringLiteral("IPTV Import and Export"));
    setAcceptDrops(true);
    resize(402, 284);
    setMinimumSize(402, 284);
    Placement::setDesignSize(this, QSize(402, 284));
    Placement::setPaneOrigin(this, QPoint(0, 0));
    const QColor grey(0x57, 0x57, 0x57);

    Label3 = iptvLabel(this, QStringLiteral("IP-TV"), {147, 3, 109, 30}, 20, QColor(0x6F, 0x6F, 0x6F));
    Label3->setBold(true);
    Label3->setItalic(true);
    Label3->setTextAlign(Label::AlignCenter);
    PagePanel1 = new PagePanel(this);
    Placement::placeInPane(PagePanel1, 0, 31, 402, 253);
    QWidget* page0 = PagePanel1->Append();
    QWidget* page1 = PagePanel1->Append();
    for (QWidget* page : {page0, page1}) {
        Placement::setDesignSize(page, QSize(402, 253));
        Placement::setPaneOrigin(page, QPoint(0, 31));
    }

    pbClose = new CloseButtonClass(page0);
    Placement::placeInPane(pbClose, 271, 244, 114, 20);
    connect(pbClose, &PushButton::Action, this, &QDialog::close);
    gbChannelImport = iptvGroup(page0, LanguageConstants::kChannelImport(), {18, 36, 177, 148});
    lChannelInputInfo = iptvLabel(gbChannelImport, QString(), {26, 87, 161, 46}, 10, grey);
    lChannelInputInfo->setMultiline(true);
    clickable(lChannelInputInfo, [this] {
        // The clipboard's text, editable: closing the window puts it back on the clipboard.
        showText(myIPTVClass ? myIPTVClass->Content : QString(), LanguageConstants::kClipboard(), true);
    });
    bbClipboardImport = iptvButton(gbChannelImport, LanguageConstants::kClipboard(), {26, 59, 161, 22});
    connect(bbClipboardImport, &BevelButton::Action, this, &wIPtvImportExport::bbClipboardImport_Action);
    bbFileImport = iptvButton(gbChannelImport, LanguageConstants::kFile() + QStringLiteral("..."), {26, 155, 161, 22});
    connect(bbFileImport, &BevelButton::Action, this, &wIPtvImportExport::bbFileImport_Action);
    lClipboardErrors = iptvLabel(gbChannelImport, QString(), {26, 135, 161, 20}, 10, grey);
    clickable(lClipboardErrors, [this] {
        if (myIPTVClass)
            myIPTVClass->ShowErrorLog();
    });
    GroupBox3 = iptvGroup(page0, LanguageConstants::kCreate(), {18, 192, 177, 53});
    bbManuallyImport = iptvButton(GroupBox3, LanguageConstants::kManually(), {26, 214, 161, 22});
    connect(bbManuallyImport, &BevelButton::Action, this, &wIPtvImportExport::bbManuallyImport_Action);
    gbExport = iptvGroup(page0, LanguageConstants::kExport(), {207, 36, 178, 128});
    bbClipboardExport = iptvButton(gbExport, LanguageConstants::kClipboard(), {218, 96, 157, 22});
    connect(bbClipboardExport, &BevelButton::Action, this, &wIPtvImportExport::bbClipboardExport_Action);
    bbFileImport1 = iptvButton(gbExport, LanguageConstants::kFile() + QStringLiteral("..."), {218, 130, 157, 22});
    connect(bbFileImport1, &BevelButton::Action, this, [this] { bbFileImport1_Action(); });
    bbFormat = iptvButton(gbExport, QuarnPrefs::GetPref(QStringLiteral("IPTV_Format"), QStringLiteral("enigma")),
                          {276, 59, 99, 18});
    bbFormat->setTextSize(12);
    bbFormat->onMouseDown = [this](int, int) {
        bbFormat_MouseDown();
        return true;
    };
    m_formatLabel = iptvLabel(gbExport, LanguageConstants::kServiceFormat(), {215, 58, 56, 20}, 10, Qt::black);
    m_formatLabel->setBold(true);
    m_formatLabel->setTextAlign(Label::AlignRight);
    clickable(m_formatLabel, [this] {
        showText(myExportIPTVClass ? myExportIPTVClass->ChannelText : QString(), QString(), false);
    });
    lNoChannelSelected = iptvLabel(page0, LanguageConstants::kNoChannelSelected(), {207, 164, 178, 20}, 10,
                                   QColor(0xCC, 0x00, 0x0E));
    lNoChannelSelected->setBold(true);
    lNoChannelSelected->setTextAlign(Label::AlignCenter);
    lNoChannelSelected->hide();

    gbFileInfo = iptvGroup(page1, LanguageConstants::kChannels(), {17, 37, 368, 149});
    lFileImportInfo = iptvLabel(gbFileInfo, QString(), {35, 71, 332, 64}, 0, Qt::black);
    lFileImportInfo->setMultiline(true);
    clickable(lFileImportInfo, [this] {
        showText(myFileIPTVClass ? myFileIPTVClass->Content : QString(), QFileInfo(myImportFile).fileName(), false);
    });
    lFileImportErrors = iptvLabel(gbFileInfo, QString(), {35, 147, 100, 20}, 0, Qt::black);
    clickable(lFileImportErrors, [this] {
        if (myFileIPTVClass)
            myFileIPTVClass->ShowErrorLog();
    });
    pbImportIptvFile = new PushButton(LanguageConstants::kImport(), page1);
    Placement::placeInPane(pbImportIptvFile, 271, 244, 114, 20);
    connect(pbImportIptvFile, &PushButton::Action, this, &wIPtvImportExport::pbImportIptvFile_Action);
    pbCancel = new CancelButtonClass(page1);
    Placement::placeInPane(pbCancel, 145, 244, 114, 20);
    connect(pbCancel, &PushButton::Action, this, &wIPtvImportExport::pbCancel_Action);

    plainText({bbClipboardImport, bbFileImport, bbManuallyImport, bbClipboardExport, bbFileImport1, pbImportIptvFile,
               pbCancel});
    for (Label* l : {lChannelInputInfo, lClipboardErrors, lFileImportInfo, lFileImportErrors})
        l->setBold(false);
    bbFormat->setBold(false);
    // Return and Escape act on the shown page's buttons.
    const auto roles = [this] {
        const bool first = PagePanel1->Value() == 0;
        pbClose->setDefault(first);
        pbClose->setCancel(first);
        pbImportIptvFile->setDefault(!first);
        pbCancel->setCancel(!first);
    };
    connect(PagePanel1, &QStackedWidget::currentChanged, this, roles);
    roles();
    PagePanel1->setValue(0);

    // The sheet blocks the main window's menu bar: File > Close and its key act here.
    SheetMenus::bind(this, {QStringLiteral("FileClose")});
}

QString wIPtvImportExport::format() const {
    return bbFormat->Caption();
}

void wIPtvImportExport::setFormat(const QString& format) {
    bbFormat->setCaption(format);
}

QString wIPtvImportExport::countsText(const IPTVClipboardClass& r) {
    return LanguageConstants::kChannels() + QLatin1Char(' ') + QString::number(r.ValidService) + QLatin1Char('\n') +
           QStringLiteral("Valid Channels: ") + QString::number(r.ServiceCount()) + QLatin1Char('\n') +
           QStringLiteral("Existing removed: ") + QString::number(r.ExistingServices);
}

QString wIPtvImportExport::errorsText(const IPTVClipboardClass& r) {
    return LanguageConstants::kErrors() + QStringLiteral(": ") + QString::number(r.ErrorCount());
}

void wIPtvImportExport::init() {
    myIPTVClass = std::make_shared<IPTVClipboardClass>(QStringLiteral("GET"), myListbox, QString());
    show();
    raise();
    myExportIPTVClass = std::make_shared<IPTVClipboardClass>(QStringLiteral("PUT"), myListbox, format());
    if (format().compare(QLatin1String("html"), Qt::CaseInsensitive) == 0)
        myExportIPTVClass->ChannelText = getHtmlText();
    bbClipboardImport->setEnabled(myIPTVClass->ServiceCount() > 0);
    lChannelInputInfo->setText(countsText(*myIPTVClass));
    // A clipboard that holds no list is nothing the user did wrong: no error count for it.
    lClipboardErrors->setText(myIPTVClass->FormatType.isEmpty() ? QString() : errorsText(*myIPTVClass));
    // Only rows the format can write count; a satellite channel has no address to export.
    int selected = 0;
    int n = 0;
    if (myListbox)
        for (int i = 0; i < myListbox->rowCount(); ++i)
            if (myListbox->isSelected(i)) {
                ++selected;
                n += IPTVClipboardClass::isExported(myListbox->reference(i), format()) ? 1 : 0;
            }
    const QString word = n == 1 ? LanguageConstants::kChannel() : LanguageConstants::kChannels().remove(QLatin1Char(':'));
    gbExport->setTitle(LanguageConstants::kExport().remove(QLatin1Char('.')) + QStringLiteral(": ") +
                       QString::number(n) + QLatin1Char(' ') + word);
    gbExport->setEnabled(n > 0);
    lNoChannelSelected->setText(selected == 0 ? LanguageConstants::kNoChannelSelected()
                                              : LanguageConstants::kNoIptvChannelSelected());
    lNoChannelSelected->setVisible(n == 0);
}

QString wIPtvImportExport::getHtmlText() const {
    if (!myListbox)
        return QString();
    return IptvHtml::page(IPTV_HTML(), *myListbox);
}

bool wIPtvImportExport::DoOpenFile(const QString& path) {
    QFile file;
    if (PathBytes::isDir(path) || !PathBytes::openForReading(file, path)) {
        Beep::beep();
        return false;
    }
    myImportFile = path;
    const QByteArray bytes = file.readAll();
    file.close();
    myFileIPTVClass = std::make_shared<IPTVClipboardClass>(QString(), myListbox, QString());
    myFileIPTVClass->Content = QString::fromUtf8(bytes);
    myFileIPTVClass->initGet();
    lFileImportInfo->setText(countsText(*myFileIPTVClass));
    lFileImportErrors->setText(errorsText(*myFileIPTVClass));
    gbFileInfo->setTitle(LanguageConstants::kChannels() + QStringLiteral(" '") + QFileInfo(path).fileName() +
                         QLatin1Char('\''));
    PagePanel1->setValue(1);
    return true;
}

void wIPtvImportExport::importReading(const std::shared_ptr<IPTVClipboardClass>& reading) {
    if (reading && myListbox)
        reading->AddToListbox(myListbox);
    if (myListbox)
        myListbox->storeAndMarkChanged();
    close();
}

void wIPtvImportExport::bbClipboardImport_Action() {
    importReading(myIPTVClass);
}

void wIPtvImportExport::pbImportIptvFile_Action() {
    importReading(myFileIPTVClass);
}

void wIPtvImportExport::bbFileImport_Action() {
    const QString path = chooseOpenFile()(this);
    if (!path.isEmpty())
        DoOpenFile(path);
}

void wIPtvImportExport::bbManuallyImport_Action() {
    wIptvEdit* editor = wIptvEdit::instance(this);
    editor->list = myListbox;
    editor->init(QString(), true);
    QPointer<wIPtvImportExport> self(this);
    connect(editor, &QObject::destroyed, this, [self] {
        if (self)
            self->close();
    });
    editor->show();
}

void wIPtvImportExport::bbClipboardExport_Action() {
    if (myExportIPTVClass)
        QGuiApplication::clipboard()->setText(myExportIPTVClass->ChannelText);
    close();
}

QString wIPtvImportExport::suggestedFileName(const QString& format, const QString& bouquet) {
    if (format.compare(QLatin1String("enigma"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("userbouquet.") + bouquet + QStringLiteral(".tv");
    if (format.compare(QLatin1String("m3u"), Qt::CaseInsensitive) == 0)
        return bouquet + QStringLiteral(".m3u");
    if (format.compare(QLatin1String("html"), Qt::CaseInsensitive) == 0)
        return bouquet + QStringLiteral(".html");
    return QString();
}

bool wIPtvImportExport::bbFileImport1_Action() {
    const QString bouquet = myListbox ? myListbox->bouquetName() : QString();
    // The bouquet's name suggests the file name; a "/" in it would name a folder.
    QString safe = bouquet;
    safe.replace(QLatin1Char('/'), QLatin1Char('-'));
    const QString path = chooseSaveFile()(this, suggestedFileName(format(), safe));
    if (path.isEmpty())
        return true;
    const QString text = myExportIPTVClass ? myExportIPTVClass->ChannelText : QString();
    const bool html = format().compare(QLatin1String("html"), Qt::CaseInsensitive) == 0;
    // A bouquet file keeps a name's bytes as the receiver's own files hold them; a playlist and
    // a page are read, so a byte kept from a name in Latin-1 is that letter there. The file's
    // own name is the bouquet's, in its own bytes where Qt cannot spell them.
    const bool bouquetFile = format().compare(QLatin1String("enigma"), Qt::CaseInsensitive) == 0;
    const QByteArray bytes = bouquetFile ? PathBytes::encode(text) : Charset::keptBytesAsLatin1(text).toUtf8();
    // A provider's address may carry its login, also where no pattern can see it (in the path,
    // "/live/USER/PASS/1.ts"): a new export is the owner's alone; one written over a file keeps
    // the mode the user gave that file.
    if (!PathBytes::writeFile(path, bytes, nullptr, PathBytes::Access::PrivateIfNew)) {
        Beep::beep();
        return false;
    }
    close();
    if (html && openFile())
        openFile()(path);
    return true;
}

void wIPtvImportExport::bbFormat_MouseDown() {
    bbFormat->setDown(true);
    QMenu menu(this);
    QStringList items{QStringLiteral("enigma"), QStringLiteral("m3u")};
    if (optionKey()())
        items.append(QStringLiteral("html"));
    for (const QString& item : items) {
        QAction* a = menu.addAction(item);
        a->setCheckable(true);
        a->setChecked(item.compare(format(), Qt::CaseInsensitive) == 0);
    }
    const QAction* chosen = Popup::exec(&menu, bbFormat->mapToGlobal(QPoint(0, bbFormat->height())));
    bbFormat->setDown(false);
    if (!chosen)
        return;
    setFormat(chosen->text());
    init();
}

void wIPtvImportExport::pbCancel_Action() {
    PagePanel1->setValue(0);
}

void wIPtvImportExport::closeEvent(QCloseEvent* e) {
    QuarnPrefs::SetPref(QStringLiteral("IPTV_Format"), format());
    Globals::state().wIPTvIsOpen = false;
    QDialog::closeEvent(e);
}

void wIPtvImportExport::dragEnterEvent(QDragEnterEvent* e) {
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
}

void wIPtvImportExport::dropEvent(QDropEvent* e) {
    const QStringList paths = DragItem::FolderItems(e->mimeData());
    if (!paths.isEmpty())
        DoOpenFile(paths.first());
}
