"""FTP faults on demand: named files whose download is refused (550), or during whose
download the server drops the connection halfway through the data, and named files whose
upload is refused (553)."""

import os

from pyftpdlib.handlers import FileProducer


class _HalfThenDrop(FileProducer):
    """Sends the first half of the file, then closes the whole session."""

    def __init__(self, file, type, handler, limit):
        super().__init__(file, type)
        self._handler = handler
        self._left = limit

    def more(self):
        if self._left <= 0:
            self._handler.close()
            return b""
        data = super().more()[: self._left]
        self._left -= len(data)
        return data


class FaultyRetr:
    """Mixin of the FTP handler; the box's options name the files (by their base name)."""

    box = None

    def ftp_RETR(self, file):
        name = os.path.basename(file)
        opts = self.box.opts
        if name in (opts.ftp_refuse or []):
            self.respond("550 %s: Permission denied." % name)
            return None
        if name in (opts.ftp_drop or []):
            try:
                fd = self.run_as_current_user(self.fs.open, file, "rb")
            except OSError as err:
                self.respond("550 %s." % err.strerror)
                return None
            size = os.path.getsize(file)
            producer = _HalfThenDrop(fd, self._current_type, self, max(1, size // 2))
            self.push_dtp_data(producer, isproducer=True, file=fd, cmd="RETR")
            return file
        return super().ftp_RETR(file)

    def ftp_STOR(self, file, mode="w"):
        name = os.path.basename(file)
        if name in (self.box.opts.ftp_refuse_upload or []):
            self.respond("553 %s: Permission denied." % name)
            return None
        return super().ftp_STOR(file, mode)
