"""FTP transfers held or cut halfway on demand, and SITE CHMOD refused.

A held transfer (upload or download of a receiver path that matches a pattern of --ftp-hold)
stops after its first GATE_BYTES until the file named by --ftp-release exists, so a test can act
while it is under way; the log has {"proto": "ftp", "event": "held", "arg": path} once it stopped.
A cut upload (--ftp-cut-stor) ends the whole session after its first GATE_BYTES, as a dropped
network does. --ftp-refuse-chmod answers SITE CHMOD with 550, as servers without it do."""

import os

from .fileproxy import FileProxy, run_opening_through
from .storfaults import refused_path

GATE_BYTES = 64 * 1024
POLL_SECONDS = 0.05


class _GatedFile(FileProxy):
    """The file of one transfer; counts what passes and stops the transfer at the gate."""

    def __init__(self, file, handler, vpath, cut):
        super().__init__(file)
        self._handler = handler
        self._vpath = vpath
        self._cut = cut
        self._count = 0
        self._passed = False

    def write(self, data):
        written = self._file.write(data)
        self._count += len(data)
        self._gate()
        return written

    def read(self, size=-1):
        data = self._file.read(size)
        self._count += len(data)
        self._gate()
        return data

    def _gate(self):
        if self._passed or self._count < GATE_BYTES:
            return
        self._passed = True
        box = self._handler.box
        if self._cut:
            self._file.flush()
            box.log.write("ftp", event="cut", arg=self._vpath)
            self._handler.close()
            return
        dtp = self._handler.data_channel
        if dtp is None:
            return
        receiving = dtp.receive
        self._file.flush()
        box.log.write("ftp", event="held", arg=self._vpath)
        # Off the loop, as the throttled data channel sleeps; back on once released.
        dtp.del_channel()
        release = box.opts.ftp_release

        def check():
            if dtp._closed:
                return
            if release and os.path.exists(release):
                box.log.write("ftp", event="released", arg=self._vpath)
                dtp.add_channel(events=dtp.ioloop.READ if receiving else dtp.ioloop.WRITE)
            else:
                dtp.ioloop.call_later(POLL_SECONDS, check, _errback=dtp.handle_error)

        dtp.ioloop.call_later(POLL_SECONDS, check, _errback=dtp.handle_error)


class GatedTransfers:
    """Mixin of the FTP handler; the box's options ftp_hold and ftp_cut_stor hold path patterns."""

    box = None

    def _gated(self, file, run, cut):
        hold = refused_path(self.box, "ftp_hold", file)
        if not (cut or hold):
            return run()
        try:
            vpath = self.box.rootfs.virtual(file)
        except Exception:
            vpath = file
        return run_opening_through(self, lambda f: _GatedFile(f, self, vpath, cut), run)

    def ftp_STOR(self, file, mode="w"):
        cut = refused_path(self.box, "ftp_cut_stor", file)
        return self._gated(file, lambda: super(GatedTransfers, self).ftp_STOR(file, mode), cut)

    def ftp_RETR(self, file):
        return self._gated(file, lambda: super(GatedTransfers, self).ftp_RETR(file), False)

    def ftp_SITE_CHMOD(self, path, mode):
        if getattr(self.box.opts, "ftp_refuse_chmod", False):
            self.respond("550 SITE CHMOD: Permission denied.")
            return None
        return super().ftp_SITE_CHMOD(path, mode)
