"""Media files of the emulated receiver: a short MPEG-TS made once with ffmpeg and cached,
recordings with their .meta and .eit, and channel logos (picons)."""

import os
import shutil
import struct
import subprocess
import tempfile
import time
import zlib

TS_SECONDS = 2
CACHE_VERSION = "1"


def cache_dir():
    path = os.environ.get("FAKEBOX_CACHE") or os.path.join(
        tempfile.gettempdir(), "fakebox-cache-%d" % os.getuid())
    os.makedirs(path, exist_ok=True)
    return path


def _minimal_ts():
    """A few null packets behind a PAT: enough to be a transport stream when ffmpeg is missing."""
    pat = bytearray(b"\x47\x40\x00\x10\x00\x00\xb0\x0d\x00\x01\xc1\x00\x00\x00\x01\xe1\x00")
    crc = zlib.crc32(bytes(pat[5:]))  # placeholder checksum: readers of this stub do not check it
    pat += struct.pack(">I", crc)
    pat += b"\xff" * (188 - len(pat))
    null = b"\x47\x1f\xff\x10" + b"\xff" * 184
    return bytes(pat) + null * 63


def cached(name, ffmpeg_args, fallback):
    """Path of a file in the cache, made on first use by ffmpeg with the arguments (the output
    path follows them); fallback() gives its bytes when ffmpeg is missing or fails."""
    path = os.path.join(cache_dir(), name)
    if os.path.isfile(path) and os.path.getsize(path) > 0:
        return path
    # A name of its own: emulators in other pid namespaces share this cache and pid numbers.
    fd, tmp = tempfile.mkstemp(prefix=name + ".", suffix=".tmp", dir=cache_dir())
    os.close(fd)
    os.chmod(tmp, 0o644)  # as any file of the cache, readable by the players of other users
    ffmpeg = shutil.which("ffmpeg")
    ok = False
    if ffmpeg:
        try:
            ok = subprocess.run([ffmpeg, "-nostdin", "-loglevel", "error", "-y"] + ffmpeg_args + [tmp],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120).returncode == 0
        except (OSError, subprocess.TimeoutExpired):
            ok = False
    if not ok:
        with open(tmp, "wb") as f:
            f.write(fallback())
    os.replace(tmp, path)
    return path


def stream_ts():
    """Path of the cached transport stream (made with ffmpeg on first use)."""
    return cached("stream-v%s.ts" % CACHE_VERSION,
                  ["-f", "lavfi", "-i", "testsrc=size=320x240:rate=25",
                   "-f", "lavfi", "-i", "sine=frequency=1000:sample_rate=48000",
                   "-t", str(TS_SECONDS),
                   "-c:v", "mpeg2video", "-b:v", "400k", "-c:a", "mp2", "-b:a", "128k",
                   "-metadata", "service_name=Fakebox", "-metadata", "service_provider=Fakebox",
                   "-f", "mpegts"], _minimal_ts)


class LiveLoop:
    """The short stream sent again and again as a receiver sends live TV: every pass runs on
    from the one before, with its clock (PCR, PTS, DTS) moved on by the length of the stream
    and each PID's continuity counter counting on, so that players and re-streamers see one
    unbroken stream rather than a clip that jumps back to its start."""

    def __init__(self, data, seconds):
        self.data = data
        self.step = seconds * 90000
        self.passes = 0
        self.counters = {}

    def next_pass(self):
        out = bytearray(self.data)
        shift = self.passes * self.step
        for at in range(0, len(out) - 187, 188):
            if out[at] == 0x47:
                self._restamp(out, at, shift)
        self.passes += 1
        return bytes(out)

    def _restamp(self, p, at, shift):
        pid = ((p[at + 1] & 0x1F) << 8) | p[at + 2]
        if pid == 0x1FFF:
            return
        control = (p[at + 3] >> 4) & 3
        count = self.counters.get(pid, p[at + 3] & 0x0F)
        if control & 1:  # a packet with payload counts on; one without repeats the last count
            self.counters[pid] = (count + 1) & 0x0F
        else:
            count = (count - 1) & 0x0F
        p[at + 3] = (p[at + 3] & 0xF0) | count
        payload = at + 4
        if control & 2:
            length = p[at + 4]
            if length >= 7 and p[at + 5] & 0x10:
                pcr = at + 6
                base = (int.from_bytes(p[pcr:pcr + 4], "big") << 1) | (p[pcr + 4] >> 7)
                base = (base + shift) & ((1 << 33) - 1)
                p[pcr:pcr + 4] = (base >> 1).to_bytes(4, "big")
                p[pcr + 4] = ((base & 1) << 7) | (p[pcr + 4] & 0x7F)
            payload = at + 5 + length
        # a PES header at the start of a payload: its PTS and DTS
        if not (p[at + 1] & 0x40) or payload + 14 > at + 188 or p[payload:payload + 3] != b"\x00\x00\x01":
            return
        stream_id = p[payload + 3]
        if not (0xC0 <= stream_id <= 0xEF or stream_id == 0xBD):
            return
        flags = p[payload + 7] >> 6
        for present, offset in ((flags & 2, 9), (flags == 3, 14)):
            if present and payload + offset + 5 <= at + 188:
                self._shift_timestamp(p, payload + offset, shift)

    @staticmethod
    def _shift_timestamp(p, at, shift):
        b = p[at:at + 5]
        value = ((b[0] >> 1) & 7) << 30 | b[1] << 22 | (b[2] >> 1) << 15 | b[3] << 7 | b[4] >> 1
        value = (value + shift) & ((1 << 33) - 1)
        p[at] = (b[0] & 0xF1) | ((value >> 29) & 0x0E)
        p[at + 1] = (value >> 22) & 0xFF
        p[at + 2] = (((value >> 15) & 0x7F) << 1) | 1
        p[at + 3] = (value >> 7) & 0xFF
        p[at + 4] = ((value & 0x7F) << 1) | 1


# -- pictures ---------------------------------------------------------------------------------

def png(width, height, rgb):
    row = b"\x00" + bytes(rgb) * width
    raw = row * height

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def picon_name(ref):
    return ref.rstrip(":").replace(":", "_") + ".png"


def make_picons(folder, settings, count=6):
    os.makedirs(folder, exist_ok=True)
    colours = [(200, 30, 30), (30, 160, 60), (40, 60, 200), (220, 180, 20), (120, 40, 160), (20, 150, 170)]
    made = 0
    for b in settings.bouquets(False):
        for e in b.entries:
            if made >= count:
                return
            if e.marker or settings.lookup(e.ref) is None:
                continue
            with open(os.path.join(folder, picon_name(e.ref)), "wb") as f:
                f.write(png(100, 60, colours[made % len(colours)]))
            made += 1


# -- recordings -------------------------------------------------------------------------------

def _pick_services(settings, count):
    result = []
    for b in settings.bouquets(False):
        for e in b.entries:
            if not e.marker and settings.lookup(e.ref) is not None:
                result.append(e)
                if len(result) == count:
                    return result
    return result


RECORDINGS = (
    # (days ago, hour, minute, title, description, tags, eit fixture, sub-folder, length known)
    (1, 20, 15, "Tatort", "Kriminalfilm, D 2024", "Krimi", "Schneewelt1.eit", "", True),
    (2, 19, 0, "Tom & Jerry", "Zeichentrick", "", "simpsons.eit", "", False),
    (3, 21, 45, "Scrubs - Die Anfänger", "Comedyserie", "Serie Comedy",
     "20111231_0911__ProSieben__Scrubs__Die_Anfanger.eit", "Serien", True),
)

# The recordings of the second location (a USB disk), same form.
USB_RECORDINGS = (
    (4, 20, 15, "Die Alpen von oben", "Dokumentation, D 2023", "Doku", "Schneewelt2.eit", "", True),
    (6, 22, 0, "The Big Bang Theory", "Sitcom, USA 2011", "Serie",
     "20111229_1251__ProSieben__The_Big_Bang_Theory.eit", "", True),
)


def _companions(ts_path, size):
    """What enigma2 writes beside a recording: access points, cut marks and the structure file
    (small binary files of 16-byte or 12-byte records)."""
    packets = max(1, size // 188)
    with open(ts_path + ".ap", "wb") as f:
        for i in range(0, packets, max(1, packets // 4)):
            f.write(struct.pack(">QQ", i * 188, i * 3600))
    with open(ts_path + ".sc", "wb") as f:
        f.write(struct.pack(">QQ", 0, 0x000001B3))
    with open(ts_path + ".cuts", "wb") as f:
        f.write(struct.pack(">QI", 90000, 3))  # the last playing position


def make_recordings(folder, data_dir, clock, settings, recordings=RECORDINGS, repeat=1):
    """The recordings, each the cached stream repeated so many times (longer recordings)."""
    ts = stream_ts()
    size = os.path.getsize(ts) * repeat
    services = _pick_services(settings, len(recordings))
    now = clock.now()
    for i, (days, hour, minute, title, desc, tags, eit, sub, known) in enumerate(recordings):
        day = time.localtime(now - days * 86400)
        start = int(time.mktime((day.tm_year, day.tm_mon, day.tm_mday, hour, minute, 0, 0, 0, -1)))
        svc = services[i % len(services)] if services else None
        sname = svc.name if svc else "Fakebox"
        sref = svc.ref if svc else "1:0:1:0:0:0:0:0:0:0:"
        target = os.path.join(folder, sub) if sub else folder
        os.makedirs(target, exist_ok=True)
        base = "%s - %s - %s" % (time.strftime("%Y%m%d %H%M", time.localtime(start)),
                                 sname.replace("/", "_"), title.replace("/", "_"))
        path = os.path.join(target, base + ".ts")
        with open(ts, "rb") as src:
            data = src.read()
        with open(path, "wb") as dst:
            for _ in range(repeat):
                dst.write(data)
        os.utime(path, (start + 60, start + 60))
        _companions(path, size)
        length = str(TS_SECONDS * repeat * 90000) if known else ""
        with open(path + ".meta", "w", encoding="utf-8", newline="\n") as f:
            f.write("%s\n%s\n%s\n%d\n%s\n%s\n%d\n" % (sref, title, desc, start, tags, length, size))
        src_eit = os.path.join(data_dir, "eit", eit)
        if os.path.isfile(src_eit):
            shutil.copyfile(src_eit, os.path.join(target, base + ".eit"))


def read_meta(ts_path):
    """Fields of a recording's .meta: (service ref, title, description, time, tags, length pts)."""
    try:
        with open(ts_path + ".meta", "r", encoding="utf-8", errors="replace") as f:
            lines = f.read().split("\n")
    except OSError:
        return None
    lines += [""] * (7 - len(lines))
    return {
        "sref": lines[0].strip(),
        "title": lines[1],
        "description": lines[2],
        "time": lines[3].strip(),
        "tags": lines[4].strip(),
        "length": lines[5].strip(),
    }


def _dvb_text(data):
    if not data:
        return ""
    first = data[0]
    if first == 0x15:
        return data[1:].decode("utf-8", "replace")
    if first == 0x10 and len(data) >= 3:
        table = data[2]
        try:
            return data[3:].decode("iso8859-%d" % table)
        except (LookupError, ValueError):
            return data[3:].decode("latin-1")
    if 0x01 <= first <= 0x0B:
        try:
            return data[1:].decode("iso8859-%d" % (first + 4))
        except (LookupError, ValueError):
            return data[1:].decode("latin-1")
    if first < 0x20:
        return data[1:].decode("latin-1")
    return data.decode("latin-1")


def read_eit(path):
    """(title, short text, extended text) from a recording's .eit (one DVB event)."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError:
        return None
    if len(data) < 12:
        return None
    loop_len = ((data[10] & 0x0F) << 8) | data[11]
    pos, end = 12, min(len(data), 12 + loop_len)
    title, short, extended = "", "", ""
    while pos + 2 <= end:
        tag, length = data[pos], data[pos + 1]
        body = data[pos + 2:pos + 2 + length]
        if tag == 0x4D and len(body) >= 5:
            n = body[3]
            title = _dvb_text(body[4:4 + n])
            t = body[4 + n:]
            if t:
                short = _dvb_text(t[1:1 + t[0]])
        elif tag == 0x4E and len(body) >= 6:
            items = body[4]
            text = body[5 + items:]
            if text:
                extended += _dvb_text(text[1:1 + text[0]])
        pos += 2 + length
    return title, short, extended
