/*
 * Answers two FTP settings by asking the preference page's hook first and falling back to the
 * stored values when it gives no valid answer.
 */
#include "ftp/FtpEditors.h"

#include "core/GlobalsHooks.h"
#include "core/QuarnPrefs.h"
#include "core/TextEditors.h"

#include <QVariant>

namespace FtpEditors {

namespace {
// An invalid QVariant means "no answer", also when no hook is set.
QVariant pageValue(const QString& control) {
    const auto& hook = Globals::hooks().prefsControl;
    return hook ? hook(control) : QVariant();
}
} // namespace

QString chosen() {
    const QVariant page = pageValue(QStringLiteral("pmFtpTextEditor"));
    if (page.isValid())
        return page.toString();
    return TextEditors::storedChoice();
}

bool askBeforeMovingFiles() {
    const QVariant page = pageValue(QStringLiteral("cbAskBeforeMovingFiles"));
    if (page.isValid())
        return page.toBool();
    return QuarnPrefs::GetPref(QStringLiteral("cbAskBeforeMovingFiles"), true);
}

} // namespace FtpEditors
