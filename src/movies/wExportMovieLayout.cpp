// The export dialog's controls, in their three layout steps. Every rectangle is in the
// window's own coordinates, also inside group boxes and canvases.
#include "movies/wExportMovie.h"

#include "core/AppTexts.h"
#include "core/BundleResourcesPictures.h"
#include "core/LanguageConstants.h"
#include "movies/ConvertCommand.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/DisclosureTriangle.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/Placement.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/RadioButton.h"
#include "ui/BevelButtons.h"
#include "ui/CaptionButtons.h"
#include "ui/DropFileShellpath.h"
#include "ui/NumbersLettersOnlyEditField.h"
#include "ui/SpellChecking.h"

namespace {

using Placement::Locks;
using Placement::LockBottom;
using Placement::LockLeft;
using Placement::LockRight;
using Placement::LockTop;

// Names and places a control made by its caller and returns it in its own type, so making, placing
// and assigning fit in one expression. The parent argument is unused: the real parent is the one
// given to the constructor. Names need not be unique, as both GroupBox2 boxes, the StaticText2
// labels and the rbAddUseCode buttons show, so a search by name cannot tell those apart. Without
// locks the control is tied to the left and top.
template <class W> W* exportControl(W* w, const char* name, QWidget* /*parent*/, int l, int t, int wd, int h,
                                    Locks locks = Locks(LockLeft | LockTop)) {
    w->setObjectName(QLatin1String(name));
    Placement::placeInPane(w, l, t, wd, h, locks);
    return w;
}

// Starts from the font the widget has now, so the family stays. A size of 0 keeps the size too.
// Bold is set in either case: under a bold group box the default false takes off the weight that
// Qt passes down from parent to child.
void exportFont(QWidget* w, double points, bool bold = false) {
    QFont f = w->font();
    if (points > 0)
        f.setPointSizeF(points);
    f.setBold(bold);
    w->setFont(f);
}

Label* exportLabel(QWidget* parent, const char* name, const QString& text, int l, int t, int wd, int h,
                   double points = 10, bool bold = false, int align = Label::AlignDefault) {
    auto* lab = exportControl(new Label(text, parent), name, parent, l, t, wd, h);
    exportFont(lab, points, bold);
    if (align != Label::AlignDefault)
        lab->setTextAlign(align);
    return lab;
}

NumbersLettersOnlyEditField* digitField(QWidget* parent, const char* name, const QString& text, int l, int t, int wd,
                                        int h) {
    auto* f = exportControl(new NumbersLettersOnlyEditField(parent), name, parent, l, t, wd, h);
    f->setText(text);
    f->AllowNumbers = true;
    f->BeepOnError = true;
    return f;
}

// Accepts the marks a time such as 1:44:12.6 needs: colons between the parts and a comma or period
// before the fraction. Unlike digitField it does not set BeepOnError.
NumbersLettersOnlyEditField* timeField(QWidget* parent, const char* name, const QString& text, int l, int t, int wd,
                                       int h) {
    auto* f = exportControl(new NumbersLettersOnlyEditField(parent), name, parent, l, t, wd, h);
    f->setText(text);
    f->AllowNumbers = true;
    f->AllowComma = true;
    f->AllowPeriod = true;
    f->AllowColon = true;
    return f;
}

// Without a focus policy a click leaves the focus where it was, and Tab passes the button by.
PushBevelButton* eyeButton(QWidget* parent, const char* name, int l, int t) {
    auto* b = exportControl(new PushBevelButton(parent), name, parent, l, t, 22, 22);
    b->setIcon(EyePic());
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

// The order of the three steps is fixed, since the later ones hang controls on parents made
// before: step 1 needs cExpert from step 0, step 2 needs GroupBox3 from step 1 and gbDestination
// from step 0. Creation order also sets the stacking of overlapping siblings, the newest on top.
void wExportMovie::CreateControls() {
    Placement::setPaneOrigin(this, QPoint(0, 0));
    // The rectangles below are written for this 500 by 700 area. Example: the two outer group
    // boxes end at 20 + 460 = 480 and pbExport at 373 + 107 = 480, which leaves 20 on the right as
    // on the left.
    Placement::setDesignSize(this, QSize(500, 700));
    _CreateControls0();
    _CreateControls1();
    _CreateControls2();
}

void wExportMovie::_CreateControls0() {
    namespace L = LanguageConstants;
    pbCancel = exportControl(new CancelButtonClass(this), "pbCancel", this, 20, 669, 107, 20, Locks(LockLeft | LockBottom));
    pbCancel->setCaption(L::kCancel());
    // Not an auto-default button, so that in the dialog it does not take the Enter key from
    // pbExport, the default made in step 2.
    pbCancel->setAutoDefault(false);
    stHead = exportLabel(this, "stHead", L::kExportMovie(), 20, 3, 427, 20, 14, true, Label::AlignCenter);
    stHead->setTextColor(QColor(105, 105, 105));

    gbSource = exportControl(new GroupBox(this), "gbSource", this, 20, 34, 460, 138);
    gbSource->setCaption(L::kMovieFormat());
    exportFont(gbSource, 10, true);
    stMovieName = exportLabel(gbSource, "stMovieName", L::kYouCanDropMoviesHere(), 25, 56, 449, 20, 14, true,
                              Label::AlignCenter);
    // Index 0 is video and 1 is audio, in the array and in the property. The rectangle is the
    // window's, so inside gbSource, which starts at 20, 34, this box lies at 29 - 20 = 9 and 96 -
    // 34 = 62.
    GroupBox2[0] = exportControl(new GroupBox(gbSource), "GroupBox2", gbSource, 29, 96, 215, 66);
    GroupBox2[0]->setCaption(QStringLiteral("Video:"));
    GroupBox2[0]->setProperty("index", 0);
    exportFont(GroupBox2[0], 10, true);
    stVideoSize = exportLabel(GroupBox2[0], "stVideoSize", QStringLiteral("720x576 px    ( 4:3 )"), 37, 133, 207, 17);
    stVideoCodec = exportLabel(GroupBox2[0], "stVideoCodec", QStringLiteral("Codec"), 37, 114, 207, 20, 0, true);
    GroupBox2[1] = exportControl(new GroupBox(gbSource), "GroupBox2", gbSource, 254, 96, 215, 66);
    GroupBox2[1]->setCaption(QStringLiteral("Audio:"));
    GroupBox2[1]->setProperty("index", 1);
    exportFont(GroupBox2[1], 10, true);
    // The tag of a row is the track's index in myAudioTracks, by which eventFilter finds the
    // details to show. No rows are added here, and the popup starts disabled.
    pmAudiotracks = exportControl(new PopupMenu(GroupBox2[1]), "pmAudiotracks", GroupBox2[1], 261, 116, 201, 20);
    exportFont(pmAudiotracks, 0, false);
    pmAudiotracks->setEnabled(false);
    cbAllAudioTrackConvert =
        exportControl(new CheckBox(GroupBox2[1]), "cbAllAudioTrackConvert", GroupBox2[1], 281, 142, 166, 14);
    cbAllAudioTrackConvert->setCaption(L::kAllAudioTracks());
    exportFont(cbAllAudioTrackConvert, 10, true);
    cbAllAudioTrackConvert->setEnabled(false);
    stDuration = exportLabel(gbSource, "stDuration", QStringLiteral("Duration: 01:30:00:14.20 (10.500 kb/s)"), 20, 74,
                             460, 20, 10, false, Label::AlignCenter);

    // Tied to all four sides, so it grows with the window both ways. Its lower edge, 178 + 479 =
    // 657, stays 12 above the button row at 669, whose buttons are tied to the bottom.
    gbDestination = exportControl(new GroupBox(this), "gbDestination", this, 20, 178, 460, 479,
                                  Locks(LockLeft | LockTop | LockRight | LockBottom));
    gbDestination->setCaption(L::kDestinationFormat());
    exportFont(gbDestination, 10, true);
    stExpert = exportLabel(gbDestination, "stExpert", L::kExpert(), 50, 231, 85, 16, 0);
    dtExpert = exportControl(new DisclosureTriangle(gbDestination), "dtExpert", gbDestination, 33, 230, 18, 18);
    dtExpert->setFocusPolicy(Qt::NoFocus);
    // Holds the whole expert part on one canvas, so one call can show, hide or disable it. While
    // it is disabled, Qt keeps the controls inside disabled as well, whatever their own setting.
    // It ends at 251 + 263 = 514, where dtAddCode starts.
    cExpert = exportControl(new Canvas(gbDestination), "cExpert", gbDestination, 20, 251, 460, 263);
    cExpert->setEnabled(false);

    gbVideo = exportControl(new GroupBox(cExpert), "gbVideo", cExpert, 29, 378, 213, 136);
    exportFont(gbVideo, 10, true);
    StaticText2[4] = exportLabel(gbVideo, "StaticText2", QStringLiteral("Bitrate:"), 37, 418, 59, 12, 10, true,
                                 Label::AlignRight);
    stText[0] = exportLabel(gbVideo, "stText", QStringLiteral("kbit/s"), 198, 413, 35, 14);
    StaticText2[3] =
        exportLabel(gbVideo, "StaticText2", QStringLiteral("Codec:"), 37, 390, 59, 12, 10, true, Label::AlignRight);
    cbvCodec = exportControl(new ComboBox(gbVideo), "cbvCodec", gbVideo, 108, 384, 121, 20);
    cbvBitrate = exportControl(new ComboBox(gbVideo), "cbvBitrate", gbVideo, 108, 412, 82, 20);
    efvHeight = digitField(gbVideo, "efvHeight", QStringLiteral("576"), 181, 439, 50, 22);
    stRatio = exportLabel(gbVideo, "stRatio", QStringLiteral("X"), 162, 440, 17, 22, 10, false, Label::AlignCenter);
    efvWidth = digitField(gbVideo, "efvWidth", QStringLiteral("720"), 108, 439, 50, 22);
    stVideoPixelSize =
        exportLabel(gbVideo, "stVideoPixelSize", L::kSize(), 37, 445, 59, 12, 10, true, Label::AlignRight);
    efRatioWidth = digitField(gbVideo, "efRatioWidth", QStringLiteral("16"), 108, 467, 50, 22);
    efRatioHeight = digitField(gbVideo, "efRatioHeight", QStringLiteral("9"), 181, 467, 50, 22);
    stRatio1 = exportLabel(gbVideo, "stRatio1", QStringLiteral(":"), 162, 466, 17, 22, 16, true, Label::AlignCenter);
    stAspectRatio = exportLabel(gbVideo, "stAspectRatio", QStringLiteral("Ratio:"), 37, 470, 59, 12, 10, true,
                                Label::AlignRight);
    cbDeinterlace = exportControl(new CheckBox(gbVideo), "cbDeinterlace", gbVideo, 86, 492, 143, 16);
    cbDeinterlace->setCaption(L::kDeinterlaced());
    exportFont(cbDeinterlace, 10, true);
    // The focus goes down the rows, the width before the height, which is created first.
    const QList<QWidget*> videoOrder{cbvCodec,     cbvBitrate,    efvWidth,     efvHeight,
                                     efRatioWidth, efRatioHeight, cbDeinterlace};
    // Chains neighbours, so it starts at the second entry: seven controls make six pairs, cbvCodec
    // to cbvBitrate first and efRatioHeight to cbDeinterlace last. A control added to the box
    // needs a place in the list too, or it keeps the tab position of its creation.
    for (qsizetype i = 1; i < videoOrder.size(); ++i)
        setTabOrder(videoOrder[i - 1], videoOrder[i]);
}

void wExportMovie::_CreateControls1() {
    namespace L = LanguageConstants;
    gbAudio = exportControl(new GroupBox(cExpert), "gbAudio", cExpert, 253, 378, 215, 136);
    exportFont(gbAudio, 10, true);
    StaticText2[7] =
        exportLabel(gbAudio, "StaticText2", QStringLiteral("Codec:"), 267, 390, 71, 12, 10, true, Label::AlignRight);
    cbaCodec = exportControl(new ComboBox(gbAudio), "cbaCodec", gbAudio, 346, 384, 116, 20);
    cbaBitrate = exportControl(new ComboBox(gbAudio), "cbaBitrate", gbAudio, 346, 413, 82, 20);
    stText[1] = exportLabel(gbAudio, "stText", QStringLiteral("kbit/s"), 434, 419, 34, 12);
    StaticText2[9] =
        exportLabel(gbAudio, "StaticText2", QStringLiteral("Bitrate:"), 267, 417, 71, 12, 10, true, Label::AlignRight);
    stText[2] = exportLabel(gbAudio, "stText", QStringLiteral("Hz"), 436, 446, 26, 12);
    cbaSampleRate = exportControl(new ComboBox(gbAudio), "cbaSampleRate", gbAudio, 346, 441, 82, 20);
    StaticText2[8] =
        exportLabel(gbAudio, "StaticText2", L::kSampleRate(), 256, 445, 84, 12, 10, true, Label::AlignRight);
    pmAudioChannels = exportControl(new PopupMenu(gbAudio), "pmAudioChannels", gbAudio, 346, 473, 116, 22);
    pmAudioChannels->AddRows({QStringLiteral("Keep Source"), QStringLiteral("Mono"), QStringLiteral("Stereo")});
    // Rows count from 0, so 2 selects Stereo; moving or inserting a row above it changes the
    // starting choice.
    pmAudioChannels->setListIndex(2);
    exportFont(pmAudioChannels, 12);
    stAudioChannels =
        exportLabel(gbAudio, "stAudioChannels", L::kChannels(), 254, 477, 84, 12, 10, true, Label::AlignRight);
    // A child of cExpert and not of gbVideo, so that disabling the box leaves its own switch
    // usable. cbAudioON stands to gbAudio in the same way.
    cbVideoON = exportControl(new CheckBox(cExpert), "cbVideoON", cExpert, 39, 359, 80, 17);
    cbVideoON->setCaption(QStringLiteral("Video:"));
    cbVideoON->setValue(true);
    exportFont(cbVideoON, 10, true);
    cbAudioON = exportControl(new CheckBox(cExpert), "cbAudioON", cExpert, 261, 359, 80, 17);
    cbAudioON->setCaption(QStringLiteral("Audio:"));
    cbAudioON->setValue(true);
    exportFont(cbAudioON, 10, true);
    GroupBox1 = exportControl(new GroupBox(cExpert), "GroupBox1", cExpert, 29, 320, 439, 36);
    cbFileFormat = exportControl(new ComboBox(GroupBox1), "cbFileFormat", GroupBox1, 131, 327, 82, 20);
    StaticText2[6] =
        exportLabel(GroupBox1, "StaticText2", L::kFileFormat(), 29, 333, 90, 12, 10, true, Label::AlignRight);
    pmH264Preset = exportControl(new PopupMenu(GroupBox1), "pmH264Preset", GroupBox1, 355, 327, 105, 18);
    labH264Preset = exportLabel(GroupBox1, "labH264Preset", QStringLiteral("H264 Preset:"), 254, 333, 90, 12, 10,
                                true, Label::AlignRight);
    // The three checkboxes in this box each have a canvas beneath them with a field, a format hint
    // and a button, so hiding or showing the canvas takes all three at once.
    GroupBox3 = exportControl(new GroupBox(cExpert), "GroupBox3", cExpert, 29, 252, 439, 64);
    cbExportStart = exportControl(new CheckBox(GroupBox3), "cbExportStart", GroupBox3, 34, 257, 90, 17);
    cbExportStart->setCaption(L::kStart());
    cbExportStart->setValue(true);
    exportFont(cbExportStart, 10, true);
    cbExportEndDuration =
        exportControl(new CheckBox(GroupBox3), "cbExportEndDuration", GroupBox3, 157, 257, 95, 17);
    cbExportEndDuration->setCaption(L::kDuration());
    cbExportEndDuration->setValue(true);
    // Qt sends mouse moves without a pressed button only to widgets that track the mouse.
    // eventFilter needs them to underline the caption and change the cursor while the pointer
    // merely passes over.
    cbExportEndDuration->setMouseTracking(true);
    exportFont(cbExportEndDuration, 10, true);
    cbExportCrop = exportControl(new CheckBox(GroupBox3), "cbExportCrop", GroupBox3, 286, 257, 181, 17);
    cbExportCrop->setCaption(L::kCrop());
    cbExportCrop->setValue(true);
    exportFont(cbExportCrop, 10, true);
    cExportStart = exportControl(new Canvas(GroupBox3), "cExportStart", GroupBox3, 41, 274, 110, 38);
    cExportStart->hide();
    efExportStart = timeField(cExportStart, "efExportStart", QStringLiteral("1:44:12.6"), 42, 275, 81, 22);
    stExportStart = exportLabel(cExportStart, "stExportStart", L::kHourMinutesSeconds(), 48, 299, 96, 13);
    bbStartPreview = eyeButton(cExportStart, "bbStartPreview", 122, 275);
    cExportDuration = exportControl(new Canvas(GroupBox3), "cExportDuration", GroupBox3, 165, 274, 109, 38);
    cExportDuration->hide();
    stExportDuration = exportLabel(cExportDuration, "stExportDuration", L::kHourMinutesSeconds(), 174, 299, 94, 13);
    efExportDuration = timeField(cExportDuration, "efExportDuration", QStringLiteral("0:0:0"), 166, 275, 81, 22);
    bbEndPrieview = eyeButton(cExportDuration, "bbEndPrieview", 246, 275);
}

void wExportMovie::_CreateControls2() {
    namespace L = LanguageConstants;
    cExportCrop = exportControl(new Canvas(GroupBox3), "cExportCrop", GroupBox3, 293, 274, 175, 38);
    cExportCrop->hide();
    // Holds width, height, x and y as four whole numbers joined by colons, so unlike a time field
    // it takes neither comma nor period. The crop tool reads this text as its starting rectangle
    // and writes the chosen one back.
    efExportCrop = exportControl(new NumbersLettersOnlyEditField(cExportCrop), "efExportCrop", cExportCrop, 294, 275,
                                 97, 22);
    efExportCrop->setText(QStringLiteral("0:0:0:0"));
    efExportCrop->AllowNumbers = true;
    efExportCrop->AllowColon = true;
    stExportStart1 = exportLabel(cExportCrop, "stExportStart1", L::kWidthHeightXY(), 300, 299, 140, 13);
    bbExportCrop = exportControl(new PushBevelButton(cExportCrop), "bbExportCrop", cExportCrop, 395, 275, 22, 22);
    bbExportCrop->setIcon(CropPic());
    bbExportCrop->setFocusPolicy(Qt::NoFocus);

    bbPresets = exportControl(new PushBevelButton(gbDestination), "bbPresets", gbDestination, 31, 203, 438, 22);
    bbPresets->setCaption(L::kCustom());
    bbPresets->setFocusPolicy(Qt::NoFocus);
    stDestinationFileSize = exportLabel(gbDestination, "stDestinationFileSize", QStringLiteral("Filesize"), 160, 229,
                                        300, 16, 10, true, Label::AlignCenter);
    stDestinationFileSize->setTextColor(QColor(86, 86, 86));
    efStringAddition = exportControl(new DropFileShellpathTextArea(gbDestination), "efStringAddition", gbDestination,
                                     139, 539, 330, 111, Locks(LockLeft | LockTop | LockRight));
    // Tab moves on to the next control instead of typing a tab character into the code.
    efStringAddition->setTabChangesFocus(true);
    // Its right click is the code menu's: the marks stand alone there.
    SpellChecking::turnOn(efStringAddition);
    // The field is read by the code's own splitter, not by a shell.
    efStringAddition->quote = FfmpegArgs::word;
    // Both buttons share one parent, which is what makes Qt treat them as one auto-exclusive
    // group. Index 0 carries the caption for adding code and 1 the one for using it;
    // runCodeMenuItem and DoKeyDown rely on that numbering.
    for (int i = 0; i < 2; ++i) {
        rbAddUseCode[i] = exportControl(new RadioButton(gbDestination), "rbAddUseCode", gbDestination, 33,
                                        i == 0 ? 572 : 597, 100, 20);
        rbAddUseCode[i]->setProperty("index", i);
        rbAddUseCode[i]->setCaption(i == 0 ? L::kAddCode() : L::kUseCode());
        exportFont(rbAddUseCode[i], 10, true);
    }
    rbAddUseCode[0]->setValue(true);
    bbFfmpegHelp = exportControl(new BevelButton(gbDestination), "bbFfmpegHelp", gbDestination, 33, 631, 90, 18);
    bbFfmpegHelp->setCaption(AppTexts::kHelp() + QStringLiteral(" \u25BE"));
    bbFfmpegHelp->setTextSize(10);
    bbFfmpegHelp->setFocusPolicy(Qt::NoFocus);
    stAddCode = exportLabel(gbDestination, "stAddCode", QStringLiteral("FFmpeg code"), 50, 518, 100, 16, 10, true);
    stAddCode->setTextColor(QColor(86, 86, 86));
    dtAddCode = exportControl(new DisclosureTriangle(gbDestination), "dtAddCode", gbDestination, 33, 514, 18, 18);
    dtAddCode->setFocusPolicy(Qt::NoFocus);
    bbFfmpegCode = exportControl(new BevelButton(gbDestination), "bbFfmpegCode", gbDestination, 105, 539, 26, 22);
    bbFfmpegCode->setIcon(TriangelPic());
    bbFfmpegCode->setFocusPolicy(Qt::NoFocus);

    pbExport = exportControl(new PushButton(this), "pbExport", this, 373, 669, 107, 20, Locks(LockRight | LockBottom));
    pbExport->setCaption(L::kExport());
    // Takes Enter for the whole dialog, but starts disabled, so Enter exports nothing until it is
    // enabled.
    pbExport->setDefault(true);
    pbExport->setEnabled(false);
    // Sits 12 left of pbExport, 254 + 107 = 361 against 373, and is tied to the same corner so
    // that the gap holds when the window grows. Hidden at first.
    pbOpenMovie =
        exportControl(new PushButton(this), "pbOpenMovie", this, 254, 669, 107, 20, Locks(LockRight | LockBottom));
    pbOpenMovie->setCaption(L::kOpen());
    pbOpenMovie->setAutoDefault(false);
    pbOpenMovie->hide();
    cb2Pass = exportControl(new CheckBox(this), "cb2Pass", this, 670, 300, 120, 20);
    cb2Pass->setCaption(L::k2PassEncoding());
    cb2Pass->hide();
    cb2Pass->setEnabled(false);
    Label1 = exportLabel(this, "Label1", QStringLiteral("powered by:"), 340, 6, 140, 18);
    Label1->setTextColor(QColor(79, 79, 79));
    Label1->setCursor(Qt::PointingHandCursor);
    // The logo is a child of the label and lets the mouse through, so a click on it counts as a
    // click on Label1, and the hand cursor shows there too.
    Canvas1 = exportControl(new Canvas(Label1), "Canvas1", Label1, 404, 6, 76, 18);
    Canvas1->setBackdrop(ffmpegLogo().scaled(76, 18, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    Canvas1->setAttribute(Qt::WA_TransparentForMouseEvents);
    cbKeepSourceRatio = exportControl(new CheckBox(this), "cbKeepSourceRatio", this, 659, 330, 80, 20);
    cbKeepSourceRatio->setCaption(QStringLiteral("Ratio:"));
    exportFont(cbKeepSourceRatio, 10);
    cbKeepSourceRatio->hide();
    // The cover lies over the source box and only shows its menu; clicks pass to the box.
    cgbSourceCover = exportControl(new Canvas(this), "cgbSourceCover", this, 20, 34, 460, 138);
    // Has the same rectangle as gbSource and comes last, so Qt stacks it above; a sibling created
    // later over this area would cover it.
    cgbSourceCover->setAttribute(Qt::WA_TransparentForMouseEvents);
}
