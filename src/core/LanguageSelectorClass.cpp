#include "core/LanguageSelectorClass.h"

#include "core/QuarnPrefs.h"
#include "core/BundleResourcesPictures.h"
#include "core/LanguageConstants.h"

#include <QMenu>
#include <QMouseEvent>

QList<LanguageSelectorClass::Language> LanguageSelectorClass::languages() {
    // The two look-alike capitals are Latin ones: "E" of the Greek and "P" of the Russian name.
    return {
        {"mac", LanguageConstants::kSystem(), "flag_mac", true},
        {"da", "Dansk", "flag_da", true},
        {"de", "Deutsch", "flag_de", true},
        {"en", "English", "flag_en", true},
        {"es", QString::fromUtf8("Español"), "flag_es", true},
        {"fr", QString::fromUtf8("Français"), "flag_fr", true},
        {"el", QString::fromUtf8("Eλληνικά"), "flag_gr", true},
        {"it", "Italiano", "flag_it", true},
        {"nl", "Nederlands", "flag_nl", true},
        {"ru", QString::fromUtf8("Pусский"), "flag_ru", true},
        {"sv", "Svenska", "flag_sv", true},
        {"tr", QString::fromUtf8("Türkçe (yakında geliyor)"), "flag_tr", false},
        {"uk", QString::fromUtf8("Український"), "flag_uk", true},
    };
}

namespace {
QIcon flagIcon(const QString& accessor) {
    for (const auto& entry : BundleResources::pictureTable())
        if (accessor == QLatin1String(entry.accessor))
            return QIcon(entry.get());
    return {};
}
} // namespace

LanguageSelectorClass::LanguageSelectorClass(QWidget* parent) : QPushButton(parent) {
    // A right press shows the language menu; the window around offers no other one over it.
    setContextMenuPolicy(Qt::PreventContextMenu);
    SetNameAndIcon();
}

void LanguageSelectorClass::showLanguage(const Language& language) {
    setText(language.text);
    setIcon(flagIcon(language.flag));
}

void LanguageSelectorClass::SetNameAndIcon() {
    QString stored = LanguageConstants::storedPreference();
    const QList<Language> all = languages();
    for (const Language& l : all) {
        // Turkish is offered but not available yet, so it is never recognised.
        if (l.code == "mac" || !l.enabled)
            continue;
        if (stored.compare(l.code, Qt::CaseInsensitive) == 0) {
            showLanguage(l);
            LanguageCode = stored;
            return;
        }
    }
    showLanguage(all.first());
    LanguageCode = "mac";
}

QMenu* LanguageSelectorClass::buildMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    const QList<Language> all = languages();
    for (const Language& l : all) {
        QAction* a = menu->addAction(flagIcon(l.flag), l.text);
        a->setData(l.code);
        a->setCheckable(true);
        a->setChecked(l.enabled && l.code.compare(LanguageCode, Qt::CaseInsensitive) == 0);
        a->setEnabled(l.enabled);
        if (l.code == "mac")
            menu->addSeparator();
    }
    return menu;
}

void LanguageSelectorClass::choose(const QString& code) {
    if (code.isEmpty() || code.compare(LanguageCode, Qt::CaseInsensitive) == 0)
        return;
    for (const Language& l : languages()) {
        if (l.code != code || !l.enabled)
            continue;
        showLanguage(l);
        // The check mark follows the choice, so returning to the first language stores it again.
        LanguageCode = l.code;
        SetDefaults(l.code);
        return;
    }
}

void LanguageSelectorClass::mousePressEvent(QMouseEvent* event) {
    // Every button shows the menu.
    event->accept();
    setDown(true);
    repaint();
    QMenu* menu = buildMenu(this);
    const QAction* picked = menu->exec(event->globalPosition().toPoint());
    const QString code = picked ? picked->data().toString() : QString();
    delete menu;
    setDown(false);
    repaint();
    choose(code);
}

void LanguageSelectorClass::SetDefaults(const QString& language) {
    const bool isSystem = language.compare("mac", Qt::CaseInsensitive) == 0;
    // Nothing stored means the system's languages.
    QuarnPrefs::SetPref(QString::fromLatin1(LanguageConstants::kLanguagePreference),
                        isSystem ? QString() : language);
    emit UserChangedLanguage(language, isSystem);
}
