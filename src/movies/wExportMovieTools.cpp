// The export dialog's menus, keys, frame previews, crop and logo tools and VLC playback.
#include "movies/wExportMovie.h"

#include "core/BundleResourcesPictures.h"
#include "core/GlobalsFiles.h"
#include "core/GlobalsState.h"
#include "core/GlobalsTime.h"
#include "core/LanguageConstants.h"
#include "core/QuarnPrefs.h"
#include "movies/FfmpegRun.h"
#include "movies/wEditConversionPresets.h"
#include "platform/sys/Desktop.h"
#include "platform/sys/Keyboard.h"
#include "platform/sys/Paths.h"
#include "platform/ui/Beep.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/DisclosureTriangle.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/FreeToolTip.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/Popup.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/RadioButton.h"
#include "receiver/GlobalsPrograms.h"
#include "receiver/InputModule.h"
#include "receiver/VLCShell.h"
#include "ui/BevelButtons.h"
#include "ui/DropFileShellpath.h"
#include "ui/NumbersLettersOnlyEditField.h"
#include "ui/wEditFieldOnly.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>

#include <cmath>

// One set of hooks for every dialog, created at the first call and handed out by reference so that
// other code can fill it in. A hook may be empty, so each use in this file tests it before
// calling.
wExportMovie::Links& wExportMovie::links() {
    static Links l;
    return l;
}

namespace {

QAction* addTagged(QMenu* menu, const QString& text, const QString& tag) {
    QAction* a = menu->addAction(text);
    a->setData(tag);
    return a;
}

bool optionHeld() {
    return Keyboard::optionKey();
}

// The leading whole number of a field: 0 without one.
qint64 partnerNumber(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isDigit())
        ++i;
    // At most 12 digits are read, which keeps the number and its product with 16 in
    // completeRowMenu far inside 64 bits. "720 px" gives 720, an empty text 0.
    return text.left(qMin<qsizetype>(i, 12)).toLongLong();
}

} // namespace

void wExportMovie::insertCode(const QString& text) {
    efStringAddition->setSelText(text);
}

// ---- source box ----

bool wExportMovie::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
        // Escape in one of these boxes just takes the focus away, and true stops the key here,
        // before the window can act on it. The inner line edit is compared as well, because in an
        // editable combo box that is the widget with the focus.
        for (ComboBox* box : {cbvCodec, cbvBitrate, cbaCodec, cbaBitrate, cbaSampleRate, cbFileFormat}) {
            if (o == box || o == box->lineEdit()) {
                focusWindow();
                return true;
            }
        }
    }
    if ((o == GroupBox2[0] || o == GroupBox2[1]) && e->type() == QEvent::MouseMove) {
        if (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier)
            FreeToolTip::show(QCursor::pos() + QPoint(15, 15),
                              stVideoCodec->text() + "\n" + stVideoSize->text(), this);
    } else if ((o == GroupBox2[0] || o == GroupBox2[1] || o == pmAudiotracks) && e->type() == QEvent::Leave) {
        FreeToolTip::hide();
    } else if (o == pmAudiotracks && e->type() == QEvent::MouseMove) {
        const int row = pmAudiotracks->ListIndex();
        if (myFfmpegClass && row >= 0) {
            const int track = pmAudiotracks->RowTag(row).toInt();
            if (track >= 0 && track < myFfmpegClass->myAudioTracks.size())
                FreeToolTip::show(QCursor::pos() + QPoint(15, 15),
                                  myFfmpegClass->myAudioTracks.at(track).details(), this);
        }
    } else if (o == pmAudiotracks && e->type() == QEvent::MouseButtonPress) {
        FreeToolTip::hide();
    } else if (o == cbExportEndDuration && (e->type() == QEvent::MouseMove || e->type() == QEvent::MouseButtonPress)) {
        // Right of the box the caption is a switch between "End" and "Duration".
        const int x = static_cast<QMouseEvent*>(e)->position().toPoint().x();
        const bool onCaption = x > 20;
        if (e->type() == QEvent::MouseMove) {
            cbExportEndDuration->setCursor(onCaption ? Qt::PointingHandCursor : Qt::ArrowCursor);
            QFont f = cbExportEndDuration->font();
            f.setUnderline(onCaption);
            cbExportEndDuration->setFont(f);
        } else if (onCaption) {
            // Consumed, or the checkbox would take the same press and flip its check mark too.
            setEndCaption(!endIsDuration());
            return true;
        }
    } else if (o == cbExportEndDuration && e->type() == QEvent::Leave) {
        QFont f = cbExportEndDuration->font();
        f.setUnderline(false);
        cbExportEndDuration->setFont(f);
    } else if ((o == rbAddUseCode[0] || o == rbAddUseCode[1]) && e->type() == QEvent::MouseButtonPress) {
        if (optionHeld())
            efStringAddition->setText(QString());
    }
    return ResizeableSheetWindow::eventFilter(o, e);
}

void wExportMovie::showSourceMenu() {
    QMenu menu;
    QAction* play = addTagged(&menu, QStringLiteral("Play with VLC"), QStringLiteral("PlayWithVLC"));
    play->setIcon(VLCpic());
    play->setEnabled(myFfmpegClass != nullptr);
    // Execution waits here until the menu closes, and a dismissed menu gives null. The action
    // belongs to the local menu, so its tag is read before the method ends; the other menus in
    // this file work the same way.
    QAction* chosen = Popup::execAtMouse(&menu);
    if (chosen && chosen->data().toString() == QLatin1String("PlayWithVLC"))
        PlayWithVLC();
}

void wExportMovie::PlayWithVLC() {
    // Needed although the menu item is disabled without a movie, because the V key calls this
    // method directly.
    if (!myFfmpegClass)
        return;
    // A player started before goes on playing, also after the dialog has closed: only the
    // newest is the dialog's to stop (Q, closing). The program ends it at quit.
    if (myVLCShell && myVLCShell->IsRunning()) {
        VLCShell* earlier = myVLCShell;
        // As a child of the dialog the player would be destroyed with it, so it is given to the
        // application object. From then on the dialog no longer keeps a pointer to it, and its own
        // completed signal deletes it; deleteLater waits until the signal has been dealt with.
        earlier->setParent(QCoreApplication::instance());
        connect(earlier, &Shell::completed, earlier, &QObject::deleteLater);
    }
    // The input is a local path or the relay's login-free address.
    myVLCShell = VLCShell::startPlain(this, myFfmpegClass->myPath, Globals::VLCOptions());
}

// ---- size and ratio menus ----

void wExportMovie::sizeMenu(bool full) {
    QMenu menu;
    const QStringList sizes =
        full ? QStringList{"176,144,2GP", "320,240,4:3", "320,180,16:9", "640,480,4:3", "640,360,16:9", "720,576,DV PAL",
                           "720,405,16:9", "720,480,DV NTSC", "1024,576,16:9", "1280,720,HDTV", "1920,1080,HDTV"}
             : QStringList{"176,144,2GP", "640,480,4:3", "640,360,16:9", "720,576,DV PAL", "720,480,DV NTSC",
                           "1024,576,16:9", "1280,720,HDTV", "1920,1080,HDTV"};
    for (const QString& s : sizes) {
        // Each entry is width, height and label, so a label must not contain a comma. "720,576,DV
        // PAL" becomes the text "720 x 576 (DV PAL)" with the tag "720,576".
        const QStringList f = s.split(',');
        addTagged(&menu, f[0] + " x " + f[1] + " (" + f[2] + ")", f[0] + ',' + f[1]);
    }
    if (full) {
        menu.addSeparator();
        // A lone comma splits into two empty parts, so choosing this clears both fields.
        addTagged(&menu, LanguageConstants::kSameAsSource(), QStringLiteral(","));
    }
    if (QAction* chosen = Popup::execAtMouse(&menu)) {
        const QString tag = chosen->data().toString();
        efvWidth->setText(tag.section(',', 0, 0));
        efvHeight->setText(tag.section(',', 1, 1));
    }
}

void wExportMovie::ratioMenu() {
    QMenu menu;
    addTagged(&menu, LanguageConstants::kSameAsSource(), QStringLiteral(","));
    menu.addSeparator();
    addTagged(&menu, QStringLiteral("16:9"), QStringLiteral("16,9"));
    addTagged(&menu, QStringLiteral("4:3"), QStringLiteral("4,3"));
    if (!efvWidth->Text().isEmpty() && !efvHeight->Text().isEmpty()) {
        menu.addSeparator();
        addTagged(&menu, efvWidth->Text() + ':' + efvHeight->Text(), efvWidth->Text() + ',' + efvHeight->Text());
    }
    if (QAction* chosen = Popup::execAtMouse(&menu)) {
        const QString tag = chosen->data().toString();
        efRatioWidth->setText(tag.section(',', 0, 0));
        efRatioHeight->setText(tag.section(',', 1, 1));
    }
}

void wExportMovie::completeRowMenu(NumbersLettersOnlyEditField* field) {
    const bool widthField = field == efvWidth || field == efRatioWidth;
    NumbersLettersOnlyEditField* partner = field == efvWidth        ? efvHeight
                                           : field == efvHeight     ? efvWidth
                                           : field == efRatioWidth ? efRatioHeight
                                                                   : efRatioWidth;
    const qint64 p = partnerNumber(partner->Text());
    QMenu menu;
    // A width field with 576 beside it is offered 576 * 4 / 3 = 768 and 576 * 16 / 9 = 1024. A
    // height field with 722 beside it gets 722 / 4 * 3 = 541.5, rounded to 542, and 406 for 16:9.
    for (const auto& [w, h, mark] : {std::tuple{4, 3, "4:3"}, std::tuple{16, 9, "16:9"}}) {
        // The width from a height, the height from a width; halves round up.
        const qint64 v = widthField ? qint64(std::floor(double(p * w) / h + 0.5)) : qint64(std::floor(double(p) / w * h + 0.5));
        const QString text = widthField ? QString::number(v) + 'x' + QString::number(p)
                                        : QString::number(p) + 'x' + QString::number(v);
        addTagged(&menu, text + " (" + mark + ")", QString::number(v));
    }
    if (QAction* chosen = Popup::execAtMouse(&menu))
        field->setText(chosen->data().toString());
    focusWindow();
}

// ---- own code menu ----

void wExportMovie::ShowFfmpegCodeContextualMenu() {
    namespace L = LanguageConstants;
    efStringAddition->setFocus();
    QMenu menu;
    addTagged(&menu, QStringLiteral("Get Code"), QStringLiteral("GetCode"));
    QMenu* add = menu.addMenu(QStringLiteral("Add Code"));
    QMenu* video = add->addMenu(QStringLiteral("Video"));
    addTagged(video, QStringLiteral("Flip Horizontal"), QStringLiteral("FlipH"));
    addTagged(video, QStringLiteral("Flip Vertical"), QStringLiteral("FlipV"));
    video->addSeparator();
    addTagged(video, QStringLiteral("Grayscale"), QStringLiteral("Grayscale"));
    addTagged(video, QStringLiteral("Sepia"), QStringLiteral("Sepia"));
    addTagged(video, QStringLiteral("Negative"), QStringLiteral("Negative"));
    addTagged(video, QStringLiteral("Negative (color only)"), QStringLiteral("ColorNegative"));
    addTagged(video, QStringLiteral("Vintage"), QStringLiteral("Vintage"));
    video->addSeparator();
    addTagged(video, L::kChangeGamma(), QStringLiteral("ChangeGamma"));
    QMenu* audio = add->addMenu(QStringLiteral("Audio"));
    addTagged(audio, L::kChangeVolume(), QStringLiteral("ChangeVolume"));
    addTagged(audio, L::kSetAudioTrackLanguage(), QStringLiteral("SetAudioTrackLanguage"))
        ->setEnabled(pmAudiotracks->ListCount() > 0);
    QMenu* special = add->addMenu(QStringLiteral("Special"));
    addTagged(special, QStringLiteral("Remove Channel Logo..."), QStringLiteral("RemoveChannelLogo"));
    special->addSeparator();
    addTagged(special, QStringLiteral("Convert 3D (side by side) to 2D"), QStringLiteral("3d2d"));
    QMenu* anaglyph = special->addMenu(QStringLiteral("Convert 3D (side by side) to 3D (anaglyph)"));
    addTagged(anaglyph, QStringLiteral("Red - Cyan"), QStringLiteral("3dAnaglyphRedCyan"));
    addTagged(anaglyph, QStringLiteral("Yellow - Blue"), QStringLiteral("3dAnaglyphYellowBlue"));
    addTagged(anaglyph, QStringLiteral("Green - Magenta"), QStringLiteral("3dAnaglyphGreenMagenta"));
    add->addSeparator();
    addTagged(add, QStringLiteral("File Path..."), QStringLiteral("FilePath"));
    menu.addSeparator();
    addTagged(&menu, QStringLiteral("Clear Field"), QStringLiteral("ClearField"));
    if (optionHeld()) {
        menu.addSeparator();
        QMenu* intern = menu.addMenu(QStringLiteral("Intern"));
        // Here text and tag are the same. runCodeMenuItem inserts such a tag as it is if it starts
        // with # or equals the pixel format option; a new entry of another shape needs a branch
        // there.
        for (const char* t : {"#IN_FILE#", "#OUT_FILE#", "-pix_fmt yuv420p"})
            addTagged(intern, QLatin1String(t), QLatin1String(t));
    }
    if (QAction* chosen = Popup::execAtMouse(&menu))
        runCodeMenuItem(chosen->data().toString());
}

void wExportMovie::runCodeMenuItem(const QString& tag) {
    // Tags must match those given in ShowFfmpegCodeContextualMenu; case does not matter. Each
    // snippet has a space at both ends, so it stays apart from code it is inserted between. The
    // grayscale matrix gives red, green and blue the same mix, and as .3 + .4 + .3 = 1 white stays
    // white.
    static const QList<QPair<QString, QString>> snippets{
        {"FlipH", " -vf \"hflip\" "},
        {"FlipV", " -vf \"vflip\" "},
        {"ChangeGamma", " -filter:v lutyuv=\"y=gammaval( 1 )\" "},
        {"Grayscale", " -pix_fmt yuv420p -vf colorchannelmixer=.3:.4:.3:0:.3:.4:.3:0:.3:.4:.3 "},
        {"Sepia", " -pix_fmt yuv420p -vf colorchannelmixer=.393:.769:.189:0:.349:.686:.168:0:.272:.534:.131 "},
        {"Negative", " -pix_fmt yuv420p -vf curves=preset=negative "},
        {"ColorNegative", " -pix_fmt yuv420p -vf curves=preset=color_negative "},
        {"Vintage", " -pix_fmt yuv420p -vf curves=preset=vintage "},
        {"ChangeVolume", " -af volume=1 "},
        {"3dAnaglyphRedCyan", " -pix_fmt yuv420p -vf stereo3d=sbsl:arcd "},
        {"3dAnaglyphYellowBlue", " -pix_fmt yuv420p -vf stereo3d=sbsl:aybd "},
        {"3dAnaglyphGreenMagenta", " -pix_fmt yuv420p -vf stereo3d=sbsl:agmd "},
        {"3d2d", " -vf crop=in_w/2:in_h:0:0 "},
    };
    for (const auto& [t, text] : snippets) {
        if (t.compare(tag, Qt::CaseInsensitive) != 0)
            continue;
        insertCode(text);
        // These take one half of a side by side picture or merge both, which halves the width:
        // 1920x1080 cropped to in_w/2 is 960x1080. The 16:9 ratio makes it show at full width
        // again. The test is on the table's own tag, so the case of the argument does not matter.
        if (t.startsWith(QLatin1String("3d"))) {
            efRatioWidth->setText(QStringLiteral("16"));
            efRatioHeight->setText(QStringLiteral("9"));
        }
        return;
    }
    if (tag.startsWith('#') || tag == QLatin1String("-pix_fmt yuv420p")) {
        insertCode(tag);
    } else if (tag.compare(QLatin1String("GetCode"), Qt::CaseInsensitive) == 0) {
        rbAddUseCode[0]->setValue(false);
        // Qt does not let the checked button of an auto-exclusive group be unchecked, so
        // exclusivity is lifted on both before button 1 is turned off.
        rbAddUseCode[1]->setAutoExclusive(false);
        rbAddUseCode[0]->setAutoExclusive(false);
        rbAddUseCode[1]->setValue(false);
        const QString previous = efStringAddition->Text();
        // The field is empty while the options are collected, and its former text is then added
        // back once between them and the output mark.
        efStringAddition->setText(QString());
        const QString start =
            cbExportStart->Value() ? QStringLiteral("-ss ") + efExportStart->Text() + QLatin1Char(' ') : QString();
        const QString options = GetFfmpegConvertionString();
        // With start on at 0:10, options "-an" and old text "-sn" the field reads "-ss 0:10 -i
        // #IN_FILE# -an -sn #OUT_FILE#". Standing before -i, -ss makes ffmpeg seek in the input
        // rather than decode and drop the frames up to there.
        efStringAddition->setText(start + QStringLiteral("-i #IN_FILE# ") + (options.isEmpty() ? options : options + ' ') +
                                  previous + QStringLiteral(" #OUT_FILE#"));
        rbAddUseCode[0]->setAutoExclusive(true);
        rbAddUseCode[1]->setAutoExclusive(true);
        rbAddUseCode[1]->setValue(true);
        EnableGui();
        ResetPresetButton();
    } else if (tag.compare(QLatin1String("ClearField"), Qt::CaseInsensitive) == 0) {
        efStringAddition->setText(QString());
    } else if (tag.compare(QLatin1String("FilePath"), Qt::CaseInsensitive) == 0) {
        // A set openFile hook takes the place of the real dialog. An empty answer means no file
        // was chosen; a path goes through FfmpegArgs::word, so it is quoted for the splitter that
        // reads the field.
        const QString file =
            dialogs.openFile ? dialogs.openFile(LanguageConstants::kChoose())
                             : FileDialogs::getOpenFileNameLabelled(this, LanguageConstants::kChoose(),
                                                                    QString(), LanguageConstants::kChoose());
        if (!file.isEmpty())
            insertCode(QLatin1Char(' ') + FfmpegArgs::word(file) + QLatin1Char(' '));
    } else if (tag.compare(QLatin1String("SetAudioTrackLanguage"), Qt::CaseInsensitive) == 0) {
        if (links().audioTrackLanguages) {
            const QString text = links().audioTrackLanguages(this, pmAudiotracks->ListCount());
            if (!text.isEmpty())
                insertCode(text);
        }
    } else if (tag.compare(QLatin1String("RemoveChannelLogo"), Qt::CaseInsensitive) == 0) {
        DoDelogo();
    }
}

// ---- help menu ----

void wExportMovie::showFfmpegHelpContextualMenu() {
    QMenu menu;
    addTagged(&menu, QStringLiteral("ffmpeg help..."), QStringLiteral("1"));
    addTagged(&menu, QStringLiteral("ffmpeg formats..."), QStringLiteral("2"));
    addTagged(&menu, QStringLiteral("ffmpeg codecs..."), QStringLiteral("3"));
    addTagged(&menu, QStringLiteral("ffmpeg filter..."), QStringLiteral("6"));
    menu.addSeparator();
    addTagged(&menu, QStringLiteral("ffmpeg documentation..."), QStringLiteral("4"));
    addTagged(&menu, QStringLiteral("ffmpeg wiki..."), QStringLiteral("5"));
    addTagged(&menu, QStringLiteral("ffmpeg support forum..."), QStringLiteral("forum"));
    if (optionHeld() && links().ffmpegConsole) {
        menu.addSeparator();
        addTagged(&menu, QStringLiteral("debug..."), QStringLiteral("Debug"));
    }
    if (QAction* chosen = Popup::execAtMouse(&menu))
        runHelpItem(chosen->data().toString(), optionHeld());
}

void wExportMovie::runHelpItem(const QString& tag, bool option) {
    // Looked up in lower case, so new keys must be written that way. The addresses are fallbacks:
    // a preference under the name beside them comes first. Tag 6 opens a page, although its menu
    // item stands among those that run ffmpeg.
    static const QMap<QString, QPair<QString, QString>> pages{
        {"4", {"FfmpegDocumentationPage", "https://ffmpeg.org/ffmpeg.html"}},
        {"5", {"FfmpegWikiPage", "https://trac.ffmpeg.org/wiki"}},
        {"6", {"FfmpegFilterPage", "https://ffmpeg.org/ffmpeg-filters.html"}},
        {"forum", {"FfmpegForumPage", "https://ffmpeg.org/contact.html"}},
    };
    if (pages.contains(tag.toLower())) {
        const auto& [key, fallback] = pages.value(tag.toLower());
        Desktop::openUrl(QuarnPrefs::GetPref(key, fallback));
        return;
    }
    if (tag.compare(QLatin1String("Debug"), Qt::CaseInsensitive) == 0) {
        if (links().ffmpegConsole)
            links().ffmpegConsole(this);
        return;
    }
    QStringList args;
    QString title;
    if (tag == QLatin1String("1")) {
        args = {QStringLiteral("-h"), option ? QStringLiteral("full") : QStringLiteral("long")};
        title = QStringLiteral("ffmpeg help...");
    } else if (tag == QLatin1String("2")) {
        args = {QStringLiteral("-formats")};
        title = QStringLiteral("ffmpeg formats...");
    } else if (tag == QLatin1String("3")) {
        args = {QStringLiteral("-codecs")};
        title = QStringLiteral("ffmpeg codecs...");
    } else {
        return;
    }
    // Returns at once; the text comes with the finished signal. Because the dialog is the
    // connection's context, nothing is shown if it is destroyed before.
    FfmpegRun* run = FfmpegRun::start(QStringList{QStringLiteral("-hide_banner")} + args, probeTimeoutMs, this);
    connect(run, &FfmpegRun::finished, this, [this, title](const QString& text) {
        // A new window for each choice.
        auto* w = new wEditFieldOnly;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->AddText(text, title);
        w->show();
        emit helpShown(title, text);
    });
}

// ---- keys ----

void wExportMovie::DoKeyDown(const QString& key, bool shift) {
    const QString k = key.toUpper();
    auto toggle = [](CheckBox* box) {
        box->setValue(!box->Value());
        emit box->Action();
    };
    auto check = [](CheckBox* box) {
        if (!box->Value()) {
            box->setValue(true);
            emit box->Action();
        }
    };
    // S and C: with Shift the box is checked and its tool opens; without, the box flips and
    // its field takes the focus when it is on.
    auto boxKey = [&](CheckBox* box, PushBevelButton* tool, QWidget* field) {
        // Comes first, because it would take the focus away again from the field chosen below.
        focusWindow();
        if (shift) {
            check(box);
            tool->Push();
        } else {
            toggle(box);
            if (box->Value())
                field->setFocus();
        }
    };
    if (k == QLatin1String("V")) {
        PlayWithVLC();
    } else if (k == QLatin1String("Q")) {
        if (myVLCShell)
            myVLCShell->KillStream();
    } else if (k == QLatin1String("S")) {
        boxKey(cbExportStart, bbStartPreview, efExportStart);
    } else if (k == QLatin1String("E") || k == QLatin1String("D")) {
        // E and D share one box and one field and differ in the caption. With the caption on End,
        // D switches it to Duration, checks the box and focuses the field; a second D flips the
        // box off. With Shift the box always ends up checked and the preview button is pressed.
        const bool wantDuration = k == QLatin1String("D");
        if (shift) {
            setEndCaption(wantDuration);
            check(cbExportEndDuration);
            bbEndPrieview->Push();
        } else if (endIsDuration() != wantDuration) {
            setEndCaption(wantDuration);
            check(cbExportEndDuration);
            focusWindow();
            efExportDuration->setFocus();
        } else {
            focusWindow();
            toggle(cbExportEndDuration);
            if (cbExportEndDuration->Value())
                efExportDuration->setFocus();
        }
    } else if (k == QLatin1String("C")) {
        boxKey(cbExportCrop, bbExportCrop, efExportCrop);
    } else if (k == QLatin1String("X")) {
        dtExpert->setValue(!dtExpert->Value());
        emit dtExpert->Action();
    } else if (k == QLatin1String("F")) {
        // When both parts are closed, the first F opens the two together; a second one closes just
        // the code part. With the expert part closed and the code part open, F closes the code
        // part and leaves the other alone.
        if (!dtExpert->Value() && !dtAddCode->Value()) {
            dtExpert->setValue(true);
            emit dtExpert->Action();
        }
        dtAddCode->setValue(!dtAddCode->Value());
        emit dtAddCode->Action();
    } else if (k == QLatin1String("P")) {
        bbPresets->Push();
    } else if (k == QLatin1String("A")) {
        // The index of the button to turn on: with button 0 on it is 1, otherwise 0. Turning that
        // one on turns the other off through exclusivity.
        const int on = rbAddUseCode[0]->Value() ? 1 : 0;
        rbAddUseCode[on]->setValue(true);
        EnableGui();
    }
}

// ---- frames ----

void wExportMovie::grabFrame(const QString& position, std::function<void(const QPixmap& frame)> done) {
    // No movie loaded: nothing to grab from (the old frame stays, as after a failed grab).
    if (!myFfmpegClass) {
        // Here done runs before grabFrame returns, while after a started run it comes later from
        // the finished signal; callers must manage with both. A null frame means failure.
        Beep::beep();
        done(QPixmap());
        return;
    }
    const QString picture = QDir(Paths::tempFolder()).filePath(QStringLiteral("ExportCropPreview.png"));
    // The name is the same each time, so a picture left from before is removed first; else a
    // failed run would end with the old frame being loaded.
    QFile::remove(picture);
    showWait(QStringLiteral("Grabbing Image..."));
    FfmpegRun* run = FfmpegRun::start({QStringLiteral("-hide_banner"), QStringLiteral("-y"), QStringLiteral("-ss"),
                                       position, QStringLiteral("-i"), myFfmpegClass->myPath, QStringLiteral("-frames:v"),
                                       QStringLiteral("1"), picture},
                                      probeTimeoutMs, this);
    m_probe = run;
    connect(run, &FfmpegRun::finished, this, [this, run, picture, done] {
        // A later grab may have put its own run into m_probe, so it is cleared only if it still
        // holds this one.
        if (m_probe == run)
            m_probe = nullptr;
        hideWait();
        QPixmap frame;
        // After a cancel the picture may be incomplete, so it is not loaded: the null frame then
        // leads to the beep and to done, as with a failure.
        if (!run->canceled())
            frame.load(picture);
        QFile::remove(picture);
        if (frame.isNull())
            Beep::beep();
        done(frame);
    });
}

void wExportMovie::ShowPreviewImage(const QString& position, bool previewOnly, bool logoMode,
                                    std::function<void(bool shown)> done) {
    if (!myFfmpegClass) {
        if (done)
            done(false);
        return;
    }
    grabFrame(position, [this, position, previewOnly, logoMode, done](const QPixmap& frame) {
        bool shown = false;
        if (!frame.isNull() && links().framePreview) {
            // 0 is the plain preview, 2 the logo tool and 1 the crop tool; previewOnly wins when
            // both flags are set.
            const int mode = previewOnly ? 0 : logoMode ? 2 : 1;
            QString time = position;
            QString rect = logoMode ? QuarnPrefs::GetPref(QStringLiteral("DeLogoCropString"), QStringLiteral("0:0:0:0"))
                                    : efExportCrop->Text();
            shown = true;
            // The hook gets time and rect as variables and leaves the user's choice in them; true
            // means accepted. A dismissed plain preview is reported as not shown, but in the two
            // tool modes done gets true as soon as the hook has been called.
            if (links().framePreview(this, frame, mode, time, rect)) {
                if (mode == 0) {
                    InputModule::state().InputText = time;
                } else if (mode == 1) {
                    efExportCrop->setText(rect);
                } else {
                    DelogoString = rect;
                    QuarnPrefs::SetPref(QStringLiteral("DeLogoCropString"), rect);
                }
            } else if (mode == 0) {
                shown = false;
            }
        }
        if (done)
            done(shown);
    });
}

void wExportMovie::ShowEndImage(std::function<void(bool shown)> done) {
    QString position;
    // The field holds a position itself when its caption is End, and is taken as one when the
    // start box is off, as counting then begins at zero. Otherwise start and duration are added:
    // 1:00 and 0:30 make 90 seconds, the frame at 1:30.
    if (!endIsDuration() || !cbExportStart->Value())
        position = efExportDuration->Text();
    else
        position = Globals::SecondsToTimeString(Globals::TimeStringToSeconds(efExportStart->Text()) +
                                                    Globals::TimeStringToSeconds(efExportDuration->Text()),
                                                true);
    focusWindow();
    ShowPreviewImage(position, true, false, std::move(done));
}

void wExportMovie::doCroptool() {
    if (!myFfmpegClass)
        return;
    // The position is kept in minutes and passed on in seconds: 2.0 gives "120". A movie of 90
    // seconds is shorter than that, so the stored value is reset to 0 and the first frame is used.
    // Text that is no number counts as 0.
    double minutes = QuarnPrefs::GetPref(QStringLiteral("LastExportCropMoviePosition"), QStringLiteral("2.0")).toDouble();
    focusWindow();
    if (myFfmpegClass->DurationSeconds < minutes * 60) {
        QuarnPrefs::SetPref(QStringLiteral("LastExportCropMoviePosition"), QStringLiteral("0"));
        minutes = 0;
    }
    ShowPreviewImage(QString::number(minutes * 60), false, false);
}

void wExportMovie::DoDelogo() {
    // The zero rectangle stands for no choice. Only an accepted rectangle replaces it, so the
    // callback looks at the string and ignores the flag, which is also true after a dismissed tool
    // window. It has to be set before the call, as the callback may run before that returns.
    DelogoString = QStringLiteral("0:0:0:0");
    ShowPreviewImage(QStringLiteral("0"), false, true, [this](bool) {
        if (DelogoString == QLatin1String("0:0:0:0"))
            return;
        const QStringList f = DelogoString.split(QLatin1Char(':'));
        // Without ":band=5": Debian's ffmpeg has no band option in its delogo filter any more.
        QString filter = QStringLiteral("-vf delogo=w=w#:h=h#:x=x#:y=y#");
        // Each mark is a letter with #, so the option names w=, h=, x= and y= are not hit.
        // "100:50:20:10" gives "-vf delogo=w=100:h=50:x=20:y=10". value() returns an empty text
        // for a part that is absent, where an index would be out of range.
        filter.replace(filter.indexOf("w#"), 2, f.value(0));
        filter.replace(filter.indexOf("h#"), 2, f.value(1));
        filter.replace(filter.indexOf("x#"), 2, f.value(2));
        filter.replace(filter.indexOf("y#"), 2, f.value(3));
        insertCode(QLatin1Char(' ') + filter + QLatin1Char(' '));
    });
}

// ---- presets ----

void wExportMovie::showPresetEditor() {
    ConvertContainerList* categories = links().categories ? links().categories() : nullptr;
    if (!categories)
        return;
    auto* editor = new wEditConversionPresets(this, *categories,
                                              links().lastUsedPreset ? links().lastUsedPreset() : nullptr);
    // open() returns while the editor is still showing, so it lives on the heap and frees itself
    // when closed.
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->open();
}
