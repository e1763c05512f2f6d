#include "control/wPluginSearch.h"

#include "control/PluginLists.h"
#include "control/PluginRecords.h"
#include "control/PrefsControl.h"
#include "control/SingleSheet.h"
#include "core/BundleResourcesPictures.h"
#include "core/LanguageConstants.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/KeyText.h"
#include "platform/ui/Label.h"
#include "platform/ui/MenuCommands.h"
#include "platform/ui/Placement.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/TextField.h"
#include "ui/DropOnRowListbox.h"
#include "ui/ccOkCancel.h"

#include <QAction>
#include <QPointer>
#include <QSet>

namespace {
QPointer<wPluginSearch>& g_pluginSearch() {
    static QPointer<wPluginSearch> w;
    return w;
}

// What the search reads of a record, whichever kind it is.
struct RecordView {
    QString name, type, matchText;
    bool installed = false;
    const void* identity = nullptr;
};

RecordView viewOf(const QVariant& v) {
    if (const PluginPtr p = v.value<PluginPtr>())
        return {p->PluginName(), p->PluginType(), p->PluginIpkgName(), false, p.get()};
    if (const PluginFeedPtr p = v.value<PluginFeedPtr>())
        return {p->PluginName(), p->PluginType(), p->PluginName(), p->isInstalled, p.get()};
    return {};
}

QList<QVariant> recordsOf(const QVariant& containerTag) {
    QList<QVariant> out;
    if (const PluginContainerPtr c = containerTag.value<PluginContainerPtr>())
        for (const PluginPtr& p : c->myPlugins)
            out << QVariant::fromValue(p);
    if (const PluginFeedContainerPtr c = containerTag.value<PluginFeedContainerPtr>())
        for (const PluginFeedPtr& p : c->myPlugins)
            out << QVariant::fromValue(p);
    return out;
}
} // namespace

wPluginSearch* wPluginSearch::current() {
    return g_pluginSearch();
}

wPluginSearch* wPluginSearch::open(bool feedMode, Listbox* typeList, Listbox* nameList, QWidget* parent) {
    auto* w = SingleSheet::show(g_pluginSearch(), new wPluginSearch(feedMode, typeList, nameList, parent), parent);
    w->TextField1->setFocus();
    return w;
}

wPluginSearch::wPluginSearch(bool feedMode, Listbox* typeList, Listbox* nameList, QWidget* parent)
    : ResizeableSheetWindow(parent), isFeedSearch(feedMode), m_typeList(typeList), m_nameList(nameList) {
    setWindowTitle(QStringLiteral("Find Plugin"));
    using namespace Placement;
    namespace LC = LanguageConstants;
    setObjectName(QStringLiteral("wPluginSearch"));
    setAttribute(Qt::WA_DeleteOnClose);
    setDesignSize(this, QSize(481, 401));
    resize(481, 401);
    setMinimumSize(481, 200);
    labHeading = new Label(this);
    place(labHeading, 18, 4, 441, 20, LockLeft | LockTop | LockRight);
    labHeading->setBold(true);
    labHeading->setTextAlign(Label::AlignCenter);
    labHeading->setTextColor(QColor(0x74, 0x74, 0x74));
    lbPlugins = new DropOnRowListbox(this);
    lbPlugins->setObjectName(QStringLiteral("lbPlugins"));
    place(lbPlugins, 18, 28, 441, 263, LockLeft | LockTop | LockRight | LockBottom);
    lbPlugins->setColumnCount(2);
    lbPlugins->setColumnWidths(QStringLiteral(",130"));
    lbPlugins->setHasHeading(true);
    lbPlugins->setHeading(0, LC::kName());
    lbPlugins->setHeading(1, LC::kType());
    lbPlugins->Disabled = true;
    PluginLists::greyBands(lbPlugins);
    GroupBox1 = new GroupBox(LC::kFindShort() + QLatin1Char(':'), this);
    place(GroupBox1, 18, 303, 441, 53, LockLeft | LockRight | LockBottom);
    TextField1 = new TextField(GroupBox1);
    place(TextField1, 10, 22, 422, 22, LockLeft | LockRight | LockBottom);
    GroupBox2 = new GroupBox(this);
    place(GroupBox2, 18, 367, 191, 22, LockLeft | LockBottom);
    lObjectCount = new Label(GroupBox2);
    place(lObjectCount, 0, 1, 188, 20, LockLeft | LockTop);
    lObjectCount->setTextAlign(Label::AlignCenter);
    lObjectCount->setTextColor(QColor(0x4F, 0x4F, 0x4F));
    ccOkCancel1 = new ccOkCancel(this);
    place(ccOkCancel1, 258, 367, 202, 22, LockRight | LockBottom);

    labHeading->setText(feedMode ? LC::kSearchGlobal() + QStringLiteral(" (Feed-Plugins)")
                                 : LC::kSearchGlobal() + QStringLiteral(" (") + LC::kInstalledPlugins() +
                                       QStringLiteral(")"));
    QSet<const void*> seen;
    for (int r = 0; r < m_typeList->ListCount(); ++r)
        for (const QVariant& record : recordsOf(m_typeList->CellTag(r, 0))) {
            const void* id = viewOf(record).identity;
            if (id && !seen.contains(id)) {
                seen.insert(id);
                m_records << record;
            }
        }

    connect(TextField1, &TextField::TextChange, this, [this] { ShowPlugins(TextField1->Text()); });
    TextField1->onKeyDown = [this](const QString& key) {
        if (key != KeyText::chr(KeyText::Return))
            return false;
        if (lbPlugins->ListCount() > 0) {
            lbPlugins->setListIndex(0);
            lbPlugins->setFocus();
        }
        return true;
    };
    connect(lbPlugins, &Listbox::Change, this,
            [this] { ccOkCancel1->pbOk()->setEnabled(lbPlugins->ListIndex() >= 0); });
    connect(lbPlugins, &Listbox::DoubleClick, this, [this] {
        if (lbPlugins->ListIndex() >= 0)
            ccOkCancel1_OkAction();
    });
    connect(ccOkCancel1, &ccOkCancel::OkAction, this, &wPluginSearch::ccOkCancel1_OkAction);
    connect(ccOkCancel1, &ccOkCancel::CancelAction, this, &QWidget::close);
    ShowPlugins(QString());
    ccOkCancel1->pbOk()->setEnabled(lbPlugins->ListIndex() >= 0);

    // The sheet holds its opener and so the menu bar: it takes the keys of its items.
    MenuCommands::bind(this, QStringLiteral("FileClose"), [this] { return close(); });
    MenuCommands::bindEnabler(this, [] {
        for (const char* name : {"FileClose", "TextsizeBigger", "TextsizeSmaller"})
            if (QAction* a = MenuCommands::item(QString::fromLatin1(name)))
                a->setEnabled(true);
    });
}

void wPluginSearch::ShowPlugins(const QString& text) {
    lbPlugins->DeleteAllRows();
    const QString t = text.trimmed();
    const bool marks = isFeedSearch && PrefsControl::checkBox(QStringLiteral("cbMarkInstalledFeedPlugins"), true);
    const QPixmap empty = PluginLists::blankRowPicture();
    for (const QVariant& record : m_records) {
        const RecordView v = viewOf(record);
        if (!t.isEmpty() && !v.matchText.contains(t, Qt::CaseInsensitive))
            continue;
        lbPlugins->AddRow(QStringList{v.name, v.type});
        const int r = lbPlugins->LastIndex();
        lbPlugins->setCellTag(r, 0, record);
        if (marks)
            lbPlugins->setRowPicture(r, v.installed ? DonePic() : empty);
    }
    if (lbPlugins->ListCount() == 1)
        lbPlugins->setListIndex(0);
    const int n = lbPlugins->ListCount();
    lObjectCount->setText(QString::number(n) + QLatin1Char(' ') +
                          (n == 1 ? LanguageConstants::kObject() : LanguageConstants::kObjects()));
}

void wPluginSearch::ccOkCancel1_OkAction() {
    const int row = lbPlugins->ListIndex();
    if (row < 0)
        return;
    const void* chosen = viewOf(lbPlugins->CellTag(row, 0)).identity;
    for (int t = 0; t < m_typeList->ListCount(); ++t) {
        bool inType = false;
        for (const QVariant& record : recordsOf(m_typeList->CellTag(t, 0)))
            inType = inType || viewOf(record).identity == chosen;
        if (!inType)
            continue;
        PluginLists::reselect(m_typeList, t);
        for (int n = 0; n < m_nameList->ListCount(); ++n)
            if (viewOf(m_nameList->CellTag(n, 0)).identity == chosen) {
                m_nameList->setListIndex(n);
                m_nameList->setFocus();
                close();
                return;
            }
    }
    close();
}
