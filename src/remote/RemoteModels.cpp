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
#define TIP_4IN1(name) Tip::Text, "Dream Remote Control\r(Button: \"" name "\")"
#define COLOR(name) Tip::name, ""
#define REMOTE_KEY(picture, parent, index, code, tip, left, top, width, height)                              \
    {picture, parent, index, code, tip, left, top, width, height},
#include "remote/RemoteKeyTables.inc"
#undef REMOTE_KEY
#undef COLOR
#undef TIP_4IN1
#undef TIP
};

using Order = QList<Step>;
constexpr Step kAutoGrab{Part::AutoGrab};
constexpr Step kLamp{Part::Lamp};
constexpr Step kSecondCanvas{Part::SecondCanvas};
constexpr Step keyRows(int count = 0) {
    return Step{Part::Keys, count};
}

// A model whose keys form the array "RemoteKey" on "Canvas1" and keep the press.
Model remoteKeyModel(int number, const char* paneClass, const char* picture, QRect label, QRgb labelColor,
                     QRect autoGrabSwitch, Order order) {
    Model m;
    m.number = number;
    m.paneClass = QString::fromLatin1(paneClass);
    m.keyArray = QStringLiteral("RemoteKey");
    m.canvas = QStringLiteral("Canvas1");
    m.picture = QString::fromLatin1(picture);
    m.keyTable = m.picture;
    m.lampParent = m.canvas;
    m.label = label;
    m.labelColor = labelColor;
    m.autoGrabSwitch = autoGrabSwitch;
    m.order = order;
    m.keys = keysOf(m.keyTable);
    return m;
}

Model withLamp(Model m, const char* lampPicture, QRect lamp) {
    m.lampPicture = QString::fromLatin1(lampPicture);
    m.lamp = lamp;
    return m;
}

// A model whose keys form the array "KeyCap" on "cvRemote" and leave the press.
Model keyCapModel(int number, const char* paneClass, const char* picture, QRect label, QRgb labelColor,
                  QRect autoGrabSwitch, Order order, bool switchColours = true) {
    Model m = remoteKeyModel(number, paneClass, picture, label, labelColor, autoGrabSwitch, order);
    m.keyArray = QStringLiteral("KeyCap");
    m.canvas = QStringLiteral("cvRemote");
    m.lampParent = m.canvas;
    m.claimsPress = false;
    if (switchColours) {
        m.switchOn = QColor(0x00, 0xBA, 0x1B);
        m.switchOff = QColor(0xDE, 0xDE, 0xDE);
    }
    return m;
}

Model leavingPress(Model m) {
    m.claimsPress = false;
    return m;
}

// The AZBox remotes keep some keys and their lamp on a canvas right of the pane's edge.
Model azbox(int number, const char* paneClass, const char* picture, QRect label, QRect autoGrabSwitch,
            QRect secondCanvas, QRect lamp, Order order) {
    Model m = withLamp(remoteKeyModel(number, paneClass, picture, label, 0xB2B2B2, autoGrabSwitch, order),
                       "DreamRemote8000BlackLampPic.png", lamp);
    m.secondCanvas = QStringLiteral("Canvas2");
    m.secondCanvasRect = secondCanvas;
    m.secondCanvasPicture = QStringLiteral("DreamRemote8000BlackPic.png");
    m.lampParent = m.secondCanvas;
    return m;
}

QList<Model> makeModels() {
    QList<Model> m;
    m << withLamp(remoteKeyModel(0, "wDreamRemote", "DreamRemotePic.png", QRect(35, 350, 81, 18), 0x2D2D2D,
                                 QRect(91, 352, 15, 15), {keyRows(), kAutoGrab, kLamp}),
                  "DreamRemoteLamp.png", QRect(30, 40, 31, 18));
    m << withLamp(remoteKeyModel(1, "wDreamRemote8000", "DreamRemote8000Pic.png", QRect(35, 363, 81, 18),
                                 0x2D2D2D, QRect(91, 365, 15, 15), {keyRows(35), kAutoGrab, keyRows(), kLamp}),
                  "DreamRemote8000Lamp.png", QRect(35, 37, 29, 18));
    m << withLamp(remoteKeyModel(2, "wDreamRemote8000Black", "DreamRemote8000BlackPic.png",
                                 QRect(34, 371, 81, 18), 0xB2B2B2, QRect(90, 373, 15, 15),
                                 {keyRows(35), kAutoGrab, keyRows(), kLamp}),
                  "DreamRemote8000BlackLampPic.png", QRect(30, 36, 35, 20));
    m << keyCapModel(3, "wVUplusRemote", "VUpluseRemotePic.png", QRect(35, 365, 75, 15), 0x5D5D5D,
                     QRect(91, 366, 13, 13), {kAutoGrab, keyRows()});
    Model black = keyCapModel(4, "wVUplusBlackRemote", "VUpluseRemoteBlackPic.png", QRect(35, 365, 75, 15),
                              0x5D5D5D, QRect(91, 367, 13, 13), {kAutoGrab, keyRows()});
    black.keyTable = QStringLiteral("VUpluseRemotePic.png"); // the same keys in the same places
    black.keys = keysOf(black.keyTable);
    m << black;
    m << keyCapModel(5, "wKathreinRemote910", "KathreinRemote910Pic.png", QRect(36, 350, 75, 15), 0xCFCFCF,
                     QRect(92, 350, 13, 13), {keyRows(35), kAutoGrab, keyRows()}, false);
    m << keyCapModel(6, "wKathreinRemote", "KathreinRemotePic.png", QRect(35, 365, 75, 15), 0xCFCFCF,
                     QRect(91, 366, 13, 13), {kAutoGrab, keyRows()});
    m << keyCapModel(7, "wTopfieldRemote", "TopfieldRemotePic.png", QRect(38, 392, 75, 15), 0x303030,
                     QRect(94, 393, 13, 13), {kAutoGrab, keyRows()}, false);
    m << keyCapModel(8, "wClarkeTechRemote", "ClarkeTechRemotePic.png", QRect(35, 393, 75, 15), 0xF8F8F8,
                     QRect(91, 395, 10, 10), {kAutoGrab, keyRows()}, false);
    m << withLamp(remoteKeyModel(9, "wDreamRemote4in1", "DreamRemote4in1Pic.png", QRect(36, 341, 81, 18),
                                 0xDBDBDB, QRect(92, 343, 15, 15), {kAutoGrab, keyRows(), kLamp}),
                  "DreamRemote4in1Lamp.png", QRect(27, 15, 8, 8));
    m << withLamp(remoteKeyModel(10, "wDreamRemoteBlack", "DreamRemoteBlackPic.png", QRect(38, 354, 81, 18),
                                 0xD3D3D3, QRect(94, 356, 15, 15), {kAutoGrab, keyRows(), kLamp}),
                  "DreamRemoteBlackLamp.png", QRect(29, 42, 31, 18));
    Model ultimo = keyCapModel(11, "wVUplusUltimoRemote", "VUplusUltimo.png", QRect(35, 398, 75, 15), 0x929292,
                               QRect(91, 399, 13, 13), {kAutoGrab, keyRows(), kLamp});
    ultimo.claimsPress = true;
    m << withLamp(ultimo, "VUplusUltimoLamp.png", QRect(63, 19, 10, 11));
    m << leavingPress(remoteKeyModel(12, "wGigaBlueRemote", "GigaBlueRemotePic.png",
                                                  QRect(35, 404, 81, 18), 0xAAAAAA, QRect(91, 408, 13, 13),
                                                  {keyRows(34), kAutoGrab, keyRows()}));
    m << leavingPress(remoteKeyModel(13, "wGigaBlueRemote2", "GigaBlueRemotePic2.png",
                                                  QRect(35, 397, 81, 18), 0xAAAAAA, QRect(91, 400, 13, 13),
                                                  {kAutoGrab, keyRows()}));
    m << withLamp(remoteKeyModel(14, "wDreamRemote7020HD", "DreamRemoteBlackPic7020HDorg.png",
                                 QRect(35, 353, 81, 18), 0xC5C5C5, QRect(91, 355, 15, 15),
                                 {kLamp, keyRows(), kAutoGrab}),
                  "DreamRemoteBlackPic7020HDorgLamp.png", QRect(20, 22, 15, 4));
    m << withLamp(remoteKeyModel(15, "wDreamRemote7020HD_2", "DreamRemoteBlack7020HDPic.png",
                                 QRect(33, 347, 81, 18), 0xC5C5C5, QRect(89, 349, 15, 15),
                                 {kAutoGrab, keyRows(), kLamp}),
                  "DreamRemoteBlackLamp7020HD.png", QRect(23, 17, 14, 12));
    m << azbox(16, "wAZBoxElite", "AZBoxRemoteElite.png", QRect(34, 394, 81, 18), QRect(90, 396, 15, 15),
               QRect(222, -4, 195, 424), QRect(253, 32, 35, 20),
               {keyRows(19), kAutoGrab, keyRows(13), kSecondCanvas, keyRows(), kLamp});
    Model premium = azbox(17, "wAZBoxPremium", "AZBoxRemotePremium.png", QRect(34, 374, 81, 18),
                          QRect(90, 376, 15, 15), QRect(184, -1, 248, 452), QRect(52, 38, 35, 20),
                          {kAutoGrab, keyRows(31), kSecondCanvas, keyRows(), kLamp});
    // Its lamp lights on the handset, under the power key, where the user sees it.
    premium.lampParent = premium.canvas;
    m << premium;
    m << keyCapModel(18, "wTechnomateTM2TRemote", "TechnomateTM2TRemote.png", QRect(36, 379, 75, 15),
                     0xD4D4D4, QRect(92, 381, 13, 13), {keyRows(35), kAutoGrab, keyRows()}, false);
    m << keyCapModel(19, "wVUplusDuo2Remote", "VUplusDUO2_remote.png", QRect(32, 382, 75, 15), 0xA1A1A1,
                     QRect(88, 384, 13, 13), {kAutoGrab, keyRows()});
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
    static const QList<Model> models = makeModels();
    return models;
}

const Model* find(int number) {
    const QList<Model>& models = all();
    return number >= 0 && number < models.size() && models[number].number == number ? &models[number] : nullptr;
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
