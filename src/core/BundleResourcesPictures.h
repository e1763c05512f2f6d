#pragma once
#include <QList>
#include <QPixmap>

// Icons, status pictures, remote-control pictures and flags of the bundle. Each accessor
// loads its file on the first call that finds it and hands the same picture to every later
// caller; while the file is missing it returns a null picture (and tries again next time).

// FTP browser tool buttons and file list.
QPixmap RootPic();
QPixmap BackPic();
QPixmap UploadPic();
QPixmap DownloadPic();
QPixmap NewFolderPic();
QPixmap NewFilePic();
QPixmap DeletePic();
QPixmap RenamePic();
QPixmap PermissionPic();
QPixmap EditPic();
QPixmap MiniFolderPic();
QPixmap MiniAliasPic();
QPixmap MiniFilePic();

// Playing, recording and streaming (the status-strip icons fit 18 x 18).
QPixmap VLCpic();
QPixmap VLCpicOFF();
QPixmap MiniStreamPic();
QPixmap MiniStreamRecPic();
QPixmap MiniStreamPicDownload();
QPixmap LED_on_pic();
QPixmap LED_off_pic();
QPixmap EditIconPic();
QPixmap EyePic();
QPixmap PaperClipPic();

// States of timers, jobs, locks, receivers and packages.
QPixmap WaitingPic();
QPixmap RecordingPic();
QPixmap DonePic();
QPixmap FailedPic();
QPixmap DisabledPic();
QPixmap LockedPic();
QPixmap FailedPic2();
QPixmap ConvertFailedPic();
QPixmap ConvertCanceledPic();
QPixmap ArrowBluePic();
QPixmap timerPic();

// State pictures of custom buttons.
QPixmap StopDownloadPic();
QPixmap StopDownloadSelectedPic();
QPixmap StopDownload2Pic();
QPixmap magnifierPic();
QPixmap magnifierSelectedPic();
QPixmap LockedPic0();
QPixmap LockedPic1();
QPixmap CropPic();
QPixmap CropSelectedPic();
QPixmap CropDisabledPic();
QPixmap PrevNext0pic(); // 43 x 18
QPixmap PrevNext1pic();
QPixmap PrevNext2pic();

// Other icons.
QPixmap SpeakerIcon();
QPixmap SpeakerIconMute();
QPixmap searchSmall();
QPixmap StopLoggingIconPic(); // its alpha comes from StopLoggingIconMask (black opaque, white clear)
QPixmap StopLoggingIconMask();
QPixmap TriangelPic();
QPixmap ArrowLeftPic();
QPixmap ArrowRightPic();
QPixmap RemovePic();
QPixmap ffmpegLogo();

// Remote controls (139 x 427) and their lamps, by remote-control model.
QPixmap DreamRemotePic();
QPixmap DreamRemoteLamp();
QPixmap DreamRemote8000Pic();
QPixmap DreamRemote8000Lamp();
QPixmap DreamRemote8000BlackPic();
QPixmap DreamRemote8000BlackLampPic();
QPixmap VUpluseRemotePic();
QPixmap VUpluseRemoteBlackPic();
QPixmap KathreinRemote910Pic();
QPixmap KathreinRemotePic();
QPixmap TopfieldRemotePic();
QPixmap ClarkeTechRemotePic();
QPixmap DreamRemote4in1Pic();
QPixmap DreamRemote4in1Lamp();
QPixmap DreamRemoteBlackPic();
QPixmap DreamRemoteBlackLamp();
QPixmap VUplusUltimoPic(); // reads "VUplusUltimo.png"
QPixmap VUplusUltimoLamp();
QPixmap GigaBlueRemotePic();
QPixmap GigaBlueRemotePic2();
QPixmap DreamRemoteBlackPic7020HDorg();
QPixmap DreamRemoteBlackLamp7020HD();
QPixmap DreamRemoteBlack7020HDPic();
QPixmap AZBoxRemoteElite();
QPixmap AZBoxRemotePremium();
QPixmap TechnomateTM2TRemote();
QPixmap VUplusDUO2_remote();

// Flags of the language chooser.
QPixmap flag_mac();
QPixmap flag_da();
QPixmap flag_de();
QPixmap flag_en();
QPixmap flag_es();
QPixmap flag_fr();
QPixmap flag_gr();
QPixmap flag_it();
QPixmap flag_nl();
QPixmap flag_ru();
QPixmap flag_sv();
QPixmap flag_tr(); // reads "flag_tu.gif"
QPixmap flag_uk();

namespace BundleResources {

// Transparent: pure-white pixels are made see-through when the picture loads.
enum class PictureVariant { Plain, Transparent, Masked };

struct PictureEntry {
    const char* accessor;
    const char* file;
    PictureVariant variant;
    QPixmap (*get)();
};
// Every picture accessor with its file, in declaration order.
const QList<PictureEntry>& pictureTable();

// A picture of the bundle by file name, kept like the accessors keep theirs.
QPixmap picture(const QString& file, PictureVariant variant = PictureVariant::Plain);

// A copy of image with its pure-white pixels see-through.
QImage whiteToTransparent(const QImage& image);

} // namespace BundleResources
