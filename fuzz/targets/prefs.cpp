// The preference store's text: any stored text reads without harm, and a value set reads back
// as itself without disturbing the others; so does a list of the value's lines, whatever pieces
// of the list separator they hold. Input: the stored text, a line "----", the value.
#include "../FuzzTarget.h"

#include "core/QuarnPrefs.h"

FUZZ_TARGET(prefs) {
    const QList<QByteArray> in =
        Fuzz::parts(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), 2);
    QuarnPrefs::reset();
    QuarnPrefs::state().PrefData = in.at(0);
    QuarnPrefs::GetPref(QStringLiteral("BoxesPrefsString"), QString());
    QuarnPrefs::GetPref(QStringLiteral("LastUsedBox"), 0);
    QuarnPrefs::GetPref(QStringLiteral("n"), qint64(0));
    QuarnPrefs::GetPref(QStringLiteral("d"), 0.0);
    QuarnPrefs::GetPref(QStringLiteral("b"), false);
    QuarnPrefs::GetPref(QStringLiteral("c"), QColor());
    QuarnPrefs::GetPref(QStringLiteral("t"), QDateTime());
    QuarnPrefs::GetPref(QStringLiteral("l"), QList<int>());
    QuarnPrefs::GetPref(QStringLiteral("s"), QStringList());

    const QString value = QString::fromUtf8(in.at(1));
    QuarnPrefs::SetPref(QStringLiteral("other"), QStringLiteral("kept"));
    QuarnPrefs::SetPref(QStringLiteral("value"), value);
    FUZZ_CHECK(QuarnPrefs::GetPref(QStringLiteral("value"), QString()) == value, value);
    FUZZ_CHECK(QuarnPrefs::GetPref(QStringLiteral("other"), QString()) == QStringLiteral("kept"));

    // A list of one empty item is stored as no list.
    const QStringList list = value.isEmpty() ? QStringList() : value.split(QLatin1Char('\n'));
    QuarnPrefs::SetPref(QStringLiteral("list"), list);
    FUZZ_CHECK(QuarnPrefs::GetPref(QStringLiteral("list"), QStringList()) == list, value);
    return 0;
}
