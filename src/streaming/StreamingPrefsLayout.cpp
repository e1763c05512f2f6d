// The Streaming page's controls. Positions are given in the preferences pane's coordinates.
#include "streaming/StreamingPrefsPage.h"

#include "core/BundleResourcesPictures.h"
#include "core/LanguageConstants.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/Placement.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/RadioButton.h"
#include "platform/ui/TabPanel.h"
#include "ui/CheckBoxAutoPrefs.h"
#include "ui/NumbersLettersOnlyEditField.h"
#include "ui/PrefsControls.h"
#include "ui/ToolSheet.h"

namespace L = LanguageConstants;

namespace {
// The holder lies at the top of the pane's Streaming tab; the tabs' pages start below their
// tab bar.
const QPoint kHolderOrigin(12, 35);
// Added to the panel's corner (25, 179) this gives (26, 206) as the origin of an inner page, so a
// control given at (46, 213) lands at (20, 7) inside that page.
const QPoint kTabPageOffset(1, 27);
} // namespace

// Places w by pane coordinates: the parent's recorded origin is subtracted, and w's own corner is
// recorded in turn, so that w can be the parent in later calls. With cCustomSize at (322, 234), a
// field given at (328, 234) gets the position (6, 0) inside it.
void StreamingPrefsPage::put(QWidget* w, int left, int top, int width, int height) {
    using namespace Placement;
    // The parent has to be in m_origins already, through an earlier put or an entry made by hand.
    // For an unknown parent value() returns (0, 0), and the control would land too far right and
    // down, without an error.
    const QPoint o = m_origins.value(w->parentWidget());
    place(w, left - o.x(), top - o.y(), width, height);
    m_origins[w] = QPoint(left, top);
    // A group's bold caption is not its controls' font: they take the plain system font
    // unless they set their own.
    if (qobject_cast<GroupBox*>(w->parentWidget()))
        plainText({w});
}

// Builds the page from the outside in: a container is placed before the controls inside it,
// because put needs its origin. The object names given here are also the names that control and
// setControl look up, and for the text fields listed in connectControls the keys of their stored
// text, so renaming such a field cuts it off from its saved value.
void StreamingPrefsPage::CreateControls() {
    using namespace Placement;
    QWidget* const page = cStreamingPref;
    // The page's own position and its origin for put are two things: it is placed at x = 12 - 9 =
    // 3, while its children are measured from (12, 35), so the box given at (28, 43) lies at (16,
    // 8) on the page.
    place(page, kHolderOrigin.x() - 9, 0, 612, 450);
    setDesignSize(page, QSize(612, 450));
    m_origins[page] = kHolderOrigin;

    // The font settings follow put, because put gives a control in a group the plain system font
    // and would undo a size set before it. Labels made here get no object name, so control cannot
    // find them by name.
    const auto label = [this](QWidget* parent, const QString& text, int l, int t, int w, int h, double size,
                              bool bold = false, int align = Label::AlignDefault) {
        auto* lab = new Label(text, parent);
        put(lab, l, t, w, h);
        lab->setTextSize(size);
        lab->setBold(bold);
        lab->setTextAlign(align);
        return lab;
    };
    const auto group = [this](QWidget* parent, const QString& name, const QString& caption, int l, int t,
                              int w, int h) {
        auto* g = new GroupBox(caption, parent);
        g->setObjectName(name);
        put(g, l, t, w, h);
        PrefsControls::setGroupLook(g);
        return g;
    };
    // connectControls has no Open or Close handler for the boxes made here; their starting value
    // is handed over in DefaultValue, so it must be set before the constructor sends the first
    // Open.
    const auto autoBox = [this](QWidget* parent, const QString& name, const QString& caption, int l, int t,
                                int w, int h, bool defaultValue, double size) {
        auto* c = new CheckBoxAutoPrefs(caption, parent);
        c->setObjectName(name);
        c->DefaultValue = defaultValue;
        put(c, l, t, w, h);
        if (size > 0) {
            QFont f = c->font();
            f.setPointSizeF(size);
            c->setFont(f);
        }
        return c;
    };
    // The text given here is a first filling. For the fields listed in connectControls the Open
    // handler replaces it with the stored text or with the default kept there, so a new default
    // has to go into that list too.
    const auto field = [this](QWidget* parent, const QString& name, const QString& text, int l, int t, int w,
                              int h) {
        auto* f = new NumbersLettersOnlyEditField(parent);
        f->setObjectName(name);
        f->setText(text);
        f->BeepOnError = true;
        put(f, l, t, w, h);
        return f;
    };
    const auto radio = [this](QWidget* parent, const QString& name, const QString& caption, int l, int t,
                              int w, int h, double size) {
        auto* r = new RadioButton(caption, parent);
        r->setObjectName(name);
        put(r, l, t, w, h);
        if (size > 0) {
            QFont f = r->font();
            f.setPointSizeF(size);
            r->setFont(f);
        }
        return r;
    };
    const auto bevel = [this](QWidget* parent, const QString& name, const QString& caption, int l, int t,
                              int w, int h) {
        auto* b = new BevelButton(caption, parent);
        b->setObjectName(name);
        // With NoFocus a click on the button leaves the keyboard focus in the field being edited,
        // so pressing bbNetworkStreamGetCurrentIP, for example, does not set off the port check
        // that runs when efNetworkStreamPort loses the focus.
        b->setFocusPolicy(Qt::NoFocus);
        put(b, l, t, w, h);
        return b;
    };
    // Marks a field as a number field. setControl recognises one by AllowNumbers being set while
    // AllowLetters is not, and then refuses text with anything but digits in it.
    const auto digits = [](NumbersLettersOnlyEditField* f, bool selectAll) {
        f->AllowNumbers = true;
        f->SelectAllOnGotFocus = selectAll;
        return f;
    };

    // Above the inner tabs.
    cbGrayOutNotStreamableChannels =
        autoBox(page, "cbGrayOutNotStreamableChannels", L::kShowNotStreamableChannelsInGray(), 28, 43, 575,
                20, false, 0);
    cbStreamToolOptimize =
        autoBox(page, "cbStreamToolOptimize", L::kOptimizeStreamingToolSpeed(), 28, 66, 514, 20, false, 0);
    // The two radio buttons exclude each other because they share this group as their parent.
    // initForReceiver disables the group, and with it both buttons, when its argument is false.
    gbStreamButtons = group(page, "gbStreamButtons", L::kStreamButtons(), 25, 98, 385, 72);
    m_rbPrefStreamChannelTo[0] =
        radio(gbStreamButtons, "rbPrefStreamChannelTo0", L::kStreamSelectedChannel(), 39, 117, 348, 20, 12);
    m_rbPrefStreamChannelTo[1] =
        radio(gbStreamButtons, "rbPrefStreamChannelTo1", L::kStreamCurrentChannel(), 39, 142, 348, 20, 12);
    m_rbPrefStreamChannelTo[1]->setValue(true);
    GroupBox3 = group(page, "GroupBox3", "VLC Media Player:", 417, 98, 193, 72);
    bbVLCPath = bevel(GroupBox3, "bbVLCPath", QString(), 448, 117, 132, 19);
    bbVLCPath->setTextSize(10);
    bbResetVLC = bevel(GroupBox3, "bbResetVLC", L::kResetVLC(), 448, 142, 132, 19);
    bbResetVLC->setTextSize(10);

    tpStreaming = new TabPanel(page);
    tpStreaming->setObjectName("tpStreaming");
    // A little taller than the layout gives, so that the host group at its bottom shows whole.
    put(tpStreaming, 25, 179, 585, 296);
    // The pages get empty titles here; tpStreaming_Open writes them and also brings back the
    // stored tab.
    QWidget* tabs[3];
    for (int i = 0; i < 3; ++i) {
        tabs[i] = tpStreaming->Append(QString());
        // The pages are made by Append and not by put, so their origins are entered by hand.
        // Without this the controls on the tabs would be shifted right and down by (26, 206).
        m_origins[tabs[i]] = QPoint(25, 179) + kTabPageOffset;
    }
    tpStreaming->setValue(0);

    // The VLC tab.
    QWidget* vlc = tabs[0];
    cbVLCFullScreen = autoBox(vlc, "cbVLCFullScreen", L::kFullscreen(), 46, 213, 127, 20, false, 12);
    cbVlcHalfSize = autoBox(vlc, "cbVlcHalfSize", L::kHalfSize(), 179, 213, 115, 20, false, 12);
    cbCustomSize = autoBox(vlc, "cbCustomSize", L::kCustomSize(), 301, 213, 302, 20, false, 12);
    // The canvas switches its contents together: disabling it disables the two size fields, the X
    // between them and bbVlcCustomSize, since Qt disables child widgets with their parent.
    cCustomSize = new Canvas(vlc);
    cCustomSize->setObjectName("cCustomSize");
    put(cCustomSize, 322, 234, 167, 35);
    cCustomSize->setEnabled(false); // follows cbCustomSize, which starts off
    tfVLCWidth = digits(field(cCustomSize, "tfVLCWidth", "320", 328, 234, 50, 22), true);
    m_staticText4[30] = label(cCustomSize, "X", 378, 236, 17, 20, 12, false, Label::AlignCenter);
    tfVLCHeight = digits(field(cCustomSize, "tfVLCHeight", "180", 394, 234, 53, 22), true);
    bbVlcCustomSize = bevel(cCustomSize, "bbVlcCustomSize", QString(), 446, 234, 18, 22);
    bbVlcCustomSize->setIcon(TriangelPic());
    cbVLCStreamOnTop = autoBox(vlc, "cbVLCStreamOnTop", L::kVLCStreamOnTop(), 46, 248, 270, 20, false, 12);
    cbVlcWindowDecorations =
        autoBox(vlc, "cbVlcWindowDecorations", L::kVlcWindowDecorations(), 46, 275, 270, 20, true, 12);
    cbStreamDeinterlacedToVLC =
        autoBox(vlc, "cbStreamDeinterlacedToVLC", L::kDeinterlaced(), 46, 303, 390, 20, false, 12);
    pmDeinterlaceMode = new PopupMenu(vlc);
    pmDeinterlaceMode->setObjectName("pmDeinterlaceMode");
    put(pmDeinterlaceMode, 71, 325, 97, 19);
    // Starts disabled to match cbStreamDeinterlacedToVLC, whose default is off.
    pmDeinterlaceMode->setEnabled(false);
    cbVlcVideoTitleShow =
        autoBox(vlc, "cbVlcVideoTitleShow", L::kVlcDisplayChannelInfo(), 46, 358, 482, 20, true, 12);
    cVlcTitleShow = new Canvas(vlc);
    cVlcTitleShow->setObjectName("cVlcTitleShow");
    put(cVlcTitleShow, 63, 376, 193, 27);
    cVlcTitleShow->setEnabled(false);
    m_label1[1] = label(cVlcTitleShow, L::kDuration(), 63, 380, 66, 17, 10, false, Label::AlignRight);
    tfVlcTitleShowDuration =
        digits(field(cVlcTitleShow, "tfVlcTitleShowDuration", "5", 138, 379, 30, 18), true);
    tfVlcTitleShowDuration->setAlignment(2);
    tfVlcTitleShowDuration->setTextSize(10);
    m_label1[0] = label(cVlcTitleShow, L::kSeconds(), 179, 379, 59, 18, 10);
    cbKeepVeltranoinFocus =
        autoBox(vlc, "cbKeepVeltranoinFocus", L::kKeepVeltranoinFocus(), 46, 436, 390, 20, true, 12);

    // The Disk tab.
    QWidget* disk = tabs[1];
    GroupBox10 = group(disk, "GroupBox10", "Audio:", 40, 223, 312, 55);
    m_rbStreamAudioTracks[0] =
        radio(GroupBox10, "rbStreamAudioTracks0", L::kCurrentAudioTrack(), 47, 240, 157, 31, 0);
    m_rbStreamAudioTracks[1] = radio(GroupBox10, "rbStreamAudioTracks1", QString(), 208, 240, 137, 31, 0);
    // A plain CheckBox, not one made by autoBox, so its value depends on the Open and Close
    // handlers that connectControls attaches to it.
    cbRevealStreamToDiskFile = new CheckBox(L::kRevealFileWhenDone(), disk);
    cbRevealStreamToDiskFile->setObjectName("cbRevealStreamToDiskFile");
    put(cbRevealStreamToDiskFile, 49, 290, 295, 20);

    // The Network tab.
    QWidget* net = tabs[2];
    gbVideoOptions = group(net, "gbVideoOptions", QString(), 54, 216, 175, 108);
    m_staticText4[4] = label(gbVideoOptions, "Bitrate:", 57, 241, 67, 15, 10, true, Label::AlignRight);
    // The field starts with a single blank. guardNumberField and usableNumberText both let one
    // leading blank through, so it counts as a valid, still empty bit rate until a preset fills it
    // in.
    efNetWorkVideoBitRate =
        digits(field(gbVideoOptions, "efNetWorkVideoBitRate", " ", 130, 237, 47, 22), false);
    m_staticText4[8] = label(gbVideoOptions, "kb/s", 185, 241, 34, 15, 10);
    m_staticText4[5] = label(gbVideoOptions, L::kWidth(), 57, 271, 65, 15, 10, true, Label::AlignRight);
    efNetworkVideoWidth =
        digits(field(gbVideoOptions, "efNetworkVideoWidth", "1024", 130, 266, 47, 22), false);
    m_staticText4[7] = label(gbVideoOptions, "Pixel", 185, 271, 36, 15, 10);
    m_rbCodec[1] = radio(gbVideoOptions, "rbNetWorkStreamVideoCodec1", "h264", 54, 266, 27, 20, 10);
    m_rbCodec[1]->setToolTip("Network Stream video compressor (h264)");
    m_rbCodec[1]->setValue(true);
    m_rbCodec[0] = radio(gbVideoOptions, "rbNetWorkStreamVideoCodec0", "MPEG-2", 54, 241, 27, 20, 10);
    m_rbCodec[0]->setToolTip("Network Stream video compressor (MPEG-2)");
    // Both codec buttons are hidden, yet they stay part of the page: control and setControl read
    // and change the choice under the name rbNetWorkStreamVideoCodec, with 0 for MPEG-2 and 1 for
    // h264.
    m_rbCodec[0]->hide();
    m_rbCodec[1]->hide();
    cbNetworkDeinterlaced = new CheckBox(L::kDeinterlaced(), gbVideoOptions);
    cbNetworkDeinterlaced->setObjectName("cbNetworkDeinterlaced");
    put(cbNetworkDeinterlaced, 77, 294, 134, 20);

    gbAudioOptions = group(net, "gbAudioOptions", QString(), 237, 216, 175, 108);
    m_staticText4[3] = label(gbAudioOptions, "Bitrate:", 245, 241, 45, 15, 10, true, Label::AlignRight);
    efNetworkAudioBitrate =
        digits(field(gbAudioOptions, "efNetworkAudioBitrate", " ", 295, 237, 57, 22), false);
    m_staticText4[6] = label(gbAudioOptions, "kb/s", 361, 241, 45, 15, 10);
    cbNetworkAllAudioTracks = new CheckBox(L::kAllAudioTracks(), gbAudioOptions);
    cbNetworkAllAudioTracks->setObjectName("cbNetworkAllAudioTracks");
    put(cbNetworkAllAudioTracks, 258, 266, 144, 20);
    rbAudioMono = radio(gbAudioOptions, "rbAudioMono", "mono", 258, 295, 62, 20, 10);
    rbAudioStereo = radio(gbAudioOptions, "rbAudioStereo", "stereo", 330, 295, 72, 20, 10);
    for (QWidget* w : {static_cast<QWidget*>(cbNetworkAllAudioTracks)}) {
        QFont f = w->font();
        f.setPointSizeF(10);
        w->setFont(f);
    }

    m_gbGroupBox[22] = group(net, "gbGroupBox22", L::kPresets(), 430, 216, 172, 52);
    pmNetworkStreamPreset = new PopupMenu(m_gbGroupBox[22]);
    pmNetworkStreamPreset->setObjectName("pmNetworkStreamPreset");
    put(pmNetworkStreamPreset, 440, 236, 154, 20);

    m_gbGroupBox[9] = group(net, "gbGroupBox9", "Stream Login:", 430, 273, 172, 129);
    stStreamUserName = label(m_gbGroupBox[9], QString(), 441, 294, 150, 13, 10, true);
    efNetworkStreamUsername = field(m_gbGroupBox[9], "efNetworkStreamUsername", QString(), 441, 307, 150, 22);
    stStreamUserPassword = label(m_gbGroupBox[9], QString(), 442, 330, 149, 13, 10, true);
    efNetworkStreamPassword = field(m_gbGroupBox[9], "efNetworkStreamPassword", QString(), 442, 344, 150, 22);
    efNetworkStreamPassword->setPassword(true);
    for (NumbersLettersOnlyEditField* f : {efNetworkStreamUsername, efNetworkStreamPassword}) {
        // The login is written into the stream's address as user:password@, so the characters
        // matter: the colon and the @, which divide that text, are not among the kinds allowed
        // here.
        f->AllowLetters = f->AllowNumbers = f->AllowPeriod = f->AllowMinus = true;
        f->SelectAllOnGotFocus = true;
        // A contextual click in these fields opens the menu of generateMenu, so Qt's own edit menu
        // is turned off to keep two menus from coming up.
        f->setContextMenuPolicy(Qt::NoContextMenu);
    }
    StaticText7 =
        label(m_gbGroupBox[9], L::kLeaveThisBkankMobile(), 441, 372, 150, 27, 10, false, Label::AlignCenter);
    StaticText7->setMultiline(true);
    StaticText7->setTextColor(QColor(64, 64, 64));

    auto* groupBox6 = new GroupBox(net);
    groupBox6->setObjectName("GroupBox6");
    put(groupBox6, 54, 339, 358, 38);
    // Sample text in the form UpdateUpstreamInfo writes, with 512 / 8 = 64; a change of a bit rate
    // replaces it.
    stUpstreamInfo = label(groupBox6, "Required Upstream Rate: 512 kb/s (64 KB/s)", 57, 350, 344, 17, 13,
                           false, Label::AlignCenter);

    m_gbGroupBox[11] = group(net, "gbGroupBox11", L::kStreamHost(), 53, 401, 549, 73);
    stDynDNSAddress = label(m_gbGroupBox[11], QString(), 62, 422, 219, 15, 10, true);
    efNetworkStreamDynDNS = field(m_gbGroupBox[11], "efNetworkStreamDynDNS", QString(), 62, 441, 224, 22);
    efNetworkStreamDynDNS->AllowAll = true;
    efNetworkStreamDynDNS->SelectAllOnGotFocus = true;
    // No real host as the default: an example name (RFC 2606) shows what belongs here.
    efNetworkStreamDynDNS->setCueText(QStringLiteral("myhome.example.org"));
    bbNetworkStreamGetCurrentIP =
        bevel(m_gbGroupBox[11], "bbNetworkStreamGetCurrentIP", L::kGetCurrentIP(), 290, 441, 139, 22);
    stDynDNSAddress1 = label(m_gbGroupBox[11], L::kStreamPort(), 441, 422, 150, 15, 10, true);
    efNetworkStreamPort =
        digits(field(m_gbGroupBox[11], "efNetworkStreamPort", QString(), 439, 441, 152, 22), false);

    for (NumbersLettersOnlyEditField* f : {tfVLCWidth, tfVLCHeight})
        f->setContextMenuPolicy(Qt::NoContextMenu);
    setTabOrders();
}

// The controls open in the order the page creates them in the original layout, so that a
// preset applied at opening finds the controls it sets already restored.
QList<QWidget*> StreamingPrefsPage::openOrder() const {
    // Both passes of forEachControl, opening and closing, walk this list, so a new control that
    // relies on Open and Close must be added here. cbNetworkDeinterlaced has to stand before
    // pmNetworkStreamPreset: its Open loads a value stored on its own, and coming later it would
    // overwrite the flag the preset had just set.
    QList<QWidget*> order{tpStreaming,
                          gbVideoOptions,
                          efNetworkVideoWidth,
                          rbNetWorkStreamVideoCodec(1),
                          rbNetWorkStreamVideoCodec(0),
                          efNetWorkVideoBitRate,
                          cbNetworkDeinterlaced,
                          gbAudioOptions,
                          rbAudioMono,
                          rbAudioStereo,
                          efNetworkAudioBitrate,
                          cbNetworkAllAudioTracks,
                          efNetworkStreamUsername,
                          efNetworkStreamPassword,
                          stStreamUserName,
                          stStreamUserPassword,
                          stUpstreamInfo,
                          efNetworkStreamDynDNS,
                          bbNetworkStreamGetCurrentIP,
                          stDynDNSAddress,
                          efNetworkStreamPort,
                          stDynDNSAddress1,
                          pmNetworkStreamPreset,
                          cbRevealStreamToDiskFile,
                          cbVLCStreamOnTop,
                          cbKeepVeltranoinFocus,
                          pmDeinterlaceMode,
                          cbStreamDeinterlacedToVLC,
                          cbVLCFullScreen,
                          rbStreamAudioTracks(1),
                          rbStreamAudioTracks(0),
                          cbVlcWindowDecorations,
                          cbVlcVideoTitleShow,
                          tfVlcTitleShowDuration,
                          cbCustomSize,
                          tfVLCWidth,
                          tfVLCHeight,
                          bbVlcCustomSize,
                          cbVlcHalfSize,
                          cbGrayOutNotStreamableChannels,
                          rbPrefStreamChannelTo(0),
                          rbPrefStreamChannelTo(1),
                          bbVLCPath,
                          bbResetVLC,
                          cbStreamToolOptimize};
    return order;
}

void StreamingPrefsPage::setTabOrders() {
    // Each call puts its second widget directly after its first, so the calls have to follow the
    // chain from front to back. In reverse order a later call would pull a widget away from the
    // successor it had just been given.
    QWidget::setTabOrder(efNetWorkVideoBitRate, efNetworkVideoWidth);
    QWidget::setTabOrder(efNetworkVideoWidth, efNetworkAudioBitrate);
    QWidget::setTabOrder(efNetworkAudioBitrate, efNetworkStreamUsername);
    QWidget::setTabOrder(efNetworkStreamUsername, efNetworkStreamPassword);
    QWidget::setTabOrder(efNetworkStreamPassword, efNetworkStreamDynDNS);
    QWidget::setTabOrder(efNetworkStreamDynDNS, efNetworkStreamPort);
    // A chain of its own: these two fields lie on the VLC tab, the ones above on the Network tab.
    QWidget::setTabOrder(tfVLCWidth, tfVLCHeight);
}
