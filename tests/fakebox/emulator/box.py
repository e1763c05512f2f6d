"""One emulated receiver: builds its file system, starts its servers, stops them."""

import argparse
import os
import shutil
import tempfile
import threading

from . import alternatives, ftp, hostile, ptyshell, rootfs, tls
from .clock import Clock
from .httpd import WebServer
from .log import RequestLog
from .settings import Settings
from .opkgfeed import FeedOpkg, FeedServer
from .state import BoxState
from .stream import StreamServer
from .telnet import TelnetServer
from .web_e1 import E1Web
from .web_e2 import E2Web

DATA_DIR = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "data")
GENERATIONS = ("e2-openwebif", "e2-webinterface", "e1")


def parse_args(argv=None):
    p = argparse.ArgumentParser(description="Emulated Enigma1/Enigma2 receiver (on 127.0.0.1 unless --address).")
    p.add_argument("--address", default="127.0.0.1",
                   help="the receiver's IPv4 address: every port listens there and the answers name it")
    p.add_argument("--generation", choices=GENERATIONS, default="e2-openwebif")
    p.add_argument("--model", default=None, help="model name (default dm7080, or dm7020 for e1)")
    p.add_argument("--user", default="root")
    p.add_argument("--password", default="dreambox", help="may be empty")
    p.add_argument("--no-auth", action="store_true", help="web interface without login")
    p.add_argument("--https", action="store_true", help="also serve the web interface over HTTPS")
    p.add_argument("--settings", default="e2-3360",
                   help="settings set: a name under data/settings (e2-3360, e2-4253-crlf) or a folder")
    p.add_argument("--root", default=None, help="root folder to build (default: a fresh temp folder)")
    p.add_argument("--log", default=None, help="request log (JSON lines)")
    p.add_argument("--keep", action="store_true", help="keep the temp folder after stopping")
    p.add_argument("--now", type=int, default=None, help="fixed clock, Unix seconds")
    p.add_argument("--http-port", type=int, default=0)
    p.add_argument("--https-port", type=int, default=0)
    p.add_argument("--ftp-port", type=int, default=0)
    p.add_argument("--telnet-port", type=int, default=0)
    p.add_argument("--stream-port", type=int, default=0)
    p.add_argument("--stream-refuse", action="append", default=[], metavar="REF",
                   help="the stream port answers this service reference with 502 Bad Gateway (repeatable)")
    p.add_argument("--stream-auth", action="store_true", help="the stream port demands the web login")
    p.add_argument("--stall", action="store_true", help="web requests get no answer (time-out tests)")
    p.add_argument("--stall-after", type=int, default=-1,
                   help="with --stall: send this many body bytes first, then fall silent")
    p.add_argument("--stall-path", default="", help="with --stall: only requests whose path starts so")
    p.add_argument("--delay", type=float, default=0.0, help="seconds to wait before each web answer")
    p.add_argument("--file-rate", type=int, default=0,
                   help="bytes per second of file reads (/file, /root), as a receiver's disk and network "
                        "deliver them; 0: as fast as they go")
    p.add_argument("--ftp-rate", type=int, default=0,
                   help="bytes per second of each FTP data transfer (0: unlimited; plain FTP then), to watch "
                        "or stop one")
    p.add_argument("--standby", action="store_true", help="start in standby")
    p.add_argument("--current", default=None, help="service reference running at start")
    p.add_argument("--webif-version", default=None)
    p.add_argument("--tuners", type=int, default=2)
    p.add_argument("--subservices", type=int, default=0, help="sub-services of the running service")
    p.add_argument("--timeshift", action="store_true", help="Enigma2: a timeshift buffer with companions in /media/hdd")
    p.add_argument("--hostile-names", action="store_true",
                   help="markup, quotes and & in the first TV bouquet, its first channel and that channel's EPG")
    p.add_argument("--parental", choices=("off", "blacklist", "whitelist"), default="off")
    p.add_argument("--message-answer", choices=("none", "yes", "no"), default="none")
    p.add_argument("--message-answer-after", type=int, default=0,
                   help="polls of /web/messageanswer that get 'no answer in time' before the answer")
    p.add_argument("--telnet-timeout", type=float, default=600.0)
    p.add_argument("--telnet-delay", type=float, default=0.0, metavar="S",
                   help="a slow receiver: the login prompts, and each answer of the emulated shell, come S seconds late")
    p.add_argument("--telnet-mute", choices=("login", "shell"), default=None,
                   help="a receiver that never answers: no login prompt (login), or a shell that takes every "
                        "line after the login and answers nothing (shell)")
    p.add_argument("--telnet-pty", choices=ptyshell.SHELLS, default=None,
                   help="the telnet shell is a real one on a pseudo-terminal, in a chroot of the root folder: "
                        "dash (no line editing) or busybox sh (with line editing)")
    p.add_argument("--telnet-locale", default="C.UTF-8",
                   help="with --telnet-pty: the shell's LANG (a UTF-8 one makes busybox edit UTF-8)")
    p.add_argument("--telnet-cut-after", type=int, default=0, metavar="N",
                   help="the emulated shell reads its Nth command line (logged) and drops the connection "
                        "before running it, as a receiver that goes into deep standby")
    p.add_argument("--telnet-cut-passwd", choices=("before", "after"), default=None,
                   help="the connection drops when passwd has read the new password twice, before it takes "
                        "it (before) or after it took it (after), and before its answer")
    p.add_argument("--no-alternatives", action="store_true",
                   help="Enigma2: no alternatives group and no 1:134: entry in the set")
    p.add_argument("--ftp-refuse", action="append", metavar="NAME",
                   help="FTP downloads of files of this name are refused (550)")
    p.add_argument("--ftp-refuse-upload", action="append", metavar="NAME",
                   help="FTP uploads of files of this name are refused (553)")
    p.add_argument("--opkg-fail-update", action="store_true", help="\"opkg update\" cannot reach its feed")
    p.add_argument("--opkg-fail-install", action="store_true", help="every opkg install and upgrade fails")
    p.add_argument("--ftp-drop", action="append", metavar="NAME",
                   help="FTP drops the connection halfway through downloads of files of this name")
    p.add_argument("--ftp-refuse-stor", action="append", metavar="PATTERN",
                   help="FTP uploads to receiver paths matching this pattern are refused (550)")
    p.add_argument("--ftp-refuse-dele", action="append", metavar="PATTERN",
                   help="FTP deletions of receiver paths matching this pattern are refused (550)")
    p.add_argument("--ftp-cut-dele", action="append", metavar="PATTERN",
                   help="FTP ends the session at a deletion of a receiver path matching this pattern, "
                        "before the file goes (logged: event cut)")
    p.add_argument("--ftp-cut-dele-until", default=None, metavar="FILE",
                   help="with --ftp-cut-dele: deletions are cut only until this file exists")
    p.add_argument("--ftp-disk-free", type=int, default=-1, metavar="BYTES",
                   help="FTP uploads share this much room; a write past it fails as on a full disk (451)")
    p.add_argument("--ftp-mute-armed", action="append", metavar="CMD:FILE",
                   help="FTP gives command CMD no answer while FILE exists, and that session answers nothing "
                        "more (logged: event muted)")
    p.add_argument("--ftp-busy-armed", action="append", metavar="CMD:FILE",
                   help="FTP answers command CMD 450 without running it when FILE exists, and removes FILE "
                        "(logged: event busy)")
    p.add_argument("--ftp-hold", action="append", metavar="PATTERN",
                   help="FTP uploads and downloads of receiver paths matching this pattern stop after 64 KiB "
                        "(logged: event held) until the file given with --ftp-release exists")
    p.add_argument("--ftp-release", default=None, metavar="FILE",
                   help="with --ftp-hold: held transfers go on once this file exists")
    p.add_argument("--ftp-cut-stor", action="append", metavar="PATTERN",
                   help="FTP ends the session after the first 64 KiB of uploads to receiver paths matching "
                        "this pattern (logged: event cut)")
    p.add_argument("--ftp-dead-pasv", choices=("refuse", "silent"), default=None,
                   help="EPSV and PASV name a data port that refuses, or one that never answers")
    p.add_argument("--ftp-dead-pasv-from", type=int, default=1, metavar="N",
                   help="with --ftp-dead-pasv: from the N-th EPSV/PASV of each FTP session on")
    p.add_argument("--ftp-refuse-chmod", action="store_true", help="FTP refuses SITE CHMOD (550)")
    p.add_argument("--ftp-refuse-rename", type=int, action="append", metavar="N",
                   help="FTP refuses the N-th rename (RNTO) of the run (550; logged: event refused) (repeatable)")
    p.add_argument("--ftp-cut-rename", type=int, default=0, metavar="N",
                   help="FTP ends the session at the N-th rename (RNTO) of the run, before it renames "
                        "(logged: event cut)")
    p.add_argument("--ftp-hold-rename", type=int, default=0, metavar="N",
                   help="FTP answers the N-th RNFR of the run only once the file given with --ftp-release "
                        "exists (logged: event held)")
    p.add_argument("--ftp-cut-before", action="append", metavar="CMD:PATTERN",
                   help="FTP ends the session when command CMD arrives on a receiver path matching the "
                        "pattern, before it runs, once (logged: event cut)")
    p.add_argument("--ftp-cut-after", action="append", metavar="CMD:PATTERN",
                   help="FTP runs command CMD on a receiver path matching the pattern, then ends the session "
                        "without its answer (logged: event cut)")
    p.add_argument("--ftp-cut-armed", action="append", metavar="CMD:FILE",
                   help="FTP ends the session when command CMD arrives while FILE exists, before it runs, "
                        "and removes FILE (logged: event cut)")
    p.add_argument("--ftp-refuse-once", action="append", metavar="CMD:PATTERN",
                   help="FTP answers command CMD on a receiver path matching the pattern 550 without running "
                        "it (logged: event refused)")
    p.add_argument("--running-title", default=None, metavar="TEXT",
                   help="Enigma1: /data names the running event so, as it stands (references undecoded); "
                        "empty: no title")
    p.add_argument("--running-name", default=None, metavar="TEXT",
                   help="Enigma1: /data names the running service so, as it stands (references undecoded)")
    p.add_argument("--zap-names", action="store_true",
                   help="Enigma1: the zap page names the first TV bouquet and its first channel with a character "
                        "reference, \";\" and \")\" (see web_e1.ZAP_BOUQUET, ZAP_CHANNEL)")
    p.add_argument("--zap-channel", default=None, metavar="TEXT",
                   help="Enigma1: the zap page names the first TV bouquet's first channel so, as it stands "
                        "(references undecoded)")
    p.add_argument("--zap-title", default=None, metavar="TEXT",
                   help="Enigma1: the zap page gives the running event of that channel this title, as it stands")
    p.add_argument("--telnet-copy-hold", default=None, metavar="FILE",
                   help="the emulated cp copies the first MiB of each file (logged: event held) and goes on "
                        "once FILE exists")
    p.add_argument("--reuse-port", action="store_true",
                   help="the web port is bound shared (SO_REUSEPORT), so that a test can hold it while the "
                        "emulator is stopped and started again on it")
    p.add_argument("--picons", type=int, default=0, metavar="N",
                   help="N picons in the receiver's picon folder (mixed case, one named after a channel)")
    opts = p.parse_args(argv)
    if opts.model is None:
        opts.model = "dm7020" if opts.generation == "e1" else "dm7080"
    if opts.webif_version is None:
        opts.webif_version = {"e2-openwebif": "OWIF 1.5.2", "e2-webinterface": "1.7.1",
                              "e1": "6.0.4-Expert"}[opts.generation]
    return opts


def settings_folder(name):
    if os.path.isdir(name):
        return os.path.abspath(name)
    path = os.path.join(DATA_DIR, "settings", name)
    if not os.path.isdir(path):
        raise SystemExit("fakebox: no settings set %r" % name)
    return path


class Box:
    def __init__(self, opts):
        self.opts = opts
        self.stopping = threading.Event()
        self.clock = Clock(opts.now)
        self.tmp = None
        if opts.root:
            root = os.path.abspath(opts.root)
            base = os.path.dirname(root)
        else:
            self.tmp = tempfile.mkdtemp(prefix="fakebox-")
            base = self.tmp
            root = os.path.join(base, "root")
        self.log_path = os.path.abspath(opts.log) if opts.log else os.path.join(base, "requests.jsonl")
        self.log = RequestLog(self.log_path)
        source = settings_folder(opts.settings)
        reader = Settings(source)
        movie_dir = rootfs.build(root, opts, source, DATA_DIR, self.clock, reader)
        self.rootfs = rootfs.RootFS(root)
        self.root = self.rootfs.root
        if opts.telnet_pty:
            ptyshell.prepare(self.root)
        if opts.generation == "e1":
            settings = reader  # Enigma1 keeps its own file formats; answers come from the set itself
        else:
            etc = os.path.join(self.rootfs.root, "etc", "enigma2")
            settings = Settings(etc)
            if not opts.no_alternatives:
                alternatives.add(etc, settings)
        if opts.hostile_names:
            hostile.apply(settings)
        self.state = BoxState(opts, settings, self.rootfs, self.clock, movie_dir, source)
        self.opkg = FeedOpkg(os.path.join(DATA_DIR, "opkg", "Packages"), self)
        self.web = E1Web(self) if opts.generation == "e1" else E2Web(self)
        self.address = opts.address
        self.certificate = tls.make_certificate(os.path.join(base, "tls"), opts.address)
        self.servers = []
        self.ftp = None

    def start(self):
        o = self.opts
        self.stream = StreamServer(self, o.stream_port)
        self.stream_port = self.stream.port
        self.http = WebServer(self, o.http_port)
        self.https = None
        if o.https:
            if not self.certificate:
                raise SystemExit("fakebox: --https needs the openssl command")
            self.https = WebServer(self, o.https_port, tls.server_context(*self.certificate))
        self.telnet = TelnetServer(self, o.telnet_port)
        self.ftp = ftp.FtpService(self, o.ftp_port, self.certificate)
        self.feed = FeedServer(self, os.path.join(DATA_DIR, "opkg", "Packages"))
        self.opkg.attach(self.feed)
        self.servers = [s for s in (self.stream, self.http, self.https, self.telnet, self.feed) if s]
        for s in self.servers:
            s.start()
        self.ftp.start()

    def lan(self):
        """(address, netmask, gateway) of the receiver's network port, as its about pages give them."""
        if self.address.startswith("127."):
            return self.address, "255.0.0.0", "127.0.0.1"
        return self.address, "255.255.255.0", self.address.rsplit(".", 1)[0] + ".1"

    def info(self):
        result = {"address": self.address, "http": self.http.port}
        if self.https:
            result["https"] = self.https.port
        result.update({"ftp": self.ftp.port, "telnet": self.telnet.port, "stream": self.stream_port,
                       "root": self.rootfs.root, "log": self.log_path, "feed": self.feed.port})
        return result

    def stop(self):
        self.stopping.set()
        for s in self.servers:
            try:
                s.shutdown()
                s.server_close()
            except Exception:
                pass
        self.log.close()
        if self.tmp and not self.opts.keep:
            shutil.rmtree(self.tmp, ignore_errors=True)
