"""The receiver's boot pictures and busy spinner: MVI logos (one MPEG-2 picture each, made with
ffmpeg once and cached) at the paths the firmware reads them from, and the Enigma2 spinner
folder of PNG frames wait1.png to wait8.png."""

import os
import shutil

from .media import cached, png

# path -> (colour, size); each logo its own colour, so a test can tell them apart.
E2_LOGOS = {
    "/usr/share/bootlogo.mvi": ((200, 40, 40), (1280, 720)),
    "/usr/share/bootlogo_wait.mvi": ((40, 160, 60), (1280, 720)),
    "/usr/share/backdrop.mvi": ((40, 60, 200), (1280, 720)),
    "/usr/share/reboot.mvi": ((220, 180, 20), (1280, 720)),
    "/usr/share/shutdown.mvi": ((120, 40, 160), (1280, 720)),
    "/usr/share/enigma2/radio.mvi": ((20, 150, 170), (1280, 720)),
}
E1_LOGOS = {
    "/root/platform/kernel/bild": ((200, 40, 40), (720, 576)),
    "/share/tuxbox/enigma/pictures/scan.mvi": ((40, 60, 200), (720, 576)),
}
SPINNER_DIR = "/usr/share/enigma2/skin_default/spinner"
SPINNER_FRAMES = 8


def mvi(colour, size):
    """Path of a cached MVI file of one plain picture; a bare sequence header without ffmpeg."""
    w, h = size
    return cached("logo-%02x%02x%02x-%dx%d.mvi" % (colour + (w, h)),
                  ["-f", "lavfi", "-i", "color=c=0x%02x%02x%02x:s=%dx%d" % (colour + (w, h)), "-frames:v", "1",
                   "-f", "mpeg2video", "-vcodec", "mpeg2video", "-an"], lambda: b"\x00\x00\x01\xb3")


def spinner_frame(n):
    """Frame n of the spinner: 40 x 40, a grey that brightens from frame to frame."""
    g = min(255, 40 + 25 * n)
    return png(40, 40, (g, g, g))


def build(root, e1):
    for vpath, (colour, size) in (E1_LOGOS if e1 else E2_LOGOS).items():
        real = os.path.join(root, vpath.lstrip("/"))
        os.makedirs(os.path.dirname(real), exist_ok=True)
        shutil.copyfile(mvi(colour, size), real)
    if e1:
        return
    spinner = os.path.join(root, SPINNER_DIR.lstrip("/"))
    os.makedirs(spinner, exist_ok=True)
    for n in range(1, SPINNER_FRAMES + 1):
        with open(os.path.join(spinner, "wait%d.png" % n), "wb") as f:
            f.write(spinner_frame(n))
