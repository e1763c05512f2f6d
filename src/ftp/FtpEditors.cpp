#include "ftp/FtpEditors.h"

#include "core/GlobalsHooks.h"
#include "core/GlobalsState.h"
#include "core/QuarnPrefs.h"

#include <QVariant>

namespace FtpEditors {

namespace {
QVariant pageValue(const QString& control) {
    const auto& hook = Globals::hooks().prefsControl;
    return hook ? hook(control) : QVariant();
}
} // namespace

QStringList editors() {
    QStringList out{Globals::state().App_Name, QStringLiteral("TextEdit")};
    out << QuarnPrefs::GetPref(QStringLiteral("FtpTextEditors"), QStringList());
    return out;
}

QString chosen() {
    const QVariant page = pageValue(QStringLiteral("pmFtpTextEditor"));
    if (page.isValid() && !page.toString().isEmpty())
        return page.toString();
    const QStringList list = editors();
    const int index =
        qBound(0, QuarnPrefs::GetPref(QStringLiteral("FtpTextEditorsListIndex"), 0), int(list.size()) - 1);
    return list.at(index);
}

bool askBeforeMovingFiles() {
    const QVariant page = pageValue(QStringLiteral("cbAskBeforeMovingFiles"));
    if (page.isValid())
        return page.toBool();
    return QuarnPrefs::GetPref(QStringLiteral("cbAskBeforeMovingFiles"), true);
}

} // namespace FtpEditors
