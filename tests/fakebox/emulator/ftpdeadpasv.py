"""Passive data connections that cannot be opened: EPSV and PASV name a port that refuses
(nothing listens) or one that never answers (its queue is full, so the connect waits)."""

import socket


class _DeadPorts:
    def __init__(self, address):
        # Bound but not listening: a connect is refused.
        self.refusing = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.refusing.bind((address, 0))
        # Listening with a queue of none, filled by one connection nobody takes: further
        # connects get no answer.
        self.silent = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.silent.bind((address, 0))
        self.silent.listen(0)
        self.fillers = []
        for _ in range(2):
            f = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            f.setblocking(False)
            try:
                f.connect((address, self.silent.getsockname()[1]))
            except BlockingIOError:
                pass
            self.fillers.append(f)

    def port(self, mode):
        return (self.refusing if mode == "refuse" else self.silent).getsockname()[1]


class DeadPassive:
    """Mixin of the FTP handler, armed by --ftp-dead-pasv refuse|silent (and --ftp-dead-pasv-from N)."""

    box = None
    _dead_ports = None

    def _dead_port(self):
        mode = getattr(self.box.opts, "ftp_dead_pasv", None)
        if not mode:
            return None
        # Counted per session: the passive requests before the N-th one still work.
        self._passive_count = getattr(self, "_passive_count", 0) + 1
        if self._passive_count < getattr(self.box.opts, "ftp_dead_pasv_from", 1):
            return None
        if DeadPassive._dead_ports is None:
            DeadPassive._dead_ports = _DeadPorts(self.box.address)
        return DeadPassive._dead_ports.port(mode)

    def ftp_EPSV(self, line):
        port = self._dead_port()
        if port is None:
            return super().ftp_EPSV(line)
        self.respond("229 Entering extended passive mode (|||%d|)." % port)

    def ftp_PASV(self, line):
        port = self._dead_port()
        if port is None:
            return super().ftp_PASV(line)
        ip = self.box.address.split(".")
        self.respond("227 Entering passive mode (%s,%d,%d)." % (",".join(ip), port >> 8, port & 0xFF))
