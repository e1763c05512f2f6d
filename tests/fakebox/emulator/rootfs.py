"""The receiver's file system: a folder laid out like a receiver, and safe path mapping into it.

Every path a client names (HTTP file reads, shell commands) is resolved inside the root:
"..", absolute symbolic links and links that point upwards never leave it.
"""

import os
import posixpath
import shutil

from . import ftpfiles, logos, media, piconset, timeshift
from .names import as_name


# The second recording location of an Enigma2 receiver (a USB disk).
USB_MOVIE_DIR = "/media/usb/movie"


class PathError(Exception):
    pass


class RootFS:
    def __init__(self, root):
        self.root = os.path.realpath(root)

    def resolve(self, vpath, cwd="/", follow_last=True):
        """(virtual path, real path) of a receiver path; symbolic links resolve inside the root."""
        vpath = as_name(vpath)
        todo = [c for c in posixpath.join(cwd or "/", vpath or "").split("/")]
        parts = []
        hops = 0
        while todo:
            comp = todo.pop(0)
            if comp in ("", "."):
                continue
            if comp == "..":
                if parts:
                    parts.pop()
                continue
            real = os.path.join(self.root, *parts, comp)
            if os.path.islink(real) and (todo or follow_last):
                hops += 1
                if hops > 40:
                    raise PathError("too many levels of symbolic links")
                target = os.readlink(real)
                if target.startswith("/"):
                    parts = []
                todo = target.split("/") + todo
                continue
            parts.append(comp)
        return "/" + "/".join(parts), os.path.join(self.root, *parts)

    def real(self, vpath, cwd="/", follow_last=True):
        return self.resolve(vpath, cwd, follow_last)[1]

    def virtual(self, real):
        rel = os.path.relpath(os.path.realpath(real), self.root)
        if rel == ".":
            return "/"
        if rel.startswith(".."):
            raise PathError("outside the root")
        return "/" + rel.replace(os.sep, "/")


def _passwd(password):
    if password:
        return "root:x:0:0:root:/home/root:/bin/sh\n"
    return "root::0:0:root:/home/root:/bin/sh\n"


def _copy_settings(src, dst):
    os.makedirs(dst, exist_ok=True)
    for name in sorted(os.listdir(src)):
        s = os.path.join(src, name)
        if os.path.isfile(s):
            shutil.copyfile(s, os.path.join(dst, name))


def _e2_settings_file(opts):
    lines = [
        "config.misc.firstrun=false",
        "config.usage.setup_level=expert",
        "config.Nims.0.configMode=simple",
        "config.movielist.last_videodir=/media/hdd/movie/",
        "config.usage.default_path=/media/hdd/movie/",
    ]
    if opts.parental != "off":
        lines += [
            "config.ParentalControl.configured=true",
            "config.ParentalControl.servicepinactive=true",
            "config.ParentalControl.servicepin.0=1234",
        ]
        if opts.parental == "whitelist":
            lines.append("config.ParentalControl.type=whitelist")
    return "\n".join(lines) + "\n"


def _write(path, text, mode="w"):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, mode, encoding="utf-8", newline="") as f:
        f.write(text)


def build(root, opts, settings_src, data_dir, clock, settings_reader):
    """Lay out a fresh receiver file system under root; returns the movie folder (virtual)."""
    os.makedirs(root, exist_ok=True)
    e1 = opts.generation == "e1"
    for d in ("home/root", "tmp", "usr/share/enigma2/picon", "var/log", "media/usb"):
        os.makedirs(os.path.join(root, d), exist_ok=True)
    _write(os.path.join(root, "etc/hostname"), opts.model + "\n")
    _write(os.path.join(root, "etc/passwd"), _passwd(opts.password))
    _write(os.path.join(root, "etc/shadow"), "root:%s:19000:0:99999:7:::\n" % ("$6$fakebox$" if opts.password else ""))
    _write(os.path.join(root, "etc/issue"), "Welcome to your %s\n" % opts.model)
    tuxbox = os.path.join(root, "etc/tuxbox")
    os.makedirs(tuxbox, exist_ok=True)
    shutil.copyfile(os.path.join(data_dir, "satellites", "satellites.xml"), os.path.join(tuxbox, "satellites.xml"))
    for extra in ("cables.xml", "terrestrial.xml"):
        if os.path.isfile(os.path.join(settings_src, extra)):
            shutil.copyfile(os.path.join(settings_src, extra), os.path.join(tuxbox, extra))

    if e1:
        _write(os.path.join(root, "var/etc/passwd"), _passwd(opts.password))
        enigma = os.path.join(root, "var/tuxbox/config/enigma")
        os.makedirs(enigma, exist_ok=True)
        _write_e1_settings(enigma, settings_reader)
        _add_e1_tuning_files(root, data_dir, enigma)
        movie_dir = "/hdd/movie"
    else:
        etc = os.path.join(root, "etc/enigma2")
        _copy_settings(settings_src, etc)
        for name in ("whitelist", "blacklist"):
            if not os.path.exists(os.path.join(etc, name)):
                _write(os.path.join(etc, name), "")
        _write(os.path.join(etc, "settings"), _e2_settings_file(opts))
        _write(os.path.join(etc, "timers.xml"), '<?xml version="1.0" ?>\n<timers>\n</timers>\n')
        _write(os.path.join(etc, "movietags"), "Film\nKinder\nNachrichten\nSerie\nSport\n")
        _write(os.path.join(root, "etc/image-version"), "box_type=%s\nversion=8.3\ncomment=fakebox\n" % opts.model)
        os.makedirs(os.path.join(root, "media/hdd"), exist_ok=True)
        os.symlink("media/hdd", os.path.join(root, "hdd"))
        movie_dir = "/media/hdd/movie"

    real_movies = os.path.join(root, movie_dir.lstrip("/"))
    os.makedirs(real_movies, exist_ok=True)
    media.make_recordings(real_movies, data_dir, clock, settings_reader)
    if not e1:
        usb_movies = os.path.join(root, USB_MOVIE_DIR.lstrip("/"))
        os.makedirs(usb_movies, exist_ok=True)
        media.make_recordings(usb_movies, data_dir, clock, settings_reader, media.USB_RECORDINGS, repeat=15)
    media.make_picons(os.path.join(root, "usr/share/enigma2/picon"), settings_reader)
    if getattr(opts, "picons", 0) > 0:
        piconset.make_picon_set(os.path.join(root, "usr/share/enigma2/picon"), settings_reader, opts.picons)
    ftpfiles.build(root)
    logos.build(root, e1)
    if getattr(opts, "timeshift", False) and not e1:
        timeshift.build(root)
    return movie_dir + "/"


def _add_e1_tuning_files(root, data_dir, enigma):
    """Enigma1 reads satellites.xml from /var/etc; a cable receiver keeps its lists in cable/."""
    var_etc = os.path.join(root, "var/etc")
    os.makedirs(var_etc, exist_ok=True)
    shutil.copyfile(os.path.join(data_dir, "satellites", "satellites.xml"), os.path.join(var_etc, "satellites.xml"))
    os.makedirs(os.path.join(enigma, "cable"), exist_ok=True)


def e1_bouquet_path(index, radio):
    ident = "%x" % (0x33FC5 + index + (100 if radio else 0))
    return ident, "/var/tuxbox/config/enigma/userbouquet.%s.%s" % (ident, "radio" if radio else "tv")


def _write_e1_settings(folder, settings):
    """Enigma1 keeps 'services' (lamedb version 3) and userbouquet files listed in .epl files."""
    src = os.path.join(settings.folder, "lamedb")
    if os.path.isfile(src):
        with open(src, "r", encoding="utf-8", errors="replace", newline=None) as f:
            text = f.read()
        _write(os.path.join(folder, "services"), text.replace("eDVB services /4/", "eDVB services /3/", 1))
    for radio, suffix in ((False, "tv"), (True, "radio")):
        epl = ["#NAME User - bouquets (%s)" % ("Radio" if radio else "TV")]
        for n, b in enumerate(settings.bouquets(radio)):
            ident, path = e1_bouquet_path(n, radio)
            epl += ["#SERVICE: 4097:7:0:%s:0:0:0:0:0:0:%s" % (ident, path), "#TYPE 16385", path]
            lines = ["#NAME %s" % b.name]
            for e in b.entries:
                lines += ["#SERVICE: %s" % e.ref.lower(), "#TYPE 1"]
            _write(os.path.join(folder, "userbouquet.%s.%s" % (ident, suffix)), "\n".join(lines) + "\n")
        _write(os.path.join(folder, "userbouquets.%s.epl" % suffix), "\n".join(epl) + "\n")
