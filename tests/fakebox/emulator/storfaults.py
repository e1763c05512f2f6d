"""FTP uploads refused on demand: a STOR to a receiver path that matches one of the box's
patterns (shell wildcards over the whole path, "*" crossing "/") is answered 550, as a
read-only or full file system does."""

import fnmatch
import os


def refused_path(box, option, path):
    """Whether the receiver path of a real path matches one of the patterns of the option."""
    patterns = getattr(box.opts, option, None) or []
    if not patterns:
        return False
    try:
        vpath = box.rootfs.virtual(path)
    except Exception:
        vpath = path
    return any(fnmatch.fnmatchcase(vpath, p) for p in patterns)


class RefusingStor:
    """Mixin of the FTP handler; the box's option ftp_refuse_stor holds the patterns."""

    box = None

    def ftp_STOR(self, file, mode="w"):
        if refused_path(self.box, "ftp_refuse_stor", file):
            self.respond("550 %s: Read-only file system." % os.path.basename(file))
            return None
        return super().ftp_STOR(file, mode)
