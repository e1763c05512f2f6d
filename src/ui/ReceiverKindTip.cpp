/*
 * Switches tooltips between the usual help and the same help with a reason in front, keeping the
 * usual text in a dynamic property on each widget.
 */
#include "ui/ReceiverKindTip.h"

#include "core/LanguageConstants.h"

#include <QVariant>
#include <QWidget>

namespace ReceiverKindTip {

void set(const QList<QWidget*>& controls, bool offForInternet) {
    static const char* const usual = "usualToolTip";
    for (QWidget* w : controls) {
        if (!w)
            continue;
        // Saved only on the first call; later calls build from this copy, so the reason is not
        // stacked up when set runs repeatedly.
        if (!w->property(usual).isValid())
            w->setProperty(usual, w->toolTip());
        const QString help = w->property(usual).toString();
        if (!offForInternet)
            w->setToolTip(help);
        else
            w->setToolTip(LanguageConstants::kOffForInternetReceiver() +
                          (help.isEmpty() ? QString() : QStringLiteral("\n\n") + help));
    }
}

} // namespace ReceiverKindTip
