/*
 * Lets the user pick a channel or tick tags, and returns the result as an optional that is empty
 * when nothing was chosen. The free functions hand over to a hook from PaneLinks where one is set,
 * and otherwise run a modal dialog: fill it with init, exec it, read the result. In the channel
 * picker the side fills the bouquet list and the selected bouquet fills the channel list, each
 * channel row carrying its service reference as its tag. The tag chooser is a plain list of check
 * boxes.
 */
#include "epg/EpgChoosers.h"

#include "receiver/Bouquet.h"
#include "core/LanguageConstants.h"
#include "epg/EpgTexts.h"
#include "platform/ui/Listbox.h"
#include "platform/ui/RadioButton.h"
#include "receiver/Dreambox.h"
#include "ui/PaneLinks.h"
#include "ui/ccOkCancel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace EpgChoosers {

std::optional<ChannelClass> chooseChannel(const QString& serviceReference, QWidget* parent) {
    // An installed hook handles the whole request, its result is passed on unchanged and the
    // dialog below is never built.
    if (PaneLinks::hooks().chooseChannel)
        return PaneLinks::hooks().chooseChannel(serviceReference, parent);
    ChannelPickerDialog picker(parent);
    picker.init(serviceReference);
    if (picker.exec() != QDialog::Accepted)
        return std::nullopt;
    return picker.chosen();
}

std::optional<ChannelClass> chooseChannelFrom(const QList<std::shared_ptr<Bouquet>>& tv,
                                              const QList<std::shared_ptr<Bouquet>>& radio,
                                              const QString& serviceReference, QWidget* parent) {
    ChannelPickerDialog picker(parent);
    // Must come before init, which searches and shows whichever bouquets are in force when it
    // runs.
    picker.setBouquets(tv, radio);
    picker.init(serviceReference);
    if (picker.exec() != QDialog::Accepted)
        return std::nullopt;
    return picker.chosen();
}

std::optional<QStringList> chooseTags(const QString& tagFile, const QStringList& selected, QWidget* parent) {
    // As with the channels, an installed hook replaces the dialog.
    if (PaneLinks::hooks().chooseTags)
        return PaneLinks::hooks().chooseTags(tagFile, selected, parent);
    TagChooserDialog chooser(parent);
    chooser.init(tagFile, selected);
    if (chooser.exec() != QDialog::Accepted)
        return std::nullopt;
    // OK with nothing ticked gives an empty list, which callers can tell from the nullopt of
    // Cancel.
    return chooser.ticked();
}

} // namespace EpgChoosers

namespace {

// Two lists beside each other (or one) over the OK/Cancel pair.
QVBoxLayout* dialogLayout(QDialog* d, ccOkCancel* buttons) {
    // Constructed with the dialog as parent, the layout installs itself there. The buttons are
    // only connected here; each constructor adds them last so that they end up at the bottom.
    auto* v = new QVBoxLayout(d);
    QObject::connect(buttons, &ccOkCancel::OkAction, d, &QDialog::accept);
    QObject::connect(buttons, &ccOkCancel::CancelAction, d, &QDialog::reject);
    return v;
}

} // namespace

ChannelPickerDialog::ChannelPickerDialog(QWidget* parent) : Dialog(parent, Qt::Sheet) {
    setWindowModality(Qt::WindowModal);
    resize(520, 380);
    rbTv = new RadioButton(LanguageConstants::kTV(), this);
    rbRadio = new RadioButton(LanguageConstants::kRadio(), this);
    lbBouquets = new Listbox(this);
    lbBouquets->setObjectName("lbBouquets");
    lbChannels = new Listbox(this);
    lbChannels->setObjectName("lbChannels");
    ccOkCancel1 = new ccOkCancel(this);
    ccOkCancel1->setFixedSize(202, 22);
    QVBoxLayout* v = dialogLayout(this, ccOkCancel1);
    auto* sides = new QHBoxLayout;
    sides->addWidget(rbTv);
    sides->addWidget(rbRadio);
    sides->addStretch();
    v->addLayout(sides);
    auto* lists = new QHBoxLayout;
    lists->addWidget(lbBouquets, 2);
    lists->addWidget(lbChannels, 3);
    v->addLayout(lists);
    v->addWidget(ccOkCancel1, 0, Qt::AlignRight);
    connect(rbTv, &RadioButton::Action, this, [this] { showSide(false); });
    connect(rbRadio, &RadioButton::Action, this, [this] { showSide(true); });
    // init relies on this connection too: selecting a bouquet row there is what brings up its
    // channels.
    connect(lbBouquets, &Listbox::Change, this, [this] { showBouquet(lbBouquets->ListIndex()); });
    // A double click counts as OK only while a channel is selected, so one in an empty list leaves
    // the dialog open.
    connect(lbChannels, &Listbox::DoubleClick, this, [this] {
        if (lbChannels->ListIndex() >= 0)
            accept();
    });
}

void ChannelPickerDialog::setBouquets(const QList<std::shared_ptr<Bouquet>>& tv,
                                      const QList<std::shared_ptr<Bouquet>>& radio) {
    // A flag of its own, not a test for empty lists, so that a receiver without bouquets shows
    // none instead of falling back to the current receiver's.
    m_own = true;
    m_tv = tv;
    m_radioBouquets = radio;
}

QList<std::shared_ptr<Bouquet>> ChannelPickerDialog::side() const {
    if (m_own)
        return m_radio ? m_radioBouquets : m_tv;
    const Dreambox::State& s = Dreambox::state();
    return m_radio ? s.UserRadioBouquet : s.UserTvBouquet;
}

void ChannelPickerDialog::showSide(bool radio) {
    m_radio = radio;
    // Keeps Change from filling the channel list while the rows are being replaced; the explicit
    // showBouquet call at the end does it once.
    const QSignalBlocker quiet(lbBouquets);
    lbBouquets->DeleteAllRows();
    // A null bouquet still gets a row, with an empty name, so that row n stays entry n of side(),
    // as showBouquet and init assume.
    for (const auto& b : side())
        lbBouquets->AddRow(b ? b->Name : QString());
    lbBouquets->setListIndex(0);
    showBouquet(lbBouquets->ListIndex());
}

void ChannelPickerDialog::showBouquet(int row) {
    lbChannels->DeleteAllRows();
    // value() gives a null pointer for a row out of range, such as -1 for no selection; the
    // channel list then stays empty.
    const std::shared_ptr<Bouquet> b = side().value(row);
    if (!b)
        return;
    for (const auto& channel : b->Channels) {
        // Markers are left out because they are not channels to pick. Channel rows therefore need
        // not match positions in Channels, which is why the reference is kept as the row's tag.
        if (!channel || EpgTexts::isMarker(channel->Service))
            continue;
        lbChannels->AddRow(channel->Name);
        lbChannels->setRowTag(lbChannels->LastIndex(), channel->Service);
    }
    lbChannels->setListIndex(0);
}

// Searches the TV bouquets, then the radio ones, and stops at the first channel whose reference
// matches, ignoring case. An empty reference matches nothing, not even a channel without one.
void ChannelPickerDialog::init(const QString& serviceReference) {
    for (bool radio : {false, true}) {
        const Dreambox::State& s = Dreambox::state();
        const auto& bouquets =
            m_own ? (radio ? m_radioBouquets : m_tv) : (radio ? s.UserRadioBouquet : s.UserTvBouquet);
        for (int b = 0; b < bouquets.size(); ++b) {
            if (!bouquets[b])
                continue;
            for (const auto& channel : bouquets[b]->Channels) {
                if (!channel || channel->Service.compare(serviceReference, Qt::CaseInsensitive) != 0 ||
                    serviceReference.isEmpty())
                    continue;
                (radio ? rbRadio : rbTv)->setValue(true);
                // The side must be shown first, since it rebuilds the bouquet list and selects row
                // 0; only then can row b be selected.
                showSide(radio);
                lbBouquets->setListIndex(b);
                // Looks the row up by tag because skipped entries shift the rows: a channel at
                // index 5 with two markers before it sits in row 3.
                for (int row = 0; row < lbChannels->ListCount(); ++row)
                    if (lbChannels->RowTag(row).toString().compare(serviceReference, Qt::CaseInsensitive) == 0)
                        lbChannels->setListIndex(row);
                return;
            }
        }
    }
    rbTv->setValue(true);
    showSide(false);
}

std::optional<ChannelClass> ChannelPickerDialog::chosen() const {
    // Without a selected channel, for example in an empty bouquet, even OK yields nullopt, so
    // callers treat it like Cancel.
    const int row = lbChannels->ListIndex();
    if (row < 0)
        return std::nullopt;
    return ChannelClass{lbChannels->Cell(row, 0), lbChannels->RowTag(row).toString()};
}

TagChooserDialog::TagChooserDialog(QWidget* parent) : Dialog(parent, Qt::Sheet) {
    setWindowModality(Qt::WindowModal);
    resize(300, 340);
    lbTags = new Listbox(this);
    lbTags->setObjectName("lbTags");
    lbTags->setColumnType(0, Listbox::TypeCheckbox);
    ccOkCancel1 = new ccOkCancel(this);
    ccOkCancel1->setFixedSize(202, 22);
    QVBoxLayout* v = dialogLayout(this, ccOkCancel1);
    v->addWidget(lbTags);
    v->addWidget(ccOkCancel1, 0, Qt::AlignRight);
}

void TagChooserDialog::init(const QString& tagFile, const QStringList& selected) {
    lbTags->DeleteAllRows();
    // Takes CRLF, CR and LF line ends alike. Blank lines are dropped, so "a\r\n\r\n b" gives the
    // rows "a" and "b".
    for (QString line : QString(tagFile).replace("\r\n", "\n").replace('\r', '\n').split('\n')) {
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        lbTags->AddRow(line);
        bool on = false;
        // Both sides are compared trimmed and without case, but ticked() returns the spelling of
        // the tag file.
        for (const QString& s : selected)
            on = on || s.trimmed().compare(line, Qt::CaseInsensitive) == 0;
        lbTags->setCellCheck(lbTags->LastIndex(), 0, on);
    }
}

QStringList TagChooserDialog::ticked() const {
    QStringList tags;
    for (int row = 0; row < lbTags->ListCount(); ++row)
        if (lbTags->CellCheck(row, 0))
            tags << lbTags->Cell(row, 0);
    return tags;
}
