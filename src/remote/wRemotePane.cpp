/*
 * Builds the remote of one model from its record and turns presses on its key areas into
 * RemoteKeyPress objects. A press is entered in m_pressed and counted in m_openPresses; the mouse
 * release takes it out of the map, but it stays counted until it reports finished. The lamp
 * follows that count, and the posted signal of a press triggers the screenshot when Auto Grab is
 * on. Children are made in the order the record gives, and the later steps rely on what the
 * earlier ones have made.
 */
#include "remote/wRemotePane.h"

#include "core/BundleResourcesPictures.h"
#include "receiver/GlobalsRemote.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/Placement.h"
#include "remote/AutoGrabSwitch.h"
#include "remote/RemoteControlHost.h"
#include "remote/RemoteKeyClass.h"
#include "remote/RemoteKeyPress.h"
#include "remote/ccRemoteControls.h"

#include <QPainter>

#include <algorithm>

using Placement::placeInPane;

namespace {
constexpr QSize kPaneSize(139, 427);

QString pictureOf(int model) {
    int count = 0;
    const Globals::RemoteControlModel* models = Globals::RemoteControlModels(&count);
    return model >= 0 && model < count ? QString::fromLatin1(models[model].picture) : QString();
}
} // namespace

wRemotePane::wRemotePane(int model, QWidget* parent)
    : QWidget(parent), m_model(model), m_record(RemoteModels::find(model)), m_picture(pictureOf(model)) {
    setFixedSize(kPaneSize);
    setFocusPolicy(Qt::NoFocus);
    int count = 0;
    const Globals::RemoteControlModel* models = Globals::RemoteControlModels(&count);
    if (model >= 0 && model < count)
        setObjectName(QString::fromLatin1(models[model].pane) + QLatin1Char('1'));
    Placement::setPaneOrigin(this, QPoint(0, 0));
    // Without a record no child is made and the control pointers stay null. The make methods and
    // canvasNamed read m_record unchecked, so they may only be called past this point.
    if (!m_record)
        return;

    // The picture canvas is a see-through layer over the pane, which paints the remote.
    Canvas1 = new Canvas(this);
    Canvas1->setObjectName(m_record->canvas);
    placeInPane(Canvas1, QRect(QPoint(0, 0), kPaneSize));
    // Counts the key rows used so far, so that several Keys steps share one table. A step with a
    // count of 0 takes the rest: with 40 rows, a step of 10 makes rows 0-9 and returns 10, and a
    // following step of 0 makes the remaining 30.
    int made = 0;
    // The order also decides the stacking: Qt puts a later sibling above an earlier one, and the
    // upper one gets the clicks.
    for (const RemoteModels::Step& step : m_record->order) {
        switch (step.part) {
        case RemoteModels::Part::Lamp:
            makeLamp();
            break;
        case RemoteModels::Part::Keys:
            made = makeKeys(made, step.keys > 0 ? step.keys : int(m_record->keys.size()) - made);
            break;
        case RemoteModels::Part::AutoGrab:
            makeAutoGrab();
            break;
        case RemoteModels::Part::SecondCanvas:
            makeSecondCanvas();
            break;
        }
    }
    // A few layouts put a canvas or a key wholly beyond the pane's edges, where nothing can show
    // or click it: it stays hidden.
    for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!rect().intersects(w->geometry()))
            w->hide();
}

Canvas* wRemotePane::canvasNamed(const QString& name) const {
    if (name == m_record->canvas)
        return Canvas1;
    // Until the SecondCanvas step has run, its name finds nothing here. The callers then fall
    // back: makeLamp to Canvas1, makeKeys to the pane itself.
    if (Canvas2 && name == m_record->secondCanvas)
        return Canvas2;
    return nullptr;
}

void wRemotePane::makeLamp() {
    // The lamp goes out at the release, which only a kept press brings back.
    if (m_record->lampPicture.isEmpty() || !m_record->claimsPress)
        return;
    Canvas* parent = canvasNamed(m_record->lampParent);
    cLamp = new Canvas(parent ? parent : Canvas1);
    cLamp->setObjectName(QStringLiteral("cLamp"));
    placeInPane(cLamp, m_record->lamp);
    cLamp->setBackdrop(BundleResources::picture(m_record->lampPicture));
    // The lamp may lie over a key area; letting mouse events through keeps it from catching the
    // clicks meant for what is beneath it.
    cLamp->setAttribute(Qt::WA_TransparentForMouseEvents);
    cLamp->hide();
}

void wRemotePane::makeSecondCanvas() {
    Canvas2 = new Canvas(this);
    Canvas2->setObjectName(m_record->secondCanvas);
    placeInPane(Canvas2, m_record->secondCanvasRect);
    Canvas2->setBackdrop(BundleResources::picture(m_record->secondCanvasPicture));
}

int wRemotePane::makeKeys(int first, int count) {
    // A step that asks for more rows than are left stops at the last one: with 50 rows, first 45
    // and count 10, the end is 50 and not 55.
    const int end = std::min<int>(first + count, int(m_record->keys.size()));
    for (int i = first; i < end; ++i) {
        const RemoteModels::Key& k = m_record->keys[i];
        QWidget* parent = this;
        if (!k.parent.isEmpty())
            if (Canvas* canvas = canvasNamed(k.parent))
                parent = canvas;
        auto* key = new RemoteKeyClass(k.index, parent);
        key->setObjectName(QStringLiteral("%1(%2)").arg(m_record->keyArray).arg(k.index));
        key->Code = k.code;
        key->setToolTip(RemoteModels::tooltip(k));
        placeInPane(key, k.rect);
        key->setCursor(Qt::PointingHandCursor);
        // The result decides who gets the press: true keeps it with the key, so that MouseUp
        // follows, while false passes it on.
        key->onMouseDown = [this, key](int, int) { return RemoteKey_MouseDown(key); };
        connect(key, &Canvas::MouseUp, this, [this, key](int, int) { RemoteKey_MouseUp(key); });
        // The map holds one area per index; if a record used an index twice, RemoteKey() would
        // find the area made last.
        m_keys.insert(k.index, key);
    }
    return end;
}

void wRemotePane::makeAutoGrab() {
    stAutograb = new Label(QStringLiteral("Auto Grab"), Canvas1);
    stAutograb->setObjectName(QStringLiteral("stAutograb"));
    placeInPane(stAutograb, m_record->label);
    stAutograb->setBold(true);
    stAutograb->setTextSize(10);
    stAutograb->setTextColor(QColor(m_record->labelColor));
    stAutograb->hide();
    // A click on the label flips the switch as one on the switch does; the press goes on.
    stAutograb->onMouseDown = [this](int, int) {
        AutoGrabSwitch::store(!bbRemoteAutoGrab->Value());
        return false;
    };
    connect(stAutograb, &Label::MouseEnter, this, [this] { stAutograb->setUnderline(true); });
    connect(stAutograb, &Label::MouseExit, this, [this] { stAutograb->setUnderline(false); });

    // As a child of the label the switch is shown and hidden with it, which is why
    // setAutoGrabIsVisible touches the label alone.
    bbRemoteAutoGrab = new AutoGrabSwitch(stAutograb);
    bbRemoteAutoGrab->setObjectName(QStringLiteral("bbRemoteAutoGrab"));
    placeInPane(bbRemoteAutoGrab, m_record->autoGrabSwitch);
    // An invalid colour in the record means that the switch keeps the colour it came with.
    if (m_record->switchOn.isValid())
        bbRemoteAutoGrab->OnColor = m_record->switchOn;
    if (m_record->switchOff.isValid())
        bbRemoteAutoGrab->OffColor = m_record->switchOff;
}

ccRemoteControls* wRemotePane::container() const {
    // The pane sits on a page inside the stack, so the container is some levels up and is found by
    // its type.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* c = qobject_cast<ccRemoteControls*>(w))
            return c;
    return nullptr;
}

void wRemotePane::setAutoGrabIsVisible(bool visible) {
    if (stAutograb)
        stAutograb->setVisible(visible);
}

void wRemotePane::stAutograb_Open() {
    // Only the control pane's container takes screenshots.
    const ccRemoteControls* c = container();
    setAutoGrabIsVisible(c && c == RemoteControlHost::controlPaneContainer());
}

void wRemotePane::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The Auto Grab row is decided at the first show only; later shows leave alone what
    // setAutoGrabIsVisible has set since.
    if (m_opened)
        return;
    m_opened = true;
    stAutograb_Open();
}

QPixmap wRemotePane::DreamRemotePicture() const {
    return m_picture.isEmpty() ? QPixmap() : BundleResources::picture(m_picture);
}

void wRemotePane::paintEvent(QPaintEvent*) {
    // A disabled pane draws nothing, so whatever lies behind it shows through.
    if (!isEnabled())
        return;
    // A picture that cannot be read leaves the pane empty (the bundle logs it once).
    const QPixmap pic = DreamRemotePicture();
    if (pic.isNull())
        return;
    QPainter p(this);
    p.drawPixmap(0, 0, pic);
}

bool wRemotePane::RemoteKey_MouseDown(RemoteKeyClass* key) {
    // A contextual click goes on to the container, which offers the models.
    if (Mouse::IsContextualClick())
        return false;
    if (cLamp) {
        cLamp->show();
        cLamp->Refresh();
    }
    // Counted apart from m_pressed, because a press outlives the mouse release. If a second key
    // goes down before the first press has finished, the count runs 1, 2, 1, 0 and the lamp stays
    // lit throughout.
    ++m_openPresses;
    auto* press = new RemoteKeyPress(key->Code, this);
    m_pressed.insert(key, press);
    connect(press, &RemoteKeyPress::posted, this, [this] {
        // isHidden reads the label's own state, not whether it can be seen right now, so a hidden
        // parent does not turn the grab off.
        if (bbRemoteAutoGrab && bbRemoteAutoGrab->Value() && stAutograb && !stAutograb->isHidden())
            if (RemoteControlHost* host = RemoteControlHost::controlPane())
                host->doGrabImage();
    });
    connect(press, &RemoteKeyPress::finished, this, [this, press] {
        // The press is the sender of the signal being handled, so it may only be deleted once
        // control is back in the event loop.
        press->deleteLater();
        pressEnded();
    });
    // Kept, so that the release comes back here.
    return true;
}

void wRemotePane::RemoteKey_MouseUp(RemoteKeyClass* key) {
    // Taking the entry out releases a press at most once; a mouse release with no entry, as after
    // a contextual click, does nothing.
    if (RemoteKeyPress* press = m_pressed.take(key))
        press->release();
}

void wRemotePane::pressEnded() {
    if (--m_openPresses > 0)
        return;
    m_openPresses = 0;
    if (cLamp)
        cLamp->hide();
}
