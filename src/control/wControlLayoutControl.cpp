// The Control page: the power row, the screenshot area and the on-screen remote control.
#include "control/wControl.h"
#include "control/wControlLayout.h"

#include "core/LanguageConstants.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/RadioButton.h"
#include "remote/ccRemoteControls.h"
#include "ui/NumbersLettersOnlyEditField.h"

void wControl::createControlPage(QWidget* page) {
    using namespace wControlLayout;
    namespace LC = LanguageConstants;

    gbScreenshot =
        put(new GroupBox(QStringLiteral("Screenshot:"), page), "gbScreenshot", 156, 93, 450, 366, kAll);
    setTextStyle(gbScreenshot, 10, true);
    connect(gbScreenshot, &GroupBox::Open, this, &wControl::gbScreenshot_Open);

    const struct {
        const char* text;
        int left, width;
    } types[] = {{"Video && OSD", 166, 110}, {"Video only", 279, 104}, {"OSD only", 387, 141}};
    for (int i = 0; i < 3; ++i) {
        auto* rb = new RadioButton(QString::fromLatin1(types[i].text), gbScreenshot);
        rb->setObjectName(QStringLiteral("rbScreenShotType(%1)").arg(i));
        Placement::placeInPane(rb, QRect(types[i].left, 431, types[i].width, 20), B);
        setTextStyle(rb, 12);
        m_rbScreenShotType << rb;
        connect(rb, &RadioButton::Open, this, [this, rb] { rbScreenShotType_Open(rb); });
        connect(rb, &RadioButton::Close, this, [this, rb] { rbScreenShotType_Close(rb); });
        connect(rb, &RadioButton::Action, this, [this, rb] { rbScreenShotType_Action(rb); });
    }

    cScreenshotWidth = put(new Canvas(gbScreenshot), "cScreenshotWidth", 531, 407, 66, 44, L | B);

    tfScreenshotWidth =
        put(new NumbersLettersOnlyEditField(cScreenshotWidth), "tfScreenshotWidth", 532, 429, 65, 22, L | B);
    tfScreenshotWidth->setText(QStringLiteral("1920"));
    tfScreenshotWidth->setLimitText(4);
    // The pane's own keys go to the receiver: Return or an arrow typed here must not.
    tfScreenshotWidth->setKeepsItsKeys(true);
    tfScreenshotWidth->AllowNumbers = true;
    tfScreenshotWidth->BeepOnError = true;
    tfScreenshotWidth->SelectAllOnGotFocus = true;
    connect(tfScreenshotWidth, &TextField::LostFocus, this, &wControl::tfScreenshotWidth_LostFocus);
    connect(tfScreenshotWidth, &TextField::Open, this, &wControl::tfScreenshotWidth_Open);
    connect(tfScreenshotWidth, &TextField::Close, this, &wControl::tfScreenshotWidth_Close);
    tfScreenshotWidth->onReturnKeyAction = [this] { return tfScreenshotWidth_ReturnKeyAction(); };

    Label1 = put(new Label(LC::kWidth(), cScreenshotWidth), "Label1", 532, 411, 65, 17, L | B);
    setTextStyle(Label1, 10, true);

    cScreenshot = put(new Canvas(gbScreenshot), "cScreenshot", 161, 115, 436, 291, kAll);
    connect(cScreenshot, &Canvas::Paint, this, &wControl::cScreenshot_Paint);
    cScreenshot->onMouseDown = [this](int x, int y) { return cScreenshot_MouseDown(x, y); };

    GroupBox1 = put(new GroupBox(page), "GroupBox1", 156, 37, 450, 44, L);

    const auto button = [this](const char* name, const QString& caption, int left, int width) {
        auto* b = put(new BevelButton(caption, GroupBox1), name, left, 49, width, 20, kNone);
        setTextStyle(b, 10);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    bbStandby = button("bbStandby", QStringLiteral("Ruhezustand"), 161, 73);
    connect(bbStandby, &BevelButton::Action, this, &wControl::bbStandby_Action);
    bbRestartEnigma = button("bbRestartEnigma", QStringLiteral("Restart Enigma"), 233, 110);
    connect(bbRestartEnigma, &BevelButton::Action, this, &wControl::bbRestartEnigma_Action);
    connect(bbRestartEnigma, &BevelButton::Open, this, &wControl::bbRestartEnigma_Open);
    bbRebootBox = button("bbRebootBox", QStringLiteral("Reboot Box"), 342, 81);
    connect(bbRebootBox, &BevelButton::Action, this, &wControl::bbRebootBox_Action);
    connect(bbRebootBox, &BevelButton::Close, this, &wControl::bbRebootBox_Close);
    connect(bbRebootBox, &BevelButton::Open, this, &wControl::bbRebootBox_Open);
    bbDeepSleep = button("bbDeepSleep", QStringLiteral("Deep Sleep"), 422, 90);
    connect(bbDeepSleep, &BevelButton::Action, this, &wControl::bbDeepSleep_Action);
    connect(bbDeepSleep, &BevelButton::Open, this, &wControl::bbDeepSleep_Open);
    bbRecord = button("bbRecord", QStringLiteral("Record"), 511, 88);
    bbRecord->onMouseDown = [this](int x, int y) { return bbRecord_MouseDown(x, y); };
    connect(bbRecord, &BevelButton::Action, this, &wControl::bbRecord_Action);
    connect(bbRecord, &BevelButton::Open, this, &wControl::bbRecord_Open);

    ccRemoteControls1 = put(new ccRemoteControls(page), "ccRemoteControls1", 7, 29, 139, 427, kNone);
}
