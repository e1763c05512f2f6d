"""FTP server over the receiver's file system: pyftpdlib, plain and explicit TLS on one port,
with the Unix 'ls -l' listings real boxes send. Every command is logged, the password never."""

import asynchat
import logging
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer

from .ftpcuts import CutCommands
from .ftpdeadpasv import DeadPassive
from .ftpdisk import FillingDisk
from .ftpfaults import FaultyRetr
from .ftpgates import GatedTransfers
from .ftpmute import MutedCommands
from .ftprenames import RenameFaults
from .piconset import RefusingDele
from .storfaults import RefusingStor

try:
    from pyftpdlib.handlers import TLS_FTPHandler
except ImportError:  # python3-openssl missing: plain FTP only
    TLS_FTPHandler = None


class _LoggedCommands:
    box = None

    def pre_process_command(self, line, cmd, arg):
        entry = {"cmd": cmd}
        if cmd != "PASS" and arg:
            entry["arg"] = arg
        self.box.log.write("ftp", **entry)
        return super().pre_process_command(line, cmd, arg)


class _BytesReplies:
    def push(self, s):
        # A reply that names a path (CWD, PWD, MKD) gives its bytes back as they came.
        asynchat.async_chat.push(self, s.encode("utf8", self.unicode_errors))


def make_server(box, port, certificate):
    quiet = logging.getLogger("pyftpdlib")
    if not quiet.handlers:
        quiet.addHandler(logging.NullHandler())  # counts as configured, so pyftpdlib stays silent
    quiet.propagate = False
    authorizer = DummyAuthorizer()
    authorizer.add_user(box.opts.user, box.opts.password, box.rootfs.root, perm="elradfmwMT")
    box.ftp_authorizer = authorizer  # passwd changes the login of FTP too
    rate = getattr(box.opts, "ftp_rate", 0)
    if rate > 0:
        certificate = None  # pyftpdlib throttles plain data connections only
    if certificate and TLS_FTPHandler is not None:
        base = TLS_FTPHandler
    else:
        base = FTPHandler
    # A receiver's FTP server takes names as bytes: a Latin-1 name arrives and is listed as it is.
    handler = type("FakeboxFTPHandler",
                   (_LoggedCommands, _BytesReplies, MutedCommands, DeadPassive, CutCommands, FaultyRetr, RefusingStor,
                    RefusingDele, FillingDisk, GatedTransfers, RenameFaults, base),
                   {"unicode_errors": "surrogateescape"})
    handler.box = box
    handler.authorizer = authorizer
    handler.banner = "(vsFTPd 3.0.3)"
    handler.permit_foreign_addresses = False
    handler.use_sendfile = False
    if base is not FTPHandler:
        handler.certfile = certificate[0]
        handler.keyfile = certificate[1]
        handler.tls_control_required = False
        handler.tls_data_required = False
    if rate > 0:
        handler.dtp_handler = type("FakeboxThrottledDTP", (ThrottledDTPHandler, base.dtp_handler),
                                   {"read_limit": rate, "write_limit": rate})
    server = FTPServer((box.address, port), handler)
    server.max_cons = 64
    return server


class FtpService:
    def __init__(self, box, port, certificate):
        self.server = make_server(box, port, certificate)
        self.tls = (certificate is not None and TLS_FTPHandler is not None
                    and not getattr(box.opts, "ftp_rate", 0))

    @property
    def port(self):
        return self.server.address[1]

    def start(self):
        t = threading.Thread(target=self.server.serve_forever, kwargs={"timeout": 0.2, "blocking": True},
                             daemon=True)
        t.start()
        return t

    def stop(self):
        try:
            self.server.close_all()
        except Exception:
            pass
