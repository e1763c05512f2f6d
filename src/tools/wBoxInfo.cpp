#include "tools/wBoxInfo.h"

#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/Placement.h"
#include "ui/CaptionButtons.h"

#include <QPointer>

namespace {
QPointer<wBoxInfo> g_boxInfo;
} // namespace

wBoxInfo* wBoxInfo::instance(QWidget* parent) {
    if (!g_boxInfo)
        g_boxInfo = new wBoxInfo(parent);
    return g_boxInfo;
}

bool wBoxInfo::exists() {
    return !g_boxInfo.isNull();
}

wBoxInfo::wBoxInfo(QWidget* parent) : Dialog(parent, Qt::Sheet) {
    setWindowTitle(QStringLiteral("Box Info"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    setFixedSize(670, 322);
    Placement::setDesignSize(this, QSize(670, 322));

    GroupBox1 = new GroupBox("Box Info:", this);
    Placement::place(GroupBox1, 20, 14, 623, 277);
    QFont f = GroupBox1->font();
    f.setBold(true);
    f.setPointSizeF(10);
    GroupBox1->setFont(f);

    // Captions in row order; elements 3 and 4 stand the other way round.
    const struct {
        int index;
        const char* text;
    } captions[] = {{0, "Model:"},           {1, "Image:"},         {2, "Firmware:"},
                    {4, "Front Processor:"}, {3, "Web Interface:"}, {5, "Tuner:"}};
    Label** values[] = {&stModel, &stImage, &stFirmware, &stFrontProcessor, &stWebInterface, &stTuner};
    for (int row = 0; row < 6; ++row) {
        const int top = 38 + row * 28 - 14;
        auto* c = new Label(QString::fromUtf8(captions[row].text), GroupBox1);
        Placement::place(c, 8, top, 112, 20);
        c->setTextAlign(Label::AlignRight);
        c->setTextColor(QColor(0x6B, 0x6B, 0x6B));
        m_captions[captions[row].index] = c;
        auto* v = new Label(QStringLiteral("Untitled"), GroupBox1);
        Placement::place(v, 138, top, 475, row == 5 ? 103 : 20);
        v->setBold(true);
        v->setTextSize(14);
        v->setTextColor(QColor(0x29, 0x61, 0x11));
        v->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        *values[row] = v;
    }
    stTuner->setMultiline(true);

    pbOk = new OkButtonClass(this);
    Placement::place(pbOk, 548, 296, 95, 20);
    pbOk->setDefault(true);
    pbOk->setCancel(true);
    connect(pbOk, &PushButton::Action, this, &wBoxInfo::pbOk_Action);
}

void wBoxInfo::setValues(const QString& model, const QString& webInterface, const QString& firmware,
                         const QString& image, const QString& frontProcessor, const QString& tuners) {
    stModel->setText(model);
    stWebInterface->setText(webInterface);
    stFirmware->setText(firmware);
    stImage->setText(image);
    stFrontProcessor->setText(frontProcessor);
    QString lines = tuners;
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    stTuner->setText(lines);
}

void wBoxInfo::pbOk_Action() {
    close();
}
