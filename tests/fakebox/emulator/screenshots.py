"""Screenshots of the emulated TV picture: the Enigma2 /grab answer (a PNG of the asked width)
and the picture files that Enigma1 writes to /tmp when /body?mode=control...Shot asks for one."""

import os
import shutil
import struct
import subprocess
import tempfile
import zlib

from .media import cache_dir

DEFAULT_WIDTH = 1280
MAX_WIDTH = 1920

# Colour bars of the video picture.
BARS = [(192, 192, 192), (192, 192, 0), (0, 192, 192), (0, 192, 0), (192, 0, 192), (192, 0, 0), (0, 0, 192)]
OSD = (20, 40, 120)
WHITE = (255, 255, 255)


def _png(width, height, rows):
    """rows(y) gives the raw RGB bytes of line y."""
    raw = b"".join(b"\x00" + rows(y) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 1)) + chunk(b"IEND", b""))


def picture(width, height, video=True, osd=True):
    """Video: colour bars; OSD: a dark box over the lower third, on white when there is no video
    (receivers send the OSD alone on white, which the program makes see-through)."""
    width = max(1, width)
    height = max(1, height)
    band = max(1, -(-width // len(BARS)))
    bars = b"".join(bytes(BARS[min(x // band, len(BARS) - 1)]) for x in range(width))
    blank = bytes(WHITE) * width
    left, right = width // 8, width - width // 8
    top, bottom = height * 2 // 3, height - height // 10
    base = bars if video else blank
    box = base[:left * 3] + bytes(OSD) * (right - left) + base[right * 3:]

    def rows(y):
        return box if osd and top <= y < bottom else base

    return _png(width, height, rows)


def grab(args, openwebif):
    """The answer to /grab: the query of the classic web interface (r= width, v= video only,
    o= OSD only) or OpenWebif's mode=all|video|osd, whose pictures are always 1280 wide."""
    mode = args.get("mode")
    if openwebif and mode is not None:
        width = DEFAULT_WIDTH
        video, osd = mode != "osd", mode != "video"
    else:
        try:
            width = int(args.get("r") or 0)
        except ValueError:
            width = 0
        width = min(width, MAX_WIDTH) if width > 0 else DEFAULT_WIDTH
        video, osd = "o" not in args, "v" not in args
    return picture(width, width * 9 // 16, video, osd)


def jpeg(width, height):
    """A JPEG of the video picture, made with ffmpeg once and cached; a PNG when there is none."""
    path = os.path.join(cache_dir(), "screenshot-%dx%d.jpg" % (width, height))
    if os.path.isfile(path) and os.path.getsize(path) > 0:
        with open(path, "rb") as f:
            return f.read()
    ffmpeg = shutil.which("ffmpeg")
    if ffmpeg:
        # A name of its own: emulators in other pid namespaces share this cache and pid numbers.
        fd, tmp = tempfile.mkstemp(prefix=os.path.basename(path) + ".", suffix=".tmp.jpg", dir=cache_dir())
        os.close(fd)
        args = [ffmpeg, "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi",
                "-i", "smptebars=size=%dx%d" % (width, height), "-frames:v", "1", tmp]
        try:
            if subprocess.run(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              timeout=60).returncode == 0:
                os.replace(tmp, path)
                with open(path, "rb") as f:
                    return f.read()
        except (OSError, subprocess.TimeoutExpired):
            pass
        if os.path.exists(tmp):
            os.unlink(tmp)
    return picture(width, height)


E1_SHOTS = {
    # mode: (file in /tmp, what it holds)
    "controlScreenShot": ("screenshot.jpg", "video"),
    "controlFBShot": ("screenshot.jpg", "osd"),
    "controlLCDShot": ("osdshot.png", "lcd"),
}


def write_e1_shot(rootfs_root, mode):
    """Writes the file an Enigma1 receiver makes for a screenshot mode; its name, or None."""
    shot = E1_SHOTS.get(mode)
    if shot is None:
        return None
    name, kind = shot
    folder = os.path.join(rootfs_root, "tmp")
    os.makedirs(folder, exist_ok=True)
    if kind == "video":
        data = jpeg(720, 576)
    elif kind == "osd":
        data = picture(720, 576, video=False)
    else:
        data = picture(120, 64, video=False)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)
    return name
