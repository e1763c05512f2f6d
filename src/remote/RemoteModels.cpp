#include "remote/RemoteModels.h"

#include "core/LanguageConstants.h"

namespace RemoteModels {

namespace {

struct Row {
    const char* picture;
    const char* parent;
    int index;
    int code;
    Tip kind;
    const char* tip;
    int left, top, width, height;
};

const Row kRows[] = {
#define TIP(text) Tip::Text, text
#define COLOR(name) Tip::name, ""
#define REMOTE_KEY(picture, parent, index, code, tip, left, top, width, height)                              \
    {picture, parent, index, code, tip, left, top, width, height},
#include "remote/RemoteKeyTables.inc"
#undef REMOTE_KEY
#undef COLOR
#undef TIP
};

Model model(int number, const char* paneClass, const char* picture, const char* lampPicture, QRect lamp,
            QRect label, QRgb labelColor, QRect autoGrabSwitch, QList<Part> order) {
    Model m;
    m.number = number;
    m.paneClass = QString::fromLatin1(paneClass);
    m.keyArray = QStringLiteral("RemoteKey");
    m.canvas = QStringLiteral("Canvas1");
    m.picture = QString::fromLatin1(picture);
    m.lampPicture = QString::fromLatin1(lampPicture);
    m.lamp = lamp;
    m.label = label;
    m.labelColor = labelColor;
    m.autoGrabSwitch = autoGrabSwitch;
    m.order = order;
    m.keys = keysOf(m.picture);
    return m;
}

} // namespace

QList<Key> keysOf(const QString& picture) {
    QList<Key> keys;
    for (const Row& r : kRows) {
        if (picture != QLatin1String(r.picture))
            continue;
        Key k;
        k.index = r.index;
        k.code = r.code;
        k.tipKind = r.kind;
        k.tip = QString::fromUtf8(r.tip);
        k.rect = QRect(r.left, r.top, r.width, r.height);
        k.parent = QString::fromLatin1(r.parent);
        keys << k;
    }
    return keys;
}

const QList<Model>& all() {
    static const QList<Model> models{
        model(14, "wDreamRemote7020HD", "DreamRemoteBlackPic7020HDorg.png",
              "DreamRemoteBlackPic7020HDorgLamp.png", QRect(20, 22, 15, 4), QRect(35, 353, 81, 18), 0xC5C5C5,
              QRect(91, 355, 15, 15), {Part::Lamp, Part::Keys, Part::AutoGrab}),
        model(0, "wDreamRemote", "DreamRemotePic.png", "DreamRemoteLamp.png", QRect(30, 40, 31, 18),
              QRect(35, 350, 81, 18), 0x2D2D2D, QRect(91, 352, 15, 15),
              {Part::Keys, Part::AutoGrab, Part::Lamp}),
        model(10, "wDreamRemoteBlack", "DreamRemoteBlackPic.png", "DreamRemoteBlackLamp.png",
              QRect(29, 42, 31, 18), QRect(38, 354, 81, 18), 0xD3D3D3, QRect(94, 356, 15, 15),
              {Part::AutoGrab, Part::Keys, Part::Lamp}),
    };
    return models;
}

const Model* find(int number) {
    for (const Model& m : all())
        if (m.number == number)
            return &m;
    return nullptr;
}

QString tooltip(const Key& key) {
    switch (key.tipKind) {
    case Tip::Red:
        return LanguageConstants::kColorRed();
    case Tip::Green:
        return LanguageConstants::kColorGreen();
    case Tip::Yellow:
        return LanguageConstants::kColorYellow();
    case Tip::Blue:
        return LanguageConstants::kColorBlue();
    case Tip::Text:
        break;
    }
    return key.tip;
}

} // namespace RemoteModels
