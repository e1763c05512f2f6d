/*
 * Builds a sheet with one language menu for each audio track and turns the choices into ffmpeg
 * metadata options. The constructor makes the row of track 1; init() then adds the other rows,
 * fills all menus and has to run before the dialog is shown. Menu rows carry their language code
 * as a row tag, and options() reads these tags, not the visible texts. The InputText of
 * InputModule is shared: it holds a code just typed in the prompt, and after OK the finished
 * options.
 */
#include "movies/tools/wSetAudioTrackLanguage.h"

#include "movies/tools/ToolSheet.h"
#include "core/GlobalsStrings.h"
#include "core/LanguageConstants.h"
#include "platform/ui/Label.h"
#include "platform/ui/Placement.h"
#include "platform/ui/PopupMenu.h"
#include "receiver/InputModule.h"
#include "ui/InputWindow.h"
#include "ui/ccOkCancel.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>

// SetPopupMenu splits these rows at the semicolons and takes one of the two names and the code, so
// a new row has to fill all three fields. The order here does not show in the menu, because the
// entries are sorted there.
const QStringList& wSetAudioTrackLanguage::languages() {
    // Greek is the modern language, "ell" ("grc" is Ancient Greek).
    static const QStringList table{
        "Arabic;Arabisch;ara",       "Catalan;Katalanisch;cat",       "Chinese;Chinesisch;chi",
        "Croatian;Kroatisch;hrv",    "Czech;Tschechisch;ces",         "Danish;Dänisch;dan",
        "Dutch;Niederländisch;nld",  "English;Englisch;eng",          "Estonian;Estnisch;est",
        "Finnish;Finnisch;fin",      "French;Französisch;fra",        "German;Deutsch;deu",
        "Greek;Griechisch;ell",      "Hungarian;Ungarisch;hun",       "Icelandic;Isländisch;isl",
        "Italian;Italienisch;ita",   "Japanese;Japanisch;jpn",        "Latvian;Lettisch;lav",
        "Lithuanian;Litauisch;lit",  "Norwegian;Norwegisch;nor",      "Polish;Polnisch;pol",
        "Portuguese;Portugiesisch;por", "Russian;Russisch;rus",       "Serbian;Serbisch;srp",
        "Slovak;Slowakisch;slk",     "Slovenian;Slowenisch;slv",      "Spanish;Spanisch;spa",
        "Swedish;Schwedisch;swe",    "Turkish;Türkisch;tur",          "Ukrainian;Ukrainisch;ukr",
        "Uncoded language;Unbekannte Sprache;mis",
    };
    return table;
}

wSetAudioTrackLanguage::wSetAudioTrackLanguage(QWidget* parent) : Dialog(parent, Qt::Sheet) {
    setWindowTitle(QStringLiteral("Audio Track Language"));
    using namespace Placement;
    namespace L = LanguageConstants;
    ToolSheet::setUp(this, parent, QSize(385, 144), true);
    auto* heading = new Label(L::kSetAudioTrackLanguage(), this);
    heading->setBold(true);
    heading->setTextSize(14);
    heading->setTextAlign(Label::AlignCenter);
    heading->setTextColor(QColor(0x69, 0x69, 0x69));
    place(heading, 19, 17, 354, 20);
    auto* label = new Label(QStringLiteral("Audio Track 1:"), this);
    label->setBold(true);
    label->setTextSize(10);
    label->setTextAlign(Label::AlignRight);
    place(label, 9, 60, 117, 20);
    auto* menu = new PopupMenu(this);
    place(menu, 138, 58, 235, 20);
    lbAudioTrack << label;
    pmLanguage << menu;
    ccOkCancel1 = new ccOkCancel(this);
    place(ccOkCancel1, 171, 102, 202, 22, LockRight | LockBottom);
    connect(ccOkCancel1, &ccOkCancel::OkAction, this, [this] {
        InputModule::state().InputText = options();
        accept();
    });
    connect(ccOkCancel1, &ccOkCancel::CancelAction, this, [this] {
        // A code typed in the prompt can still be in InputText at this point; the clear keeps it
        // from passing for a result.
        InputModule::state().InputText.clear();
        reject();
    });
}

// Adds the rows from track 2 on; with tracks at 1 or less only the constructor's row stays. To be
// called once: a second call would add rows again and connect the existing menus twice.
void wSetAudioTrackLanguage::init(int tracks) {
    for (int k = 2; k <= tracks; ++k) {
        auto* label = new Label(this);
        label->setBold(true);
        label->setTextSize(10);
        label->setTextAlign(Label::AlignRight);
        // Placed from the last row in the list, so label and menu are appended only after both
        // have their geometry. The label tops run 60, 90, 120.
        label->setGeometry(lbAudioTrack.last()->geometry().translated(0, 30));
        auto* menu = new PopupMenu(this);
        menu->setGeometry(pmLanguage.last()->geometry().translated(0, 30));
        lbAudioTrack << label;
        pmLanguage << menu;
        ++ElementCount;
    }
    // The buttons keep their distance to the bottom: they move down with it.
    setFixedSize(width(), height() + ElementCount * 30);
    // ElementCount is the number of added rows and so also the index of the last row, hence the
    // <=. For three tracks it is 2: the sheet has grown by 60 and rows 0 to 2 are filled.
    for (int i = 0; i <= ElementCount; ++i) {
        lbAudioTrack[i]->setText(LanguageConstants::kAudioTrack() + QLatin1Char(' ') + QString::number(i + 1));
        SetPopupMenu(pmLanguage[i]);
        PopupMenu* menu = pmLanguage[i];
        // Connected after SetPopupMenu has filled the menu and selected its first row, so the
        // filling cannot run pmLanguage_Change.
        connect(menu, &PopupMenu::Change, this, [this, menu] { pmLanguage_Change(menu); });
    }
}

void wSetAudioTrackLanguage::SetPopupMenu(PopupMenu* menu) {
    const bool german = LanguageConstants::kActiveLanguage().compare(QLatin1String("german"), Qt::CaseInsensitive) == 0;
    QStringList entries;
    for (const QString& row : languages()) {
        const QStringList f = row.split(QLatin1Char(';'));
        // An entry is "name;code" and therefore sorts by the name shown: "Deutsch;deu" when German
        // is active, "German;deu" with every other language.
        entries << (german ? f.value(1) : f.value(0)) + QLatin1Char(';') + f.value(2);
    }
    // Names with umlauts sort as the language's readers expect (Dänisch before Deutsch).
    QCollator collator(german ? QLocale(QLocale::German) : QLocale(QLocale::English));
    std::stable_sort(entries.begin(), entries.end(),
                     [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    // This row has to stay the first one: options() skips a menu by index 0, not by the tag.
    menu->AddRow(LanguageConstants::kDontChange());
    menu->setRowTag(0, QStringLiteral("DontChange"));
    menu->AddSeparator();
    for (const QString& e : entries) {
        const QString code = e.section(QLatin1Char(';'), 1);
        menu->AddRow(e.section(QLatin1Char(';'), 0, 0) + QStringLiteral(" (") + code + QLatin1Char(')'));
        menu->setRowTag(menu->ListCount() - 1, code);
    }
    menu->AddSeparator();
    menu->AddRow(LanguageConstants::kOthers() + QStringLiteral("..."));
    menu->setRowTag(menu->ListCount() - 1, QStringLiteral("other"));
    menu->setListIndex(0);
}

void wSetAudioTrackLanguage::pmLanguage_Change(PopupMenu* menu) {
    if (menu->RowTag(menu->ListIndex()).toString() != QLatin1String("other"))
        return;
    QString code;
    if (askCode) {
        code = askCode();
    } else {
        InputWindow* w = InputWindow::instance(this);
        w->init(QStringLiteral("Audio Track"), QStringLiteral("Enter langauage code:"), QStringLiteral("eng"), 274);
        w->showModalWithin(this);
        if (InputModule::state().InputButton == 1)
            code = InputModule::state().InputText;
    }
    // Cancelling does not bring back the earlier language but selects the first row, so that
    // "Others..." does not stay selected and put its tag into the options.
    if (code.isEmpty()) {
        menu->setListIndex(0);
        return;
    }
    // The typed code gets a row of its own at the end, with the code as its tag, and options()
    // then treats it like a listed language.
    menu->AddRow(Globals::BracketString(code));
    menu->setRowTag(menu->ListCount() - 1, code);
    menu->setListIndex(menu->ListCount() - 1);
}

QString wSetAudioTrackLanguage::options() const {
    QString out;
    for (int i = 0; i < pmLanguage.size(); ++i) {
        const PopupMenu* menu = pmLanguage.at(i);
        if (menu->ListIndex() <= 0)
            continue;
        // i counts from 0 as ffmpeg does, the labels from 1: German for Audio Track 2 alone gives
        // " -metadata:s:a:1 language=deu ". The blanks at both ends keep joined pieces apart.
        out += QStringLiteral(" -metadata:s:a:") + QString::number(i) + QStringLiteral(" language=") +
               menu->RowTag(menu->ListIndex()).toString() + QLatin1Char(' ');
    }
    return out;
}

QString wSetAudioTrackLanguage::choose(QWidget* parent, int tracks) {
    wSetAudioTrackLanguage w(parent);
    w.init(tracks);
    // Empty also after OK when no language was chosen, so a caller cannot tell that from Cancel.
    return w.exec() == QDialog::Accepted ? w.options() : QString();
}
