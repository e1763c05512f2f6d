"""What the emulated receiver remembers between requests: power, current service, volume,
timers, recording locations, messages, keys, audio tracks. Recordings are read from the
file system each time, so files changed over FTP or telnet show at once."""

import os
import threading

from . import epg, media
from .rootfs import USB_MOVIE_DIR
from .settings import is_marker, normalize_ref

MOVIE_COMPANIONS = (".meta", ".ap", ".sc", ".cuts", ".del")
# The media files the receiver's movie list shows besides its own recordings.
MOVIE_SUFFIXES = (".ts", ".m2ts", ".mkv", ".mp4", ".avi", ".mpg")


class Timer:
    def __init__(self, sref, name, begin, end, **kw):
        self.sref = sref
        self.name = name
        self.begin = int(begin)
        self.end = int(end)
        self.description = kw.get("description", "")
        self.descext = kw.get("descext", "")
        self.disabled = int(kw.get("disabled", 0))
        self.justplay = int(kw.get("justplay", 0))
        self.afterevent = int(kw.get("afterevent", 3))
        self.dirname = kw.get("dirname", "") or ""
        self.tags = kw.get("tags", "")
        self.repeated = int(kw.get("repeated", 0))
        self.eit = kw.get("eit", 0)
        self.cancelled = bool(kw.get("cancelled", False))
        self.logentries = list(kw.get("logentries", []))
        # Enigma1 fields
        self.e1_type = kw.get("e1_type", "SINGLE")
        self.e1_action = kw.get("e1_action", "DVR")
        self.e1_postaction = kw.get("e1_postaction", "")
        self.e1_days = kw.get("e1_days", "")
        self.e1_typedata = int(kw.get("e1_typedata", 0))

    def state(self, now):
        """0 waiting, 1 preparing, 2 running, 3 ended."""
        if now >= self.end:
            return 3
        if now >= self.begin:
            return 2
        if now >= self.begin - 20:
            return 1
        return 0


class BoxState:
    def __init__(self, opts, settings, rootfs, clock, movie_dir, service_dir):
        self.lock = threading.RLock()
        self.opts = opts
        self.settings = settings
        self.rootfs = rootfs
        self.clock = clock
        self.e1 = opts.generation == "e1"
        self.standby = bool(opts.standby)
        self.deep_standby = False
        self.power_commands = []
        self.reboots = 0
        self.gui_restarts = 0
        self.gui_running = True
        self.volume = 50
        self.e1_level = 32  # Enigma1 volume 0..63, 63 loudest
        self.muted = False
        self.keys = []
        self.messages = []
        self.message_answer = opts.message_answer
        self.answer_polls = 0
        self.timers = []
        self.movie_dir = movie_dir
        self.locations = [movie_dir]
        if opts.generation != "e1":
            self.locations.append(USB_MOVIE_DIR + "/")
        self.current_location = movie_dir
        self.audio_active = 0
        self.recording = False
        self.played_files = []
        self.plugin_list_reads = 0
        self.reloads = []
        self.service_dir = service_dir
        self.current = opts.current or self._first_service()

    def _first_service(self):
        for b in self.settings.bouquets(False):
            for e in b.entries:
                if not e.marker and self.settings.lookup(e.ref) is not None:
                    return e.ref
        for svc in self.settings.services.values():
            return svc.ref
        return "1:0:1:0:0:0:0:0:0:0:"

    # -- service ---------------------------------------------------------------------------

    def current_name(self):
        return self.settings.name_of(self.current)

    def is_blocked(self, ref):
        if self.opts.parental == "off":
            return False
        key = normalize_ref(ref)
        listed = any(normalize_ref(r) == key for r in self.settings.blacklist)
        if self.opts.parental == "whitelist":
            return not any(normalize_ref(r) == key for r in self.settings.whitelist)
        return listed

    def zap(self, ref):
        with self.lock:
            self.current = ref
            self.audio_active = 0
            if self.standby:
                self.standby = False

    def now_next(self, ref, t=None):
        t = self.clock.now() if t is None else t
        now = epg.event_at(ref, t)
        nxt = epg.event_at(ref, now.end) if now else None
        return now, nxt

    # -- audio -----------------------------------------------------------------------------

    def audio_tracks(self):
        """(description, id, pid) of the running service's audio tracks."""
        if is_marker(self.current):
            return []
        return [("MPEG (Deutsch)", 0, 101), ("MPEG (English)", 1, 102), ("Dolby Digital (Deutsch)", 2, 103)]

    # -- power -----------------------------------------------------------------------------

    def power(self, newstate):
        """Applies an Enigma2 power command; returns the standby state before it."""
        with self.lock:
            before = self.standby
            self.power_commands.append(newstate)
            if newstate == 0:
                self.standby = not self.standby
            elif newstate == 1:
                self.standby = True
                self.deep_standby = True
            elif newstate == 2:
                self.reboots += 1
                self.standby = False
                self.deep_standby = False
            elif newstate == 3:
                self.gui_restarts += 1
            elif newstate == 4:
                self.standby = False
                self.deep_standby = False
            elif newstate == 5:
                self.standby = True
            return before

    # -- volume ----------------------------------------------------------------------------

    def set_volume(self, value):
        with self.lock:
            self.volume = max(0, min(100, int(value)))

    # -- timers ----------------------------------------------------------------------------

    def sorted_timers(self):
        now = self.clock.now()
        pending = sorted((t for t in self.timers if t.state(now) != 3 or t.repeated), key=lambda t: t.begin)
        done = [t for t in self.timers if t.state(now) == 3 and not t.repeated]
        return pending + done

    def find_timer(self, sref, begin, end=None):
        key = normalize_ref(sref)
        for t in self.timers:
            if normalize_ref(t.sref) == key and t.begin == int(begin) and (end is None or t.end == int(end)):
                return t
        return None

    def add_timer(self, timer):
        with self.lock:
            now = self.clock.now()
            timer.logentries.append((now, 15, "record time changed, start prepare is now: %s"
                                     % _ctime(timer.begin - 20)))
            self.timers.append(timer)
            self.save_timers()

    def cleanup_timers(self):
        with self.lock:
            now = self.clock.now()
            self.timers = [t for t in self.timers if t.state(now) != 3 or t.repeated]
            self.save_timers()

    def save_timers(self):
        """Keeps /etc/enigma2/timers.xml in step, as enigma2 does."""
        if self.e1:
            return
        try:
            path = self.rootfs.real("/etc/enigma2/timers.xml")
        except Exception:
            return
        lines = ['<?xml version="1.0" ?>', "<timers>"]
        for t in self.timers:
            lines.append('\t<timer begin="%d" end="%d" serviceref="%s" repeated="%d" name="%s" description="%s"'
                         ' afterevent="%s" eit="%s" disabled="%d" justplay="%d" tags="%s"%s>'
                         % (t.begin, t.end, _attr(t.sref), t.repeated, _attr(t.name), _attr(t.description),
                            ("nothing", "standby", "deepstandby", "auto")[t.afterevent % 4],
                            t.eit or "None", t.disabled, t.justplay, _attr(t.tags),
                            (' location="%s"' % _attr(t.dirname)) if t.dirname else ""))
            for when, code, text in t.logentries:
                lines.append('\t\t<log code="%d" time="%d">%s</log>' % (code, when, _attr(text)))
            lines.append("\t</timer>")
        lines.append("</timers>")
        with open(path, "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")

    # -- recordings ------------------------------------------------------------------------

    def list_movies(self, vdir=None):
        """Recordings of one folder (the media files the receiver's movie list shows), newest first."""
        vdir = vdir or self.movie_dir
        try:
            vcanon, real = self.rootfs.resolve(vdir)
        except Exception:
            return []
        if not os.path.isdir(real):
            return []
        result = []
        for name in os.listdir(real):
            if os.path.splitext(name)[1].lower() not in MOVIE_SUFFIXES:
                continue
            path = os.path.join(real, name)
            if not os.path.isfile(path):
                continue
            vpath = vcanon.rstrip("/") + "/" + name
            result.append(self._movie(path, vpath, name))
        result.sort(key=lambda m: (-m["time"], m["filename"]))
        return result

    def _movie(self, path, vpath, name):
        meta = media.read_meta(path) or {}
        st = os.stat(path)
        title = meta.get("title") or os.path.splitext(name)[0]
        try:
            when = int(meta.get("time") or 0)
        except ValueError:
            when = 0
        when = when or int(st.st_mtime)
        length = "?:??"
        pts = meta.get("length", "")
        if pts.isdigit() and int(pts) > 0:
            secs = int(pts) // 90000
            length = "%d:%02d" % (secs // 60, secs % 60)
        eit = media.read_eit(os.path.splitext(path)[0] + ".eit")
        extended = eit[2] if eit else ""
        sref = meta.get("sref", "")
        return {
            "ref": "1:0:0:0:0:0:0:0:0:0:" + vpath,
            "title": title,
            "description": meta.get("description", ""),
            "descext": extended,
            "servicename": self.settings.name_of(sref) if sref else "",
            "sref": sref,
            "time": when,
            "length": length,
            "tags": meta.get("tags", ""),
            "filename": vpath,
            "filesize": st.st_size,
        }

    def delete_movie(self, vpath):
        """Removes a recording and its companion files; True when the recording existed."""
        try:
            real = self.rootfs.real(vpath)
        except Exception:
            return False
        if not os.path.isfile(real):
            return False
        os.remove(real)
        for suffix in MOVIE_COMPANIONS:
            if os.path.exists(real + suffix):
                os.remove(real + suffix)
        base = real[:-3] if real.endswith(".ts") else real
        if os.path.exists(base + ".eit"):
            os.remove(base + ".eit")
        return True


def _ctime(t):
    import time

    return time.strftime("%a %b %d %H:%M:%S %Y", time.localtime(t))


def _attr(text):
    return (str(text).replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
            .replace('"', "&quot;"))
