/*
 * Turns a recording or local video files into ffmpeg jobs, using the settings chosen in a dialog.
 * A source is first probed by an ffmpeg run, and the parsed result is kept in myFfmpegClass, which
 * the display, the size estimate and the command building read. On export, currentSettings copies
 * the controls into a plain value, ConvertCommand turns that into arguments and queueJob hands
 * them to the runner. m_probe marks the one probe whose result still counts. The controls are
 * restored from preferences at opening and stored once in done(), and the opener gets its answer
 * through InputModule's InputText.
 */
#include "movies/wExportMovie.h"

#include "core/GlobalsDialogs.h"
#include "core/GlobalsFiles.h"
#include "core/GlobalsStrings.h"
#include "core/GlobalsTime.h"
#include "core/GlobalsWindows.h"
#include "core/LanguageConstants.h"
#include "core/QuarnPrefs.h"
#include "movies/ConversionPresets.h"
#include "movies/ConvertShellClass.h"
#include "movies/FfmpegRun.h"
#include "platform/sys/Desktop.h"
#include "platform/sys/Paths.h"
#include "platform/ui/Beep.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/DisclosureTriangle.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/MenuCommands.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/RadioButton.h"
#include "receiver/InputModule.h"
#include "receiver/MoviesClass.h"
#include "receiver/VLCShell.h"
#include "ui/BevelButtons.h"
#include "ui/DropFileShellpath.h"
#include "ui/NumbersLettersOnlyEditField.h"
#include "ui/wEditFieldOnly.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QStandardPaths>
#include <QToolTip>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Set by the constructor and null again once the dialog is destroyed, so current() may return
// null.
QPointer<wExportMovie> g_exportMovie;

QString desktopFolder() {
    return Paths::existingUserFolder(QStandardPaths::DesktopLocation);
}

// The leading whole number of a bitrate text: "1500k" 1500, "2M" 2, "auto" 0.
qint32 leadingRate(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isDigit())
        ++i;
    // At most nine digits are converted, because 999999999 still fits a qint32; with more digits
    // toInt could overflow and return 0. No leading digit gives an empty text and so 0.
    return text.left(i).left(9).toInt();
}

// The rows are added before the text is set. The text need not be one of the rows: a value the
// user typed is stored and restored as plain text.
void restoreCombo(ComboBox* box, const QStringList& rows, const char* key, const QString& fallback) {
    box->AddRows(rows);
    box->setText(QuarnPrefs::GetPref(QLatin1String(key), fallback));
}

void restoreRow(PopupMenu* menu, const char* key, int fallback) {
    const int row = QuarnPrefs::GetPref(QLatin1String(key), fallback);
    // A damaged preference must not leave the menu without a row.
    menu->setListIndex(row >= 0 && row < menu->ListCount() ? row : fallback);
}

} // namespace

wExportMovie* wExportMovie::current() {
    return g_exportMovie;
}

// The order of the calls matters. CreateControls makes the widgets, connectHandlers needs them,
// and openControls relies on the handlers being connected, because it emits Action to bring
// dependent controls into line.
wExportMovie::wExportMovie(QWidget* parent) : ResizeableSheetWindow(parent) {
    setObjectName("wExportMovie");
    setWindowTitle(QStringLiteral("Convert Movie"));
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    resize(500, 700);
    setMinimumSize(500, 300);
    // The width may grow freely but the height ends at 700, the size used when the code area is
    // open. The other heights are 300 without expert settings and 578 with them.
    setMaximumSize(32000, 700);
    Resizeable = false;
    g_exportMovie = this;
    runner = ConvertShellClass::instance();
    setAcceptDrops(true);
    CreateControls();
    connectHandlers();
    openControls();
    // Event_Open: the code area first, since ShowExpert reads it for the height.
    dtAddCode->setValue(QuarnPrefs::GetPref(QStringLiteral("ExportShowFfmpegCode"), false));
    ExportExpert = QuarnPrefs::GetPref(QStringLiteral("ExportExpert"), false);
    ShowExpert(ExportExpert);
}

// Covers a dialog that is destroyed without passing through done(), which cancels the probe too.
wExportMovie::~wExportMovie() {
    if (m_probe)
        m_probe->cancel();
}

// ---- remembered settings ----

void wExportMovie::openControls() {
    namespace L = LanguageConstants;
    const QString shortcut = L::kKeyboardShortcut() + QStringLiteral(": ");
    cbAllAudioTrackConvert->setValue(QuarnPrefs::GetPref(QStringLiteral("cbAllAudioTrackConvert"), false));
    stVideoSize->setText(QString());
    stVideoCodec->setText(QString());
    stDuration->setText(QString());
    stDestinationFileSize->setText(QString());
    stVideoPixelSize->setText(L::kSize() + QLatin1Char(':'));
    stExpert->setToolTip(shortcut + QStringLiteral("X"));
    for (QWidget* w : {static_cast<QWidget*>(stExpert), static_cast<QWidget*>(dtExpert),
                       static_cast<QWidget*>(stRatio), static_cast<QWidget*>(stRatio1),
                       static_cast<QWidget*>(stAddCode), static_cast<QWidget*>(dtAddCode)})
        w->setCursor(Qt::PointingHandCursor);

    restoreCombo(cbvCodec,
                 QStringList{QString(), QStringLiteral("Pass through")} +
                     QStringLiteral("flv, libx264, mpeg1video, mpeg2video, mpeg4, qtrle, dnxhd, prores").split(", "),
                 "cbvCodec", QStringLiteral("mpeg4"));
    restoreCombo(cbvBitrate,
                 QStringList{QString()} + QStringLiteral("3072, 2048, 1024, 768, 512, 256, 192, 128, 64, 32, 16").split(", "),
                 "cbvBitrate", QStringLiteral("1024"));
    efvWidth->setText(QuarnPrefs::GetPref(QStringLiteral("efvWidth"), QStringLiteral("720")));
    efvHeight->setText(QuarnPrefs::GetPref(QStringLiteral("efvHeight"), QStringLiteral("576")));
    efRatioWidth->setText(QuarnPrefs::GetPref(QStringLiteral("efRatioWidth"), QString()));
    efRatioHeight->setText(QuarnPrefs::GetPref(QStringLiteral("efRatioHeight"), QString()));
    cbDeinterlace->setValue(QuarnPrefs::GetPref(QStringLiteral("cbDeinterlace"), false));
    // Debian's ffmpeg has no MPEG-1 layer I encoder: "mp1" is not offered.
    restoreCombo(cbaCodec,
                 QStringList{QString(), QStringLiteral("Pass through")} +
                     QStringLiteral("aac,ac3,flac,mp2,libmp3lame,pcm_s16be,adpcm_ima_qt").split(','),
                 "cbaCodec", QStringLiteral("aac"));
    restoreCombo(cbaBitrate, QStringList{QString()} + QStringLiteral("1024, 512, 256, 192, 128, 64, 32, 16").split(", "),
                 "cbaBitrate", QStringLiteral("192"));
    restoreCombo(cbaSampleRate, QStringList{QString()} + QStringLiteral("32000, 44100, 48000").split(", "),
                 "cbaSampleRate", QStringLiteral("44100"));
    QStringList formats = QStringLiteral(".mkv, .mp4, .m4v, .mov, .ts, .avi, .flv, .flac, .mp3, .aiff, .m4a, .wav").split(", ");
    formats.sort();
    restoreCombo(cbFileFormat, formats, "cbFileFormat", QStringLiteral(".mp4"));
    restoreRow(pmAudioChannels, "pmAudioChannels", 2);
    cbAudioON->setValue(QuarnPrefs::GetPref(QStringLiteral("cbAudioON"), true));
    cbVideoON->setValue(QuarnPrefs::GetPref(QStringLiteral("cbVideoON"), true));
    pmH264Preset->AddRows(ConvertSettings::h264Presets());
    restoreRow(pmH264Preset, "pmH264Preset", 0);
    cbKeepSourceRatio->setValue(QuarnPrefs::GetPref(QStringLiteral("cbKeepSourceRatio"), true));

    cbExportStart->setToolTip(shortcut + QStringLiteral("S"));
    cbExportStart->setValue(QuarnPrefs::GetPref(QStringLiteral("cbExportStart"), false));
    cbExportEndDuration->setValue(QuarnPrefs::GetPref(QStringLiteral("cbExportEndDuration"), false));
    cbExportEndDuration->setCaption(QuarnPrefs::GetPref(QStringLiteral("cbExportEndDurationCaption"), L::kEnd()));
    cbExportCrop->setValue(QuarnPrefs::GetPref(QStringLiteral("cbExportCrop"), false));
    // The values were set by code, so the handlers are run by hand: they show or hide the range
    // and crop fields and enable the video and audio groups to match the boxes.
    for (CheckBox* box : {cbExportStart, cbExportEndDuration, cbExportCrop, cbVideoON, cbAudioON})
        emit box->Action();
    efExportStart->setText(QuarnPrefs::GetPref(QStringLiteral("efExportStart"), QStringLiteral("0:0:0")));
    efExportDuration->setText(QuarnPrefs::GetPref(QStringLiteral("efExportDuration"), QStringLiteral("0:0:0")));
    efExportCrop->setText(QuarnPrefs::GetPref(QStringLiteral("efExportCrop"), QStringLiteral("0:0:0:0")));

    bbPresets->setToolTip(shortcut + QStringLiteral("P"));
    efStringAddition->setText(QuarnPrefs::GetPref(QStringLiteral("efStringAddition"), QString()));
    rbAddUseCode[0]->setValue(QuarnPrefs::GetPref(QStringLiteral("rbAddUseCode0"), true));
    rbAddUseCode[1]->setValue(QuarnPrefs::GetPref(QStringLiteral("rbAddUseCode1"), false));
    for (RadioButton* rb : rbAddUseCode)
        rb->setToolTip(shortcut + QStringLiteral("A"));
    stAddCode->setToolTip(shortcut + QStringLiteral("F"));
    dtAddCode->setToolTip(shortcut + QStringLiteral("F"));
    // The presets button names the preset applied last; restored after every other control.
    bbPresets->setCaption(QuarnPrefs::GetPref(QStringLiteral("bbPresets"), QStringLiteral("Presets")));
}

// Stores the controls under the keys openControls reads; a setting added to one needs its
// counterpart in the other. It reads live widgets, so done() calls it before the base class
// finishes the dialog.
void wExportMovie::closeControls() {
    using QuarnPrefs::SetPref;
    SetPref(QStringLiteral("cbAllAudioTrackConvert"), cbAllAudioTrackConvert->Value());
    SetPref(QStringLiteral("cbvCodec"), cbvCodec->Text());
    SetPref(QStringLiteral("cbvBitrate"), cbvBitrate->Text());
    SetPref(QStringLiteral("efvWidth"), efvWidth->Text());
    SetPref(QStringLiteral("efvHeight"), efvHeight->Text());
    SetPref(QStringLiteral("efRatioWidth"), efRatioWidth->Text());
    SetPref(QStringLiteral("efRatioHeight"), efRatioHeight->Text());
    SetPref(QStringLiteral("cbDeinterlace"), cbDeinterlace->Value());
    SetPref(QStringLiteral("cbaCodec"), cbaCodec->Text());
    SetPref(QStringLiteral("cbaBitrate"), cbaBitrate->Text());
    SetPref(QStringLiteral("cbaSampleRate"), cbaSampleRate->Text());
    SetPref(QStringLiteral("cbFileFormat"), cbFileFormat->Text());
    SetPref(QStringLiteral("pmAudioChannels"), pmAudioChannels->ListIndex());
    SetPref(QStringLiteral("cbAudioON"), cbAudioON->Value());
    SetPref(QStringLiteral("cbVideoON"), cbVideoON->Value());
    SetPref(QStringLiteral("pmH264Preset"), pmH264Preset->ListIndex());
    SetPref(QStringLiteral("cbKeepSourceRatio"), cbKeepSourceRatio->Value());
    SetPref(QStringLiteral("cbExportStart"), cbExportStart->Value());
    SetPref(QStringLiteral("cbExportEndDuration"), cbExportEndDuration->Value());
    // The caption is stored as well as the tick, because it is what tells an end position from a
    // duration (see endIsDuration).
    SetPref(QStringLiteral("cbExportEndDurationCaption"), cbExportEndDuration->text());
    SetPref(QStringLiteral("cbExportCrop"), cbExportCrop->Value());
    SetPref(QStringLiteral("efExportStart"), efExportStart->Text());
    SetPref(QStringLiteral("efExportDuration"), efExportDuration->Text());
    SetPref(QStringLiteral("efExportCrop"), efExportCrop->Text());
    SetPref(QStringLiteral("bbPresets"), bbPresets->text());
    SetPref(QStringLiteral("efStringAddition"), efStringAddition->Text());
    SetPref(QStringLiteral("rbAddUseCode0"), rbAddUseCode[0]->Value());
    SetPref(QStringLiteral("rbAddUseCode1"), rbAddUseCode[1]->Value());
    // Event_Close
    SetPref(QStringLiteral("ExportExpert"), ExportExpert);
    SetPref(QStringLiteral("ExportShowFfmpegCode"), dtAddCode->Value());
    // A recording leaves myFile empty, so the desktop folder is stored instead. The next init()
    // without a recording finds a folder rather than a file and starts no probe.
    if (myFile.isEmpty())
        myFile = desktopFolder();
    if (myVLCShell)
        myVLCShell->KillStream();
    SetPref(QStringLiteral("LastUsedExportMoview"), myFile);
}

void wExportMovie::done(int r) {
    // Accepting, cancelling and closing end here, and m_stored keeps a second pass from storing
    // the settings again. It is set before anything else so that a close event arriving during the
    // work finds it true.
    if (!m_stored) {
        m_stored = true;
        if (m_probe)
            m_probe->cancel();
        closeControls();
    }
    ResizeableSheetWindow::done(r);
}

void wExportMovie::closeEvent(QCloseEvent* e) {
    // The window's close box is Cancel.
    if (!m_stored)
        InputModule::state().InputText = QStringLiteral("Cancel");
    ResizeableSheetWindow::closeEvent(e);
}

// ---- handlers ----

void wExportMovie::connectHandlers() {
    namespace L = LanguageConstants;
    connect(pbCancel, &PushButton::Action, this, &wExportMovie::pbCancel_Action);
    connect(pbExport, &PushButton::Action, this, &wExportMovie::pbExport_Action);
    connect(pbOpenMovie, &PushButton::Action, this, &wExportMovie::doOpenMovieDialog);
    // A click on the background ends the edit of a field.
    connect(this, &ResizeableSheetWindow::MouseDownAction, this, &wExportMovie::focusWindow);

    // Labels that act as links are underlined under the pointer.
    for (Label* label : {stExpert, stRatio, stRatio1, stAddCode, stAudioChannels}) {
        connect(label, &Label::MouseEnter, label, [label] { label->setUnderline(true); });
        connect(label, &Label::MouseExit, label, [label] { label->setUnderline(false); });
    }
    connect(stMovieName, &Label::MouseEnter, this, [this] {
        if (myFfmpegClass)
            stMovieName->setUnderline(true);
    });
    connect(stMovieName, &Label::MouseExit, this, [this] { stMovieName->setUnderline(false); });
    stMovieName->onMouseDown = [this](int, int) {
        if (!myFfmpegClass)
            return false;
        // The options, then what ffmpeg said; the input is the relay address, no login in it.
        const QString options = GetFfmpegConvertionString();
        auto* w = new wEditFieldOnly;
        // The text window has no parent and no owner here, so it deletes itself when closed.
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->AddText(options + "\n\n" + myFfmpegClass->myInitString, stMovieName->text());
        w->show();
        return true;
    };
    stExpert->onMouseDown = [this](int, int) {
        // The label acts as a larger click area for the triangle. Setting the value is followed by
        // Action by hand, so the same handler runs as for a click on the triangle.
        dtExpert->setValue(!dtExpert->Value());
        emit dtExpert->Action();
        return false;
    };
    connect(dtExpert, &DisclosureTriangle::Action, this, [this] {
        dtExpert->setToolTip(LanguageConstants::kKeyboardShortcut() + QStringLiteral(": X"));
        ShowExpert(dtExpert->Value());
        // ShowExpert has chosen the height but keeps the present width when opening, so the width
        // is put back to 500 here.
        resize(500, height());
    });
    stAddCode->onMouseDown = [this](int, int) {
        dtAddCode->setValue(!dtAddCode->Value());
        emit dtAddCode->Action();
        return false;
    };
    connect(dtAddCode, &DisclosureTriangle::Action, this, [this] {
        // Opening the code area makes room down to 700 and lets the window be resized; closing it
        // returns to the fixed 500 by 578.
        if (dtAddCode->Value())
            resize(width(), 700);
        else
            resize(500, 578);
        showCodeArea();
        Resizeable = dtAddCode->Value();
    });
    Label1->onMouseDown = [](int, int) {
        Desktop::openUrl(QuarnPrefs::GetPref(QStringLiteral("FfmpegHomePage"), QStringLiteral("https://ffmpeg.org/")));
        return false;
    };

    // Video
    connect(cbvCodec, &PopupMenu::TextChange, this, [this] {
        // The preset menu has a meaning just for H.264 codecs, so it and its label disappear for
        // others. The chosen row stays and is still part of currentSettings.
        const bool h264 = ConvertSettings::h264Codec(cbvCodec->Text());
        pmH264Preset->setVisible(h264);
        labH264Preset->setVisible(h264);
        ResetPresetButton();
    });
    connect(cbvBitrate, &PopupMenu::TextChange, this, [this] {
        ResetPresetButton();
        setFilesize();
    });
    connect(pmH264Preset, &PopupMenu::Change, this, [this] {
        // Row 0 leaves the bitrate alone. A row above it empties the bitrate field, so a preset
        // and a fixed bitrate are not both requested; setPreset relies on this too.
        if (pmH264Preset->ListIndex() > 0)
            cbvBitrate->setText(QString());
    });
    connect(cbVideoON, &CheckBox::Action, this, [this] {
        gbVideo->setEnabled(cbVideoON->Value());
        cbDeinterlace->setEnabled(cbVideoON->Value());
        setFilesize();
    });
    for (NumbersLettersOnlyEditField* f : {efvWidth, efvHeight, efRatioWidth, efRatioHeight}) {
        connect(f, &TextField::TextChange, this, &wExportMovie::ResetPresetButton);
        // Escape in a field ends the edit and is reported as handled. Without this it could reach
        // the dialog, where Escape means Cancel.
        f->onEscAction = [this] {
            focusWindow();
            return true;
        };
    }
    connect(cbKeepSourceRatio, &CheckBox::Action, this, &wExportMovie::ResetPresetButton);

    // Audio and format
    connect(cbaCodec, &PopupMenu::TextChange, this, &wExportMovie::ResetPresetButton);
    connect(cbaSampleRate, &PopupMenu::TextChange, this, &wExportMovie::ResetPresetButton);
    connect(cbFileFormat, &PopupMenu::TextChange, this, &wExportMovie::ResetPresetButton);
    connect(cbaBitrate, &PopupMenu::TextChange, this, [this] {
        ResetPresetButton();
        setFilesize();
    });
    connect(cbAudioON, &CheckBox::Action, this, [this] {
        gbAudio->setEnabled(cbAudioON->Value());
        setFilesize();
    });

    // Range and crop
    connect(cbExportStart, &CheckBox::Action, this, [this] {
        cExportStart->setVisible(cbExportStart->Value());
        // The input options depend on the start position, so a probed movie gets them rebuilt when
        // the box is switched. pbExport_Action rebuilds them again, since the text may have been
        // edited since.
        if (myFfmpegClass)
            myFfmpegClass->CreateInitString(cbExportStart->Value(), efExportStart->Text());
    });
    connect(cbExportEndDuration, &CheckBox::Action, this, [this] {
        cbExportEndDuration->setToolTip(LanguageConstants::kKeyboardShortcut() + QStringLiteral(": E D"));
        cExportDuration->setVisible(cbExportEndDuration->Value());
    });
    connect(cbExportCrop, &CheckBox::Action, this, [this] {
        cbExportCrop->setToolTip(LanguageConstants::kKeyboardShortcut() + QStringLiteral(": C"));
        cExportCrop->setVisible(cbExportCrop->Value());
    });
    for (NumbersLettersOnlyEditField* f : {efExportStart, efExportDuration, efExportCrop}) {
        connect(f, &TextField::TextChange, this, &wExportMovie::ResetPresetButton);
        // Keys these fields do not accept are passed on to DoKeyDown, so the letter shortcuts work
        // while a time or crop field has the focus.
        connect(f, &NumbersLettersOnlyEditField::InvalidKeyPressed, this,
                [this](const QString& key) { DoKeyDown(key, QGuiApplication::keyboardModifiers() & Qt::ShiftModifier); });
        f->onEscAction = [this] {
            focusWindow();
            return true;
        };
    }
    connect(efExportStart, &TextField::LostFocus, this, [this] { normalizeTimeField(efExportStart); });
    connect(efExportDuration, &TextField::LostFocus, this, [this] { normalizeTimeField(efExportDuration); });
    connect(efExportCrop, &TextField::LostFocus, this, [this] {
        // A crop needs four values. "10:20:30" has three parts, so it is replaced with "0:0:0:0".
        if (efExportCrop->Text().split(QLatin1Char(':')).size() != 4)
            efExportCrop->setText(QStringLiteral("0:0:0:0"));
    });
    efExportStart->onReturnKeyAction = [this] {
        bbStartPreview->Push();
        return true;
    };
    efExportDuration->onReturnKeyAction = [this] {
        bbEndPrieview->Push();
        return true;
    };
    efExportCrop->onReturnKeyAction = [this] {
        bbExportCrop->Push();
        return true;
    };
    connect(bbStartPreview, &BevelButton::Action, this, [this] {
        // Taking the focus away first lets the field's LostFocus handler tidy the time before it
        // is read on the next line.
        focusWindow();
        ShowPreviewImage(efExportStart->Text(), true, false, [this](bool shown) {
            // The preview returns the chosen position in InputText; if it was not shown, the field
            // keeps its value.
            if (shown)
                efExportStart->setText(InputModule::state().InputText);
        });
    });
    connect(bbEndPrieview, &BevelButton::Action, this, [this] {
        focusWindow();
        ShowEndImage([this](bool shown) {
            if (!shown)
                return;
            const QString chosen = InputModule::state().InputText;
            // The preview yields a position in the movie. It is used as it is when the field means
            // an end position or no start is set. For a duration the start is subtracted: start
            // 0:1:00 and chosen 0:3:30 are 60 and 210 seconds, so the field gets the time text for
            // 150 seconds.
            if (!cbExportStart->Value() || !endIsDuration())
                efExportDuration->setText(chosen);
            else
                efExportDuration->setText(Globals::SecondsToTimeString(
                    Globals::TimeStringToSeconds(chosen) - Globals::TimeStringToSeconds(efExportStart->Text()), true));
        });
    });
    connect(bbExportCrop, &BevelButton::Action, this, &wExportMovie::doCroptool);

    // Presets and own code
    connect(bbPresets, &BevelButton::Action, this, [this] {
        focusWindow();
        showPresetEditor();
    });
    connect(rbAddUseCode[0], &RadioButton::Action, this, &wExportMovie::EnableGui);
    connect(rbAddUseCode[1], &RadioButton::Action, this, &wExportMovie::EnableGui);
    efStringAddition->onKeyDown = [this](const QString& key) {
        // Character 27 is Escape: it leaves the code field and is reported as handled, while other
        // keys go on to the field.
        if (key == QString(QChar(27))) {
            focusWindow();
            return true;
        }
        return false;
    };
    efStringAddition->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(efStringAddition, &QWidget::customContextMenuRequested, this, [this] { ShowFfmpegCodeContextualMenu(); });
    // Both buttons show pressed while their menu is open.
    bbFfmpegCode->onMouseDown = [this](int, int) {
        Globals::ValueAndRefresh(bbFfmpegCode, true);
        ShowFfmpegCodeContextualMenu();
        Globals::ValueAndRefresh(bbFfmpegCode, false);
        return true;
    };
    bbFfmpegHelp->onMouseDown = [this](int, int) {
        Globals::ValueAndRefresh(bbFfmpegHelp, true);
        showFfmpegHelpContextualMenu();
        Globals::ValueAndRefresh(bbFfmpegHelp, false);
        return true;
    };
    gbSource->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(gbSource, &QWidget::customContextMenuRequested, this, [this] { showSourceMenu(); });
    for (GroupBox* box : GroupBox2) {
        // Mouse tracking delivers move events without a pressed button, which the event filter
        // would otherwise not see.
        box->setMouseTracking(true);
        box->installEventFilter(this);
    }
    pmAudiotracks->installEventFilter(this);
    // Escape in a combo box leaves it for the window; it does not cancel the dialog.
    for (ComboBox* box : {cbvCodec, cbvBitrate, cbaCodec, cbaBitrate, cbaSampleRate, cbFileFormat}) {
        box->installEventFilter(this);
        // An editable combo box has a line edit of its own that receives the keys, so the filter
        // is needed on both objects.
        if (box->lineEdit())
            box->lineEdit()->installEventFilter(this);
    }
    cbExportEndDuration->installEventFilter(this);
    stRatio->onMouseDown = [this](int, int) {
        sizeMenu(true);
        return true;
    };
    stAudioChannels->onMouseDown = [this](int, int) {
        sizeMenu(false);
        return true;
    };
    stRatio1->onMouseDown = [this](int, int) {
        ratioMenu();
        return true;
    };
    for (NumbersLettersOnlyEditField* f : {efvWidth, efvHeight, efRatioWidth, efRatioHeight}) {
        f->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(f, &QWidget::customContextMenuRequested, this, [this, f] { completeRowMenu(f); });
    }
    for (NumbersLettersOnlyEditField* f : {efExportStart, efExportDuration, efExportCrop}) {
        f->onMouseDown = [this, f](int, int) {
            // An Alt-click resets the field to its neutral value: four zeros for the crop, three
            // for the two times.
            if (QGuiApplication::keyboardModifiers() & Qt::AltModifier)
                f->setText(f == efExportCrop ? QStringLiteral("0:0:0:0") : QStringLiteral("0:0:0"));
            return false;
        };
    }
    for (RadioButton* rb : rbAddUseCode)
        rb->installEventFilter(this);

    // File > Open while the Open button shows; File > Close is Cancel.
    MenuCommands::bind(this, QStringLiteral("FileClose"), [this] {
        pbCancel_Action();
        return true;
    });
    MenuCommands::bind(this, QStringLiteral("FileOpen"), [this] {
        doOpenMovieDialog();
        return true;
    });
    MenuCommands::bindEnabler(this, [this] {
        namespace L = LanguageConstants;
        // The enabler writes the menu texts anew on each call and skips names for which no menu
        // item is found.
        const QList<QPair<const char*, QString>> texts{
            {"FileNew", L::kNew()}, {"FileOpen", L::kOpen()}, {"FileSaveAs", L::kSaveAs()}, {"FileImport", L::kImport()}};
        for (const auto& [name, text] : texts) {
            if (QAction* a = MenuCommands::item(QLatin1String(name)))
                a->setText(text);
        }
        if (QAction* open = MenuCommands::item(QStringLiteral("FileOpen")))
            open->setEnabled(!pbOpenMovie->isHidden());
        if (QAction* close = MenuCommands::item(QStringLiteral("FileClose")))
            close->setEnabled(true);
    });
    // The dialog blocks the main window's menu bar: it takes the two items' keys itself.
}

// ---- sources ----

void wExportMovie::prepareForLocalFiles() {
    namespace L = LanguageConstants;
    pbExport->setCaption(L::kConvert());
    pbOpenMovie->show();
    stHead->setText(L::kConvertMovie());
}

// Opens the dialog's first source. A recording is probed through its relay address, with an empty
// file name, which is how later steps tell it from a local file. Without a recording the last used
// file is probed again, provided it still exists; a stored folder merely fills myFile.
void wExportMovie::init(const std::shared_ptr<MoviesClass>& recording) {
    if (recording) {
        myMovieClass = recording;
        myFile.clear();
        myOpenedInputFiles.clear();
        // The relay address: ffmpeg reads the recording without the receiver's login.
        const QString address = recording->UnixPath();
        startProbe(address, recording->Title, address, QString());
        return;
    }
    const QString last = QuarnPrefs::GetPref(QStringLiteral("LastUsedExportMoview"), desktopFolder());
    myFile = last;
    const QFileInfo info(last);
    if (info.exists() && info.isFile()) {
        myOpenedInputFiles.append(last);
        CheckMovieFile(last);
    }
}

void wExportMovie::CheckMovieFile(const QString& file) {
    startProbe(file, QFileInfo(file).fileName(), file, file);
}

// Takes a list of files as one batch. Entries that are not existing files are dropped and the rest
// are sorted, so the batch order does not depend on the order of dropping. InputFileCount is the
// index of the file now in the dialog and starts at 0; just the first file is probed here.
void wExportMovie::openFiles(QStringList files) {
    files.erase(std::remove_if(files.begin(), files.end(), [](const QString& f) { return !QFileInfo(f).isFile(); }),
                files.end());
    // An empty selection also ends an earlier batch, but the movie already loaded stays in the
    // dialog.
    myOpenedInputFiles.clear();
    if (files.isEmpty())
        return;
    std::sort(files.begin(), files.end());
    myOpenedInputFiles = files;
    InputFileCount = 0;
    CheckMovieFile(files.first());
}

void wExportMovie::dragEnterEvent(QDragEnterEvent* e) {
    // Files are accepted over the whole window here; dropEvent then takes them just inside the
    // source box.
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
}

void wExportMovie::dropEvent(QDropEvent* e) {
    if (!gbSource->geometry().contains(e->position().toPoint()))
        return;
    QStringList files;
    for (const QUrl& url : e->mimeData()->urls()) {
        // Addresses that are not local files are left out; a drop with none left reaches openFiles
        // as an empty list.
        if (url.isLocalFile())
            files << url.toLocalFile();
    }
    e->acceptProposedAction();
    openFiles(files);
}

void wExportMovie::doOpenMovieDialog() {
    QStringList files;
    if (dialogs.openFile) {
        const QString file = dialogs.openFile(LanguageConstants::kOpen());
        if (!file.isEmpty())
            files << file;
    } else {
        files = FileDialogs::getOpenFileNames(this, LanguageConstants::kOpen());
    }
    // Several files chosen at once are taken as a drop of them.
    if (files.size() > 1)
        openFiles(files);
    else if (!files.isEmpty())
        CheckMovieFile(files.first());
}

// Cancels a running probe and starts a new one for input. The result arrives later in the finished
// handler, which builds myFfmpegClass and refreshes the dialog. The arguments name, path and file
// are carried along by value, because the caller's strings may be gone by then.
void wExportMovie::startProbe(const QString& input, const QString& name, const QString& path, const QString& file) {
    if (m_probe)
        m_probe->cancel();
    // Cancelling the analysis of the recording the dialog was opened for leaves nothing to
    // convert: it cancels the dialog. A file opened later is only not loaded.
    showWait(LanguageConstants::kAnalysingMovie(), myMovieClass && !myFfmpegClass);
    FfmpegRun* run = FfmpegRun::start(FfmpegRun::probeArgs(input), probeTimeoutMs, this);
    // Remembered before the handler is connected, since the handler compares against it.
    m_probe = run;
    connect(run, &FfmpegRun::finished, this, [this, run, name, path, file](const QString& text, bool ok) {
        // A cancelled older run may still report after a newer one has started. Its result is
        // dropped, and the wait panel, which now belongs to the newer run, is left alone.
        if (m_probe != run)
            return;
        m_probe = nullptr;
        hideWait();
        if (run->canceled())
            return;
        // A probe that timed out shows what it found: most likely nothing, so Export stays off.
        Q_UNUSED(ok);
        // SetGUI dereferences myFfmpegClass, so it has to be created first.
        CreateMyFfmpegClass(text, name, path, file);
        SetGUI();
        if (!file.isEmpty())
            myFile = file;
        EnableGui();
        emit probed();
    });
}

void wExportMovie::CreateMyFfmpegClass(const QString& probeText, const QString& name, const QString& path,
                                       const QString& file) {
    // A new object replaces the former probe result. The name also goes into the label, from which
    // the export later takes its proposed file name and the job's title.
    myFfmpegClass = std::make_shared<ffmpegClass>(probeText, name);
    myFfmpegClass->myPath = path;
    myFfmpegClass->CreateInitString(cbExportStart->Value(), efExportStart->Text());
    stMovieName->setText(Globals::FileNameSave(name));
    myFfmpegClass->myInputMovieFile = file;
}

// Shows the probe result and decides what can be exported. myFfmpegClass must be set. The video
// and audio switches are made to match the tracks found, whatever they were before, and Export is
// enabled when at least one kind is present.
void wExportMovie::SetGUI() {
    namespace L = LanguageConstants;
    const ffmpegClass& P = *myFfmpegClass;
    stDuration->setText(L::kDuration() + QStringLiteral(": ") + P.DurationStringRounded() + QStringLiteral("    (") +
                        P.InputBitrate + QLatin1Char(')'));
    pmAudiotracks->DeleteAllRows();
    for (int i = 0; i < P.myAudioTracks.size(); ++i) {
        const AudioTrackFfmpegClass& t = P.myAudioTracks.at(i);
        // Tracks without channels get no row, so rows and track numbers can differ: with tracks 0,
        // 1 and 2 and no channels in track 1, the two rows carry the tags 0 and 2.
        if (t.HasNoChannels)
            continue;
        pmAudiotracks->AddRow(t.Codec + QLatin1Char(' ') + t.Type + QLatin1Char(' ') + t.language);
        // The row names its own probe track.
        pmAudiotracks->setRowTag(pmAudiotracks->ListCount() - 1, i);
    }
    // An empty menu gets -1, which currentSettings later turns into 0.
    pmAudiotracks->setListIndex(pmAudiotracks->ListCount() > 0 ? 0 : -1);
    AudioPresent = pmAudiotracks->ListCount() > 0;
    cbAllAudioTrackConvert->setCaption(L::kAllAudioTracks() + QStringLiteral(" (") +
                                       QString::number(pmAudiotracks->ListCount()) + QLatin1Char(')'));
    if (P.myVideoTrack) {
        const VideoTrackFfmpegClass& V = *P.myVideoTrack;
        stVideoCodec->setText(V.Codec);
        stVideoSize->setText(V.PixelSize + QStringLiteral("px (") + V.RatioString + QLatin1Char(')') +
                             V.FramesPerSecond + QLatin1Char(' ') + P.InputBitrate);
        VideoPresent = true;
    } else {
        stVideoCodec->setText(QStringLiteral("-- NO VIDEO --"));
        stVideoSize->setText(QString());
        VideoPresent = false;
    }
    // Action is emitted just when the value changes, so the group is enabled or disabled together
    // with its switch.
    if (cbVideoON->Value() != VideoPresent) {
        cbVideoON->setValue(VideoPresent);
        emit cbVideoON->Action();
    }
    if (cbAudioON->Value() != AudioPresent) {
        cbAudioON->setValue(AudioPresent);
        emit cbAudioON->Action();
    }
    MoviePresent = AudioPresent || VideoPresent;
    if (!MoviePresent)
        stDuration->setText(QString());
    pbExport->setEnabled(MoviePresent);
    focusWindow();
    setFilesize();
}

// When own code replaces the generated options, the track choice and the expert settings have no
// use and are disabled. Before any source is known the controls are left as they are.
void wExportMovie::EnableGui() {
    if (myFile.isEmpty() && !myMovieClass)
        return;
    const bool generated = !rbAddUseCode[1]->Value();
    pmAudiotracks->setEnabled(generated);
    cbAllAudioTrackConvert->setEnabled(generated);
    cExpert->setEnabled(generated);
}

// Shows or hides the expert settings and picks the matching height. The triangle is brought into
// line first, because showCodeArea reads it rather than the argument.
void wExportMovie::ShowExpert(bool show) {
    ExportExpert = show;
    if (dtExpert->Value() != show)
        dtExpert->setValue(show);
    cExpert->setVisible(show);
    if (!show) {
        // Closing the expert settings also closes the code area, so opening them again starts at
        // 578 and not at 700.
        dtAddCode->setValue(false);
        Resizeable = false;
        resize(500, 300);
    } else {
        resize(width(), dtAddCode->Value() ? 700 : 578);
    }
    showCodeArea();
    focusWindow();
}

// The window's height leaves in view the code switch with the expert settings, and the code
// area while the switch is open; what lies below the window's edge is hidden.
void wExportMovie::showCodeArea() {
    const bool expert = dtExpert->Value();
    const bool code = expert && dtAddCode->Value();
    for (QWidget* w : {static_cast<QWidget*>(stAddCode), static_cast<QWidget*>(dtAddCode)})
        w->setVisible(expert);
    for (QWidget* w : {static_cast<QWidget*>(efStringAddition), static_cast<QWidget*>(rbAddUseCode[0]),
                       static_cast<QWidget*>(rbAddUseCode[1]), static_cast<QWidget*>(bbFfmpegHelp),
                       static_cast<QWidget*>(bbFfmpegCode)})
        w->setVisible(code);
}

// ---- settings ----

bool wExportMovie::endIsDuration() const {
    // The box's caption is the record of the mode: the text for a duration, in any case, means a
    // duration, and another text means an end position.
    return cbExportEndDuration->text().compare(LanguageConstants::kDuration(), Qt::CaseInsensitive) == 0;
}

void wExportMovie::setEndCaption(bool duration) {
    cbExportEndDuration->setCaption(duration ? LanguageConstants::kDuration() : LanguageConstants::kEnd());
}

// Copies the controls into a value that no longer depends on them. The batch in doMultifileOpened
// relies on this: it keeps one copy and adapts it for each file.
ConvertSettings wExportMovie::currentSettings() const {
    ConvertSettings s;
    s.videoOn = cbVideoON->Value();
    s.audioOn = cbAudioON->Value();
    // audioRowTracks translates a menu row into a probe track number, and audioRow is an index
    // into that list, not a track number.
    for (int r = 0; r < pmAudiotracks->ListCount(); ++r)
        s.audioRowTracks << pmAudiotracks->RowTag(r).toInt();
    s.audioRow = qMax(0, pmAudiotracks->ListIndex());
    s.allAudioTracks = cbAllAudioTrackConvert->Value();
    s.vCodec = cbvCodec->Text();
    s.vBitrate = cbvBitrate->Text();
    s.h264PresetRow = qMax(0, pmH264Preset->ListIndex());
    s.deinterlace = cbDeinterlace->Value();
    s.width = efvWidth->Text();
    s.height = efvHeight->Text();
    s.ratioWidth = efRatioWidth->Text();
    s.ratioHeight = efRatioHeight->Text();
    s.aCodec = cbaCodec->Text();
    s.aChannels = pmAudioChannels->ListIndex();
    s.aBitrate = cbaBitrate->Text();
    s.aSampleRate = cbaSampleRate->Text();
    // If both buttons were set, adding would win; with neither set, own code is ignored.
    s.codeMode = rbAddUseCode[0]->Value()   ? ConvertSettings::Code::Add
                 : rbAddUseCode[1]->Value() ? ConvertSettings::Code::Use
                                            : ConvertSettings::Code::None;
    s.ownCode = efStringAddition->Text();
    s.startOn = cbExportStart->Value();
    s.start = efExportStart->Text();
    s.endOn = cbExportEndDuration->Value();
    s.endIsDuration = endIsDuration();
    s.end = efExportDuration->Text();
    s.cropOn = cbExportCrop->Value();
    s.crop = efExportCrop->Text();
    s.twoPass = cb2Pass->Value();
    return s;
}

// Builds the output options as one line of text. It also changes state: the bitrate field takes
// the value the options really use, and RealDuration is updated, even when there is an error. On
// an error the error text is returned in place of the options, so a caller that must tell them
// apart has to check outputOptions itself.
QString wExportMovie::GetFfmpegConvertionString() {
    if (!myFfmpegClass) {
        Beep::beep();
        return QString();
    }
    const ConvertOptions o = ConvertCommand::outputOptions(currentSettings(), *myFfmpegClass);
    if (o.vBitrateShown != cbvBitrate->Text())
        cbvBitrate->setText(o.vBitrateShown);
    myFfmpegClass->RealDuration = o.realDuration;
    if (!o.ok())
        return o.error;
    // Goes into the code field, which the code's own splitter reads.
    return FfmpegArgs::codeLine(o.args);
}

// Updates RealDuration from the present range without touching the controls, unlike
// GetFfmpegConvertionString.
void wExportMovie::CalculateAndSetRealDuration() {
    if (myFfmpegClass)
        myFfmpegClass->RealDuration = ConvertCommand::realDuration(currentSettings(), myFfmpegClass->DurationSeconds);
}

void wExportMovie::setFilesize() {
    if (!myFfmpegClass)
        return;
    // A stream that is switched off counts as 0, and so does an empty bitrate. If the estimate
    // comes out as "0 MB", the label is left blank.
    const qint32 video = cbVideoON->Value() ? leadingRate(cbvBitrate->Text()) : 0;
    const qint32 audio = cbAudioON->Value() ? leadingRate(cbaBitrate->Text()) : 0;
    const QString size = Globals::FileSizeFromBitrate(video, audio, qint32(myFfmpegClass->DurationSeconds));
    stDestinationFileSize->setText(size == QLatin1String("0 MB")
                                       ? QString()
                                       : LanguageConstants::kApproximate() + QLatin1Char(' ') + size);
}

void wExportMovie::ResetPresetButton() {
    bbPresets->setCaption(LanguageConstants::kCustom());
}

// Fills the preset from the controls, the reverse of setPreset. The name is not set here.
// AddUseCode is true for replacing the options with own code and false otherwise.
void wExportMovie::getPreset(ConversionPresetClass& p) const {
    p.FileSuffix = cbFileFormat->Text();
    p.vCodec = cbvCodec->Text();
    p.vBitrate = cbvBitrate->Text();
    p.vWidth = efvWidth->Text();
    p.vHeight = efvHeight->Text();
    p.KeepAspectRatio = cbKeepSourceRatio->Value();
    p.Deinterlace = cbDeinterlace->Value();
    p.aCodec = cbaCodec->Text();
    p.aBitrate = cbaBitrate->Text();
    p.aSamplerate = cbaSampleRate->Text();
    p.aChannels = pmAudioChannels->ListIndex();
    p.AddUseCode = rbAddUseCode[1]->Value();
    p.ExtraCode = efStringAddition->Text();
    p.AudioON = cbAudioON->Value();
    p.VideoON = cbVideoON->Value();
    p.TwoPass = cb2Pass->Value();
    p.h264Preset = pmH264Preset->ListIndex();
    p.AllAudioTracks = cbAllAudioTrackConvert->Value();
    p.RatioWidth = efRatioWidth->Text();
    p.RatioHeight = efRatioHeight->Text();
    p.StartPosition = efExportStart->Text();
    p.StartPositionEnabled = cbExportStart->Value();
    p.EndPosition = efExportDuration->Text();
    p.EndPositionEnabled = cbExportEndDuration->Value();
    p.CropString = efExportCrop->Text();
    p.CropEnabled = cbExportCrop->Value();
}

// Applies a preset to the controls. Values outside a menu's range and malformed time or crop texts
// fall back to defaults, so a damaged preset still leaves a usable dialog.
void wExportMovie::setPreset(const ConversionPresetClass& p) {
    auto check = [](CheckBox* box, bool value) {
        // Action is emitted just on a change, which runs the handlers that show fields or enable
        // groups. An unchanged box already has its dependent controls in the right state.
        if (box->Value() != value) {
            box->setValue(value);
            emit box->Action();
        }
    };
    cbaBitrate->setText(p.aBitrate);
    // The valid rows are 0 to 2; a stored 5 or -1 becomes 2, the same default as at the first
    // start.
    pmAudioChannels->setListIndex(p.aChannels >= 0 && p.aChannels < 3 ? p.aChannels : 2);
    cbaCodec->setText(p.aCodec);
    rbAddUseCode[p.AddUseCode ? 1 : 0]->setValue(true);
    rbAddUseCode[p.AddUseCode ? 0 : 1]->setValue(false);
    EnableGui();
    cbaSampleRate->setText(p.aSamplerate);
    cbDeinterlace->setValue(p.Deinterlace);
    efStringAddition->setText(p.ExtraCode);
    cbFileFormat->setText(p.FileSuffix);
    check(cbKeepSourceRatio, p.KeepAspectRatio);
    cbvBitrate->setText(p.vBitrate);
    cbvCodec->setText(p.vCodec);
    efvHeight->setText(p.vHeight);
    efvWidth->setText(p.vWidth);
    check(cbVideoON, p.VideoON);
    check(cbAudioON, p.AudioON);
    cb2Pass->setValue(p.TwoPass);
    const int preset = p.h264Preset >= 0 && p.h264Preset < pmH264Preset->ListCount() ? p.h264Preset : 0;
    // If the menu is already on this row, selecting it again would bring no change, so Change is
    // emitted by hand. For example, a preset with bitrate "1024" and row 3 has just filled the
    // bitrate field, and the handler must empty it again.
    if (pmH264Preset->ListIndex() != preset)
        pmH264Preset->setListIndex(preset);
    else if (preset > 0)
        emit pmH264Preset->Change();
    cbAllAudioTrackConvert->setValue(p.AllAudioTracks);
    efRatioWidth->setText(p.RatioWidth);
    efRatioHeight->setText(p.RatioHeight);
    efExportStart->setText(p.StartPosition);
    if (efExportStart->Text().trimmed().isEmpty())
        efExportStart->setText(QStringLiteral("0:0:0"));
    check(cbExportStart, p.StartPositionEnabled);
    efExportDuration->setText(p.EndPosition);
    if (efExportDuration->Text().split(QLatin1Char(':')).size() != 3)
        efExportDuration->setText(QStringLiteral("0:0:0"));
    check(cbExportEndDuration, p.EndPositionEnabled);
    efExportCrop->setText(p.CropString);
    if (efExportCrop->Text().split(QLatin1Char(':')).size() != 4)
        efExportCrop->setText(QStringLiteral("0:0:0:0"));
    check(cbExportCrop, p.CropEnabled);
    // Has to come after the fields, because their change handlers call ResetPresetButton and would
    // replace the name with the text for custom settings.
    bbPresets->setCaption(p.Name);
    update();
}

// ---- export ----

void wExportMovie::pbCancel_Action() {
    InputModule::state().InputText = QStringLiteral("Cancel");
    reject();
}

// Checks the settings, asks for an output file, queues the job and then goes on to the next file
// or ends the dialog. Each early return leaves the dialog open with nothing queued.
void wExportMovie::pbExport_Action() {
    // Ends an open edit, so that a time or crop being typed is normalized before the settings are
    // read.
    focusWindow();
    if (!myFfmpegClass || probing())
        return;
    myFfmpegClass->CreateInitString(cbExportStart->Value(), efExportStart->Text());
    const ConvertSettings s = currentSettings();
    const bool useCode = s.codeMode == ConvertSettings::Code::Use;
    // Own code without the #OUT_FILE# marker has no place for a chosen file name, so no file is
    // asked for and the command gets an empty one. The job then carries the desktop folder as its
    // output.
    const bool ownCodeWithoutOutput = useCode && !Globals::Contains(s.ownCode, QStringLiteral("#OUT_FILE#"));
    // Own code that cannot be split, or a range that cannot be converted, is told before a
    // file is asked for.
    const ConvertOptions check = ConvertCommand::outputOptions(s, *myFfmpegClass);
    if (!check.ok()) {
        tell(check.error);
        return;
    }
    // Called for its effects on the bitrate field and RealDuration; the text is not needed. This
    // is why the settings are read again for the final command instead of reusing s.
    GetFfmpegConvertionString();

    QString output;
    if (ownCodeWithoutOutput) {
        output = desktopFolder();
    } else {
        QString name = Globals::SafeFileName(Globals::FileNameSave(stMovieName->text()));
        // A local file's name brings its own suffix, which has to make way for the chosen format:
        // "news.ts" becomes "news.mp4". A recording's title has no suffix, and a dot in it belongs
        // to the title.
        if (!myFile.isEmpty())
            name = Globals::RemoveSuffix(name, QStringLiteral("."));
        name += cbFileFormat->Text();
        const QString folder = QuarnPrefs::GetPref(
            QStringLiteral("InitialMovieExportDirectory"),
            Paths::existingUserFolder(QStandardPaths::DocumentsLocation));
        const QString button = Globals::Remove(pbExport->Caption(), QStringLiteral("..."));
        if (dialogs.saveFile)
            output = dialogs.saveFile(folder, name, button);
        else
            output = FileDialogs::getSaveFileNameLabelled(this, button, QDir(folder).filePath(name), button);
        if (output.isEmpty())
            return;
        QuarnPrefs::SetPref(QStringLiteral("InitialMovieExportDirectory"), QFileInfo(output).absolutePath());
    }
    const ConvertCommand::Command command =
        ConvertCommand::forExport(currentSettings(), *myFfmpegClass, ownCodeWithoutOutput ? QString() : output);
    if (!command.ok()) {
        tell(command.error);
        return;
    }
    queueJob(stMovieName->text(), output, command);
    // An empty answer tells the opener that the dialog was not cancelled.
    InputModule::state().InputText.clear();
    // With four files and InputFileCount 0, 0 < 3 holds and the batch goes on; at index 3 the last
    // file has been queued and the dialog ends. Without a batch the list size minus one is at most
    // 0, so the dialog is accepted at once.
    if (InputFileCount < myOpenedInputFiles.size() - 1)
        doMultifileOpened(QFileInfo(output).absolutePath());
    else
        accept();
}

void wExportMovie::queueJob(const QString& name, const QString& output, const ConvertCommand::Command& command) {
    runner->AddConversion(name, output, command.program, command.args, command.duration, QString(),
                          command.twoPass);
}

// Called after the current file has been queued. Either the next file is loaded into the dialog
// for its own settings, or the rest are probed and queued one by one with the present settings.
void wExportMovie::doMultifileOpened(const QString& folder) {
    // With own code replacing the options the question is not asked, and each file is set up
    // separately.
    const bool same = !rbAddUseCode[1]->Value() &&
                      ask(QStringLiteral("Use this setup for the rest of all opened files?"));
    if (!same) {
        ++InputFileCount;
        CheckMovieFile(myOpenedInputFiles.at(InputFileCount));
        return;
    }
    showWait(QStringLiteral("Adding conversion queues!  Please wait..."));
    // Settings and format are copied once, so the whole batch uses the values the user confirmed.
    const ConvertSettings settings = currentSettings();
    const QString format = cbFileFormat->Text();
    // One probe after the other; each file's job is queued once its probe has ended.
    // The step holds itself only weakly; the probe's connection keeps it for the next file.
    auto next = std::make_shared<std::function<void(int)>>();
    *next = [this, self = std::weak_ptr(next), folder, settings, format](int i) {
        const auto next = self.lock();
        if (!next)
            return;
        // Past the last index the batch is complete and the dialog ends as after a single export.
        if (i >= myOpenedInputFiles.size()) {
            hideWait();
            accept();
            return;
        }
        const QString file = myOpenedInputFiles.at(i);
        FfmpegRun* run = FfmpegRun::start(FfmpegRun::probeArgs(file), probeTimeoutMs, this);
        m_probe = run;
        connect(run, &FfmpegRun::finished, this, [this, next, run, i, file, folder, settings, format](const QString& text) {
            if (m_probe != run)
                return;
            m_probe = nullptr;
            // After a cancel no further file is started; jobs queued before it are not taken back
            // here.
            if (run->canceled()) {
                hideWait();
                return;
            }
            ffmpegClass probe(text, QFileInfo(file).fileName());
            probe.myPath = file;
            probe.myInputMovieFile = file;
            // The batch keeps the chosen start, as the first file's command does.
            probe.CreateInitString(settings.startOn, settings.start);
            ConvertSettings s = settings;
            // The track list came from the first file and does not fit this one, so it is rebuilt
            // by the same rule SetGUI uses for its menu rows.
            s.audioRowTracks.clear();
            for (int t = 0; t < probe.myAudioTracks.size(); ++t) {
                if (!probe.myAudioTracks.at(t).HasNoChannels)
                    s.audioRowTracks << t;
            }
            // Keeps the chosen row within this file's tracks: row 2 with a single track gives
            // min(2, 0) = 0. Without audio tracks the inner qMax turns -1 into 0.
            s.audioRow = qMin(s.audioRow, qMax(0, int(s.audioRowTracks.size()) - 1));
            // ffmpeg must never stop to ask about an existing file: a free name, and "-n".
            const QString output = ConvertCommand::freeOutputName(
                folder, Globals::ReplaceSuffix(QFileInfo(file).fileName(), format), runner->pendingOutputs());
            const ConvertCommand::Command command = ConvertCommand::forExport(s, probe, output, false);
            // A file for which no command can be built gets no job, and the batch goes on with the
            // next one.
            if (command.ok())
                queueJob(probe.inputName(), output, command);
            (*next)(i + 1);
        });
    };
    (*next)(InputFileCount + 1);
}

// ---- keys, focus, messages ----

void wExportMovie::focusWindow() {
    if (QWidget* f = focusWidget())
        f->clearFocus();
    setFocus(Qt::OtherFocusReason);
}

void wExportMovie::keyPressEvent(QKeyEvent* e) {
    // Escape goes through pbCancel_Action, so that the opener finds "Cancel" in InputText.
    if (e->key() == Qt::Key_Escape) {
        pbCancel_Action();
        return;
    }
    // Letters that no focused control has used are shortcuts. The key's text is passed on, with
    // Shift given separately.
    if (!e->text().isEmpty() && e->text().at(0).isLetter()) {
        DoKeyDown(e->text(), e->modifiers() & Qt::ShiftModifier);
        return;
    }
    ResizeableSheetWindow::keyPressEvent(e);
}

bool wExportMovie::ask(const QString& question, const QString& explanation) {
    if (dialogs.askYesNo)
        return dialogs.askYesNo(question, explanation);
    return Globals::AskYesNo(question, this, explanation);
}

void wExportMovie::tell(const QString& message, const QString& explanation) {
    if (dialogs.showInfo)
        dialogs.showInfo(message, explanation);
    else
        Globals::ShowInfo(message, this, explanation);
}

// Brings a typed time into the hours, minutes and seconds form. "5:30" has two parts and is read
// as "0:5:30", while "90" has one part and counts as 90 seconds, that is one minute and thirty
// seconds. A text with three parts goes straight to the final conversion.
void wExportMovie::normalizeTimeField(NumbersLettersOnlyEditField* field) {
    QString t = field->Text();
    // Just the first comma is changed, which is enough for one decimal fraction: "1:02,5" becomes
    // "1:02.5".
    const qsizetype comma = t.indexOf(QLatin1Char(','));
    if (comma >= 0)
        t[comma] = QLatin1Char('.');
    const qsizetype fields = t.split(QLatin1Char(':')).size();
    if (fields == 2)
        t.prepend(QStringLiteral("0:"));
    else if (fields == 1)
        // Its leading number: "1.30.00" is 1.3 seconds (the point is a decimal point).
        t = Globals::SecondsToTimeString(Globals::Val(t), true);
    field->setText(Globals::SecondsToTimeString(Globals::TimeStringToSeconds(t), true));
}

// Puts a panel with a Cancel button over the dialog. A panel that is still open is removed first,
// so there is one at a time. cancelEndsDialog decides whether its Cancel button also cancels the
// whole dialog.
void wExportMovie::showWait(const QString& text, bool cancelEndsDialog) {
    hideWait();
    auto* frame = new QFrame(this);
    frame->setObjectName("waitFrame");
    frame->setFrameShape(QFrame::Box);
    frame->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(frame);
    auto* label = new QLabel(text, frame);
    label->setObjectName("stInfo");
    layout->addWidget(label);
    auto* cancel = new PushButton(LanguageConstants::kCancel(), frame);
    cancel->setObjectName("pbWaitCancel");
    layout->addWidget(cancel, 0, Qt::AlignRight);
    connect(cancel, &PushButton::Action, this, [this, cancelEndsDialog] {
        // No probe need be running when the button is pressed, so m_probe is tested first.
        if (m_probe)
            m_probe->cancel();
        hideWait();
        if (cancelEndsDialog)
            pbCancel_Action();
    });
    frame->resize(400, 96);
    // Centred across the width: in a window 500 wide the panel starts at 50.
    frame->move((width() - 400) / 2, 120);
    frame->show();
    frame->raise();
    m_wait = frame;
}

void wExportMovie::hideWait() {
    if (m_wait)
        m_wait->deleteLater();
    m_wait = nullptr;
}
