// The General page: the program's language.
#include "tools/wPreferences.h"

#include "core/GlobalsDialogs.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsState.h"
#include "core/LanguageConstants.h"
#include "core/LanguageSelectorClass.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"

#include <QCoreApplication>

void wPreferences::createGeneralControls() {
    gbGeneralVeltrano = new GroupBox(QStringLiteral("Veltrano:"), cGeneralPref);
    gbGeneralVeltrano->setObjectName("gbGeneralVeltrano");
    put(gbGeneralVeltrano, 45, 50, 300, 62);

    auto* language = new Label(LanguageConstants::kLanguage(), gbGeneralVeltrano);
    put(language, 55, 76, 100, 20);
    language->setTextAlign(Label::AlignRight);
    m_staticText4[31] = language;

    bbLanguage = new LanguageSelectorClass(gbGeneralVeltrano);
    bbLanguage->setObjectName("bbLanguage");
    put(bbLanguage, 162, 75, 155, 22);
    connect(bbLanguage, &LanguageSelectorClass::UserChangedLanguage, this,
            &wPreferences::bbLanguage_UserChangedLanguage);
    // The program's name is known only once the start has settled the edition.
    connect(gbGeneralVeltrano, &GroupBox::Open, this, &wPreferences::gbGeneralVeltrano_Open);
}

void wPreferences::gbGeneralVeltrano_Open() {
    gbGeneralVeltrano->setCaption(Globals::state().App_Name + QLatin1Char(':'));
}

void wPreferences::bbLanguage_UserChangedLanguage(const QString&, bool) {
    // The choice is stored already; it takes effect at the next start.
    const bool quit =
        hooks.askLanguageQuit
            ? hooks.askLanguageQuit(LanguageConstants::kLanguageChange())
            : Globals::AskUser(LanguageConstants::kLanguageChange(), QString(), mainWindow(),
                               LanguageConstants::kQuit(), LanguageConstants::kCancel(), QString()) == 0;
    if (!quit)
        return;
    if (Globals::hooks().requestQuit)
        Globals::hooks().requestQuit();
    else
        QCoreApplication::quit();
}
