"""A picon folder of a chosen size on the receiver (--picons N): names as receivers and
picon packs write them, upper and lower case mixed, plus one picon named after a channel
instead of a reference; and FTP deletions refused on demand (--ftp-refuse-dele), as a
read-only file system answers, or cut (--ftp-cut-dele): the session ends at the DELE, before the
file goes, as a dropped network does."""

import os

from . import media
from .storfaults import refused_path


def make_picon_set(folder, settings, count):
    os.makedirs(folder, exist_ok=True)
    for name in os.listdir(folder):
        os.remove(os.path.join(folder, name))
    refs = []
    for b in settings.bouquets(False):
        for e in b.entries:
            if not e.marker and settings.lookup(e.ref) is not None and e.ref not in refs:
                refs.append(e.ref)
    colours = [(200, 30, 30), (30, 160, 60), (40, 60, 200), (220, 180, 20)]
    for i in range(count):
        if i < len(refs):
            name = media.picon_name(refs[i])
        else:
            # More picons than channels: references no loaded service has.
            name = "1_0_1_%X_1_1_C00000_0_0_0.png" % (0xF000 + i)
        name = name.lower() if i % 2 else name.upper()
        if i == count - 1:
            name = "News 24.png"
        with open(os.path.join(folder, name), "wb") as f:
            f.write(media.png(100, 60, colours[i % len(colours)]))


class RefusingDele:
    """Mixin of the FTP handler; the box's option ftp_refuse_dele holds path patterns."""

    box = None

    def ftp_DELE(self, path):
        until = getattr(self.box.opts, "ftp_cut_dele_until", None)
        if refused_path(self.box, "ftp_cut_dele", path) and not (until and os.path.exists(until)):
            self.box.log.write("ftp", event="cut", arg=self.box.rootfs.virtual(path))
            self.close()
            return None
        if refused_path(self.box, "ftp_refuse_dele", path):
            self.respond("550 %s: Read-only file system." % os.path.basename(path))
            return None
        return super().ftp_DELE(path)
