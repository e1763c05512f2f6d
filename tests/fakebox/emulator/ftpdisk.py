"""An FTP server on a disk that fills up: --ftp-disk-free BYTES gives the uploads of the emulator's
run BYTES of room between them. A write past it keeps what fits, and the server ends the transfer
as vsftpd does on a full disk: the data connection closes and the reply is "451 Failure writing to
local file." (logged as {"event": "full", "arg": path}). Deletions give no room back."""

import logging

from .fileproxy import FileProxy, run_opening_through


class _FillingFile(FileProxy):
    """The file of one upload; takes its bytes from the box's room."""

    def __init__(self, file, handler, vpath):
        super().__init__(file)
        self._handler = handler
        self._vpath = vpath

    def write(self, data):
        box = self._handler.box
        room = box.ftp_disk_room
        if len(data) <= room:
            box.ftp_disk_room = room - len(data)
            return self._file.write(data)
        box.ftp_disk_room = 0
        if room > 0:
            self._file.write(data[:room])
        self._file.flush()
        box.log.write("ftp", event="full", arg=self._vpath)
        dtp = self._handler.data_channel
        if dtp is not None:
            dtp._resp = ("451 Failure writing to local file.", logging.getLogger("pyftpdlib").debug)
            dtp.close()
        return room


class FillingDisk:
    """Mixin of the FTP handler; the box's option ftp_disk_free holds the room (-1: no limit)."""

    box = None

    def ftp_STOR(self, file, mode="w"):
        free = getattr(self.box.opts, "ftp_disk_free", -1)
        if free is None or free < 0:
            return super().ftp_STOR(file, mode)
        if not hasattr(self.box, "ftp_disk_room"):
            self.box.ftp_disk_room = free
        try:
            vpath = self.box.rootfs.virtual(file)
        except Exception:
            vpath = file
        return run_opening_through(self, lambda f: _FillingFile(f, self, vpath),
                                   lambda: super(FillingDisk, self).ftp_STOR(file, mode))
