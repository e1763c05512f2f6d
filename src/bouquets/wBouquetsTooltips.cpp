// The lists explain their rows while Shift is held or Caps Lock is on: a service's or a bouquet's
// information in a tooltip, or, while the picon editor is open, the row's picon in the preview
// window.
#include "bouquets/wBouquets.h"

#include <QList>
#include <QVariant>

#include "channels/BouquetsModule.h"
#include "channels/ServiceReferenceClass.h"
#include "core/GlobalsState.h"
#include "core/LanguageConstants.h"
#include "ui/DropOnRowListbox.h"
#include "ui/PiconEditorLink.h"

namespace L = LanguageConstants;

namespace {

QString labelled(const QString& label, const QString& value) {
    return label + QStringLiteral(": ") + value;
}

} // namespace

QString wBouquets::getServiceInfo(const DbService& s) const {
    // Collects the flags that are set and joins them with commas. A new, hidden service reads
    // "Flags: new, hide", while a service with no flag keeps the label with nothing after it, so
    // the number of lines stays the same.
    QStringList flags;
    if (s.isNewService())
        flags << QStringLiteral("new");
    if (s.isHiddenService())
        flags << QStringLiteral("hide");
    if (s.isKeepedService())
        flags << QStringLiteral("keep");
    if (s.isUsePIDsService())
        flags << QStringLiteral("usePIDs");
    const QStringList lines{labelled(L::kName(), s.DisplayName()),
                            labelled(L::kProvider(), s.Provider),
                            labelled(L::kType(), s.Type() + QStringLiteral(" (") + QString::number(s.ServiceType()) +
                                                     QLatin1Char(')')),
                            labelled(L::kReference(), s.ServiceRef()),
                            QStringLiteral("Flags: ") + flags.join(QStringLiteral(", ")),
                            QString(34, QLatin1Char('-')),
                            labelled(L::kSatellite(), s.SatName),
                            labelled(L::kFrequency(), s.Frequency()),
                            labelled(L::kSymbolrate(), s.SymbolRate()),
                            labelled(L::kPolarisation(), s.Polarisation()),
                            QStringLiteral("FEC: ") + s.FEC()};
    return lines.join(QLatin1Char('\r'));
}

// The head gives name, entry count, reference and file. An empty bouquet ends there; otherwise a
// dashed rule and the names of its entries, joined by commas in list order, follow.
QString wBouquets::getBouquetInfo(const Bouquet& b) const {
    QString text = labelled(L::kName(), b.Name) + QLatin1Char('\r') + L::kChannels() + QLatin1Char(' ') +
                   QString::number(b.Channels.size()) + QLatin1Char('\r') + labelled(L::kReference(), b.Service) +
                   QLatin1Char('\r') + labelled(L::kFile(), b.FileName());
    if (b.Channels.isEmpty())
        return text;
    QStringList names;
    for (const auto& e : b.Channels)
        names << e->Name;
    return text + QLatin1Char('\n') + QString(31, QLatin1Char('-')) + QLatin1Char('\n') + L::kChannels() +
           QLatin1Char('\n') + names.join(QStringLiteral(", "));
}

// Setting the row back to -1 matters as much as the close request: piconPreviewStep skips a row
// equal to the remembered one, so without the reset the preview would not reopen on the row it was
// last shown for.
void wBouquets::closePiconPreview() {
    if (links().openTool)
        links().openTool(QStringLiteral("wPiconPreview:close"), QVariant());
    Globals::state().LastPiconPreviewRow = -1;
}

// The preview belongs to one row; a move within it looks nothing up again.
void wBouquets::piconPreviewStep(int row, const QString& reference, const QString& name) {
    if (row == Globals::state().LastPiconPreviewRow)
        return;
    // Remembered before the lookup, but it lasts only when a picon is found. Without a file, or
    // without a picon editor, closePiconPreview puts it back to -1, so the next move on that row
    // looks again.
    Globals::state().LastPiconPreviewRow = row;
    const QString file = piconEditor() ? piconEditor()->piconFile(reference) : QString();
    if (file.isEmpty()) {
        closePiconPreview();
        return;
    }
    if (links().openTool)
        links().openTool(QStringLiteral("wPiconPreview"), QVariantList{file, name});
}

// In picon mode this list does nothing, since a bouquet row has no preview here. Otherwise each
// move passes either the text or an empty string, so releasing the key or leaving the rows
// replaces the earlier text at the next move.
void wBouquets::ShowlbUserBouquetToolTips(int x, int y) {
    const int row = lbUserBouquet->RowFromXY(x, y);
    if (piconMode())
        return;
    const auto b = bouquetAt(row);
    showTooltip(b && shiftOrCapsLock() ? getBouquetInfo(*b) : QString());
}

void wBouquets::ShowlballChannelsToolTips(int x, int y) {
    const int row = lbAllServices->RowFromXY(x, y);
    const auto s = serviceAt(row);
    // With the key down the preview follows the row. Without it, a close is sent only while the
    // preview is open, so plain mouse moves over services send no requests. Off the services the
    // close is sent regardless.
    if (piconMode()) {
        if (!s)
            closePiconPreview();
        else if (shiftOrCapsLock())
            piconPreviewStep(row, s->ServiceRef(), lbAllServices->Cell(row, 0));
        else if (Globals::state().wPiconPreviewIsOpen)
            closePiconPreview();
        // Picon mode ends here, so the preview and the information tooltip are not both driven by
        // one move.
        return;
    }
    showTooltip(s && shiftOrCapsLock() ? getServiceInfo(*s) : QString());
}

void wBouquets::ShowlbUserChannelsToolTips(int x, int y) {
    // With no rows, neither the tooltip nor the preview is touched.
    if (lbUserChannels->ListCount() == 0)
        return;
    const int row = lbUserChannels->RowFromXY(x, y);
    if (piconMode()) {
        if (row < 0)
            closePiconPreview();
        else if (shiftOrCapsLock())
            piconPreviewStep(row, entryReference(row), lbUserChannels->Cell(row, 0));
        else if (Globals::state().wPiconPreviewIsOpen)
            closePiconPreview();
        return;
    }
    // Handled before the lookup below, which needs a real row for entryReference. The empty text
    // replaces what the last row showed.
    if (row < 0) {
        showTooltip(QString());
        return;
    }
    // Markers, alternatives, streams and missing services have no information.
    const auto s = ServiceReferenceClass(BouquetsModule::CleanedServiceReference(entryReference(row))).Service();
    // The entry's reference is cleaned and resolved to a service first; an entry that resolves to
    // none gets the empty text even with the key held.
    showTooltip(s && shiftOrCapsLock() ? getServiceInfo(*s) : QString());
}
