"""FTP renames refused, cut or held on demand, counted over the emulator's whole run.

--ftp-refuse-rename N (repeatable) answers the N-th RNTO with 550 and renames nothing (logged as
{"proto": "ftp", "event": "refused", "arg": path}); --ftp-cut-rename N ends the whole session
when the N-th RNTO arrives, before anything is renamed, as a dropped network does (event "cut");
--ftp-hold-rename N gives the N-th RNFR its answer only once the file named by --ftp-release
exists (event "held"), so that a test can stop the client's job while it waits. Each fires once:
the renames after it pass."""

import os

POLL_SECONDS = 0.05


def _count(box, attribute):
    n = getattr(box, attribute, 0) + 1
    setattr(box, attribute, n)
    return n


def _virtual(box, path):
    try:
        return box.rootfs.virtual(path)
    except Exception:
        return path


class RenameFaults:
    """Mixin of the FTP handler; the box's options ftp_refuse_rename, ftp_cut_rename and
    ftp_hold_rename hold the numbers of the renames they act on."""

    box = None

    def ftp_RNFR(self, path):
        opts = self.box.opts
        n = _count(self.box, "_rnfr_count")
        if n != (getattr(opts, "ftp_hold_rename", 0) or 0):
            return super().ftp_RNFR(path)
        box = self.box
        box.log.write("ftp", event="held", arg=_virtual(box, path))
        answer = super().ftp_RNFR
        release = opts.ftp_release

        def check():
            if self._closed:
                return
            if release and os.path.exists(release):
                box.log.write("ftp", event="released", arg=_virtual(box, path))
                answer(path)
            else:
                self.ioloop.call_later(POLL_SECONDS, check, _errback=self.handle_error)

        self.ioloop.call_later(POLL_SECONDS, check, _errback=self.handle_error)
        return None

    def ftp_RNTO(self, path):
        opts = self.box.opts
        n = _count(self.box, "_rnto_count")
        if n == (getattr(opts, "ftp_cut_rename", 0) or 0):
            self.box.log.write("ftp", event="cut", arg=_virtual(self.box, path))
            self.close()
            return None
        if n in (getattr(opts, "ftp_refuse_rename", None) or []):
            self._rnfr = None
            self.box.log.write("ftp", event="refused", arg=_virtual(self.box, path))
            self.respond("550 %s: Read-only file system." % os.path.basename(path))
            return None
        return super().ftp_RNTO(path)
