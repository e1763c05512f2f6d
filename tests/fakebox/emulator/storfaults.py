"""FTP uploads refused on demand: a STOR to a receiver path that matches one of the box's
patterns (shell wildcards over the whole path, "*" crossing "/") is answered 550, as a
read-only or full file system does."""

import fnmatch
import os


class RefusingStor:
    """Mixin of the FTP handler; the box's option ftp_refuse_stor holds the patterns."""

    box = None

    def ftp_STOR(self, file, mode="w"):
        patterns = getattr(self.box.opts, "ftp_refuse_stor", None) or []
        if patterns:
            try:
                vpath = self.box.rootfs.virtual(file)
            except Exception:
                vpath = file
            if any(fnmatch.fnmatchcase(vpath, p) for p in patterns):
                self.respond("550 %s: Read-only file system." % os.path.basename(file))
                return None
        return super().ftp_STOR(file, mode)
