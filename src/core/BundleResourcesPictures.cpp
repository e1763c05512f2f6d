#include "core/BundleResourcesPictures.h"

#include "core/BundleResourcesState.h"
#include "core/GlobalsLog.h"

#include <QFileInfo>
#include <QImage>

// accessor, file, variant (P plain, T transparent)
#define BUNDLE_PICTURES(X)                                                                                   \
    X(RootPic, "RootPic.png", P)                                                                             \
    X(BackPic, "BackPic.png", P)                                                                             \
    X(UploadPic, "UploadPic.png", P)                                                                         \
    X(DownloadPic, "DownloadPic.png", P)                                                                     \
    X(NewFolderPic, "NewFolderPic.png", P)                                                                   \
    X(NewFilePic, "NewFilePic.png", P)                                                                       \
    X(DeletePic, "DeletePic.png", P)                                                                         \
    X(RenamePic, "RenamePic.png", P)                                                                         \
    X(PermissionPic, "PermissionPic.png", P)                                                                 \
    X(EditPic, "EditPic.png", P)                                                                             \
    X(MiniFolderPic, "MiniFolderPic.gif", T)                                                                 \
    X(MiniAliasPic, "MiniAliasPic.gif", P)                                                                   \
    X(MiniFilePic, "MiniFilePic.gif", P)                                                                     \
    X(VLCpic, "VLCpic.png", P)                                                                               \
    X(VLCpicOFF, "VLCpicOFF.png", P)                                                                         \
    X(MiniStreamPic, "MiniStreamPic.png", T)                                                                 \
    X(MiniStreamRecPic, "MiniStreamRecPic.png", P)                                                           \
    X(MiniStreamPicDownload, "MiniStreamPicDownload.gif", T)                                                 \
    X(LED_on_pic, "LED_on_pic.png", T)                                                                       \
    X(LED_off_pic, "LED_off_pic.png", T)                                                                     \
    X(EditIconPic, "EditIconPic.gif", T)                                                                     \
    X(EyePic, "EyePic.gif", T)                                                                               \
    X(PaperClipPic, "PaperClipPic.png", P)                                                                   \
    X(WaitingPic, "WaitingPic.png", T)                                                                       \
    X(RecordingPic, "RecordingPic.gif", T)                                                                   \
    X(DonePic, "DonePic.png", P)                                                                             \
    X(FailedPic, "FailedPic.gif", P)                                                                         \
    X(DisabledPic, "DisabledPic.gif", P)                                                                     \
    X(LockedPic, "LockedPic.png", P)                                                                         \
    X(FailedPic2, "FailedPic2.png", P)                                                                       \
    X(ConvertFailedPic, "ConvertFailedPic.png", T)                                                           \
    X(ConvertCanceledPic, "ConvertCanceledPic.gif", T)                                                       \
    X(ArrowBluePic, "ArrowBluePic.png", P)                                                                   \
    X(timerPic, "timerPic.png", P)                                                                           \
    X(StopDownloadPic, "StopDownloadPic.gif", T)                                                             \
    X(StopDownloadSelectedPic, "StopDownloadSelectedPic.gif", T)                                             \
    X(StopDownload2Pic, "StopDownload2Pic.gif", T)                                                           \
    X(magnifierPic, "magnifierPic.gif", T)                                                                   \
    X(magnifierSelectedPic, "magnifierSelectedPic.gif", T)                                                   \
    X(LockedPic0, "LockedPic0.gif", T)                                                                       \
    X(LockedPic1, "LockedPic1.gif", T)                                                                       \
    X(CropPic, "CropPic.gif", P)                                                                             \
    X(CropSelectedPic, "CropSelectedPic.gif", P)                                                             \
    X(CropDisabledPic, "CropDisabledPic.gif", P)                                                             \
    X(PrevNext0pic, "PrevNext0pic.png", P)                                                                   \
    X(PrevNext1pic, "PrevNext1pic.png", P)                                                                   \
    X(PrevNext2pic, "PrevNext2pic.png", P)                                                                   \
    X(SpeakerIcon, "SpeakerIcon.gif", T)                                                                     \
    X(SpeakerIconMute, "SpeakerIconMute.gif", T)                                                             \
    X(searchSmall, "searchSmall.gif", T)                                                                     \
    X(StopLoggingIconPic, "StopLoggingIconPic.png", M)                                                       \
    X(StopLoggingIconMask, "StopLoggingIconMask.png", P)                                                     \
    X(TriangelPic, "TriangelPic.png", P)                                                                     \
    X(ArrowLeftPic, "ArrowLeftPic.gif", P)                                                                   \
    X(ArrowRightPic, "ArrowRightPic.gif", P)                                                                 \
    X(RemovePic, "RemovePic.png", P)                                                                         \
    X(ffmpegLogo, "ffmpegLogo.png", P)                                                                       \
    X(DreamRemotePic, "DreamRemotePic.png", P)                                                               \
    X(DreamRemoteLamp, "DreamRemoteLamp.png", P)                                                             \
    X(DreamRemote8000Pic, "DreamRemote8000Pic.png", P)                                                       \
    X(DreamRemote8000Lamp, "DreamRemote8000Lamp.png", P)                                                     \
    X(DreamRemote8000BlackPic, "DreamRemote8000BlackPic.png", P)                                             \
    X(DreamRemote8000BlackLampPic, "DreamRemote8000BlackLampPic.png", P)                                     \
    X(VUpluseRemotePic, "VUpluseRemotePic.png", P)                                                           \
    X(VUpluseRemoteBlackPic, "VUpluseRemoteBlackPic.png", P)                                                 \
    X(KathreinRemote910Pic, "KathreinRemote910Pic.png", P)                                                   \
    X(KathreinRemotePic, "KathreinRemotePic.png", P)                                                         \
    X(TopfieldRemotePic, "TopfieldRemotePic.png", P)                                                         \
    X(ClarkeTechRemotePic, "ClarkeTechRemotePic.png", P)                                                     \
    X(DreamRemote4in1Pic, "DreamRemote4in1Pic.png", P)                                                       \
    X(DreamRemote4in1Lamp, "DreamRemote4in1Lamp.png", P)                                                     \
    X(DreamRemoteBlackPic, "DreamRemoteBlackPic.png", P)                                                     \
    X(DreamRemoteBlackLamp, "DreamRemoteBlackLamp.png", P)                                                   \
    X(VUplusUltimoPic, "VUplusUltimo.png", P)                                                                \
    X(VUplusUltimoLamp, "VUplusUltimoLamp.png", P)                                                           \
    X(GigaBlueRemotePic, "GigaBlueRemotePic.png", P)                                                         \
    X(GigaBlueRemotePic2, "GigaBlueRemotePic2.png", P)                                                       \
    X(DreamRemoteBlackPic7020HDorg, "DreamRemoteBlackPic7020HDorg.png", P)                                   \
    X(DreamRemoteBlackLamp7020HD, "DreamRemoteBlackLamp7020HD.png", P)                                       \
    X(DreamRemoteBlack7020HDPic, "DreamRemoteBlack7020HDPic.png", P)                                         \
    X(AZBoxRemoteElite, "AZBoxRemoteElite.png", P)                                                           \
    X(AZBoxRemotePremium, "AZBoxRemotePremium.png", P)                                                       \
    X(TechnomateTM2TRemote, "TechnomateTM2TRemote.png", P)                                                   \
    X(VUplusDUO2_remote, "VUplusDUO2_remote.png", P)                                                         \
    X(flag_mac, "flag_mac.gif", P)                                                                           \
    X(flag_da, "flag_da.gif", P)                                                                             \
    X(flag_de, "flag_de.gif", P)                                                                             \
    X(flag_en, "flag_en.gif", P)                                                                             \
    X(flag_es, "flag_es.gif", P)                                                                             \
    X(flag_fr, "flag_fr.gif", P)                                                                             \
    X(flag_gr, "flag_gr.gif", P)                                                                             \
    X(flag_it, "flag_it.gif", P)                                                                             \
    X(flag_nl, "flag_nl.gif", P)                                                                             \
    X(flag_ru, "flag_ru.gif", P)                                                                             \
    X(flag_sv, "flag_sv.gif", P)                                                                             \
    X(flag_tr, "flag_tu.gif", P)                                                                             \
    X(flag_uk, "flag_uk.gif", P)

namespace BundleResources {

namespace {

constexpr PictureVariant P = PictureVariant::Plain;
constexpr PictureVariant T = PictureVariant::Transparent;
constexpr PictureVariant M = PictureVariant::Masked;

// The black-opaque, white-clear mask drawn over the picture's own alpha.
QImage applyMask(const QImage& picture, const QImage& mask) {
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    const QImage m = mask.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        const auto* mline = y < m.height() ? reinterpret_cast<const QRgb*>(m.constScanLine(y)) : nullptr;
        for (int x = 0; x < out.width(); ++x) {
            // Outside the mask or where it is see-through itself, the mask is white.
            int opacity = 0;
            if (mline && x < m.width()) {
                const QRgb px = mline[x];
                opacity = (255 - qGray(px)) * qAlpha(px) / 255;
            }
            line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), qAlpha(line[x]) * opacity / 255);
        }
    }
    return out;
}

} // namespace

QImage whiteToTransparent(const QImage& image) {
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if ((line[x] & 0x00FFFFFF) == 0x00FFFFFF)
                line[x] = 0;
    }
    return out;
}

QPixmap picture(const QString& file, PictureVariant variant) {
    PictureSlot& slot = state().pictures[file];
    if (!slot.pic.isNull())
        return slot.pic;
    const QString folder = resourcesFolder();
    QImage image;
    if (!folder.isEmpty())
        image.load(folder + "/" + file);
    if (image.isNull()) {
        if (!slot.reported) {
            slot.reported = true;
            Globals::WriteToDebugWindow(QStringLiteral("Bundle picture missing or unreadable: ") + file);
        }
        return {};
    }
    if (variant == PictureVariant::Transparent) {
        image = whiteToTransparent(image);
    } else if (variant == PictureVariant::Masked) {
        // The mask keeps its own picture; without one the picture stays as drawn.
        const QPixmap mask = StopLoggingIconMask();
        if (!mask.isNull())
            image = applyMask(image, mask.toImage());
    }
    slot.pic = QPixmap::fromImage(image);
    slot.reported = false;
    return slot.pic;
}

const QList<PictureEntry>& pictureTable() {
#define BUNDLE_PICTURE_ENTRY(name, file, variant) PictureEntry{#name, file, variant, &::name},
    static const QList<PictureEntry> table{BUNDLE_PICTURES(BUNDLE_PICTURE_ENTRY)};
#undef BUNDLE_PICTURE_ENTRY
    return table;
}

} // namespace BundleResources

#define BUNDLE_PICTURE_ACCESSOR(name, file, variant)                                                         \
    QPixmap name() {                                                                                         \
        return BundleResources::picture(QStringLiteral(file), BundleResources::variant);                     \
    }
BUNDLE_PICTURES(BUNDLE_PICTURE_ACCESSOR)
#undef BUNDLE_PICTURE_ACCESSOR
