"""opkg's feeds and bookkeeping as a receiver has them.

- FeedServer: the feed's own HTTP server on a port of the box's address. It serves the fixture's package
  list (/all/Packages) and an .ipk built here for each package in it, except one, whose file
  answers 404; one more entry names its file "../escape_1.0_all.ipk" (served at /escape_1.0_all.ipk).
- FeedOpkg: the canned opkg of the shell, plus what the real one keeps on the receiver: one
  .control and one .list file per installed package in /usr/lib/opkg/info, in step with
  install and remove, and the list files that "opkg update" writes (/var/lib/opkg/lists/all),
  reporting each feed as older opkg versions do ("Inflating ...", "Updated list of available
  packages in ..."). Switches make the update, every install, or both fail.
"""

import gzip
import io
import os
import tarfile
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

from .serving import LoopbackServer
from .shell import Opkg, package_stanzas

MISSING = "enigma2-plugin-extensions-hydra"  # listed, but its file answers 404
ESCAPE = ("Package: enigma2-plugin-extensions-escape\nVersion: 1.0\nArchitecture: all\n"
          "Section: extra\nFilename: ../escape_1.0_all.ipk\nDescription: a file name that leaves the feed\n")
INFO_DIR = "/usr/lib/opkg/info"
LISTS_DIR = "/var/lib/opkg/lists"


def _ar_member(name, data):
    header = "%-16s%-12d%-6d%-6d%-8s%-10d`\n" % (name + "/", int(time.time()), 0, 0, "100644", len(data))
    return header.encode("ascii") + data + (b"\n" if len(data) % 2 else b"")


def _tar_gz(files):
    buf = io.BytesIO()
    with tarfile.open(fileobj=buf, mode="w:gz") as t:
        for name, data in files.items():
            info = tarfile.TarInfo(name)
            info.size = len(data)
            info.mtime = int(time.time())
            t.addfile(info, io.BytesIO(data))
    return buf.getvalue()


def build_ipk(fields):
    """An .ipk (ar archive of debian-binary, control.tar.gz, data.tar.gz) with the given control fields."""
    control = "".join("%s: %s\n" % (k, v) for k, v in fields.items()).encode("utf-8")
    name = fields.get("Package", "x")
    data = {"./usr/lib/enigma2/python/Plugins/Extensions/%s/__init__.py" % name: b""}
    return (b"!<arch>\n" + _ar_member("debian-binary", b"2.0\n") +
            _ar_member("control.tar.gz", _tar_gz({"./control": control})) +
            _ar_member("data.tar.gz", _tar_gz(data)))


class _FeedHandler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def do_GET(self):
        feed = self.server.feed
        feed.box.log.write("feed", path=self.path)
        body = feed.files.get(self.path.split("?")[0])
        if body is None:
            self.send_response(404)
            self.send_header("Content-Type", "text/html")
            self.end_headers()
            self.wfile.write(b"<html><body>404 Not Found</body></html>")
            return
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Content-Type", "application/octet-stream")
        self.end_headers()
        self.wfile.write(body)


class FeedServer(LoopbackServer, ThreadingHTTPServer):
    def __init__(self, box, packages_file):
        self.box = box
        self.feed = self
        with open(packages_file, "r", encoding="utf-8", errors="replace") as f:
            text = f.read().rstrip("\n") + "\n\n" + ESCAPE
        self.packages_text = text
        self.files = {"/all/Packages": text.encode("utf-8"), "/all/Packages.gz": gzip.compress(text.encode("utf-8"))}
        for fields in package_stanzas(text):
            filename = fields.get("Filename", "")
            if fields["Package"] == MISSING or not filename:
                continue
            path = os.path.normpath("/all/" + filename)
            self.files[path] = build_ipk(fields)
        # At the box's own address: a port of the feed on another address could bear the number of
        # one of the box's own, where a check of the box's sockets would take it for the box's.
        super().__init__((box.address, 0), _FeedHandler)

    @property
    def url(self):
        return "http://%s:%d/all" % (self.box.address, self.port)


class FeedOpkg(Opkg):
    def __init__(self, packages_file, box):
        super().__init__(packages_file)
        self.box = box
        self.feed_server = None

    def attach(self, feed_server):
        """Feed served, info folder written: call when the box starts."""
        self.feed_server = feed_server
        for fields in package_stanzas(feed_server.packages_text):
            self.feed.setdefault(fields["Package"], fields)
        self._sync_info()

    def _root(self, vpath):
        return os.path.join(self.box.rootfs.root, vpath.lstrip("/"))

    def _sync_info(self):
        info = self._root(INFO_DIR)
        os.makedirs(info, exist_ok=True)
        have = set()
        for name in os.listdir(info):
            stem = name.rsplit(".", 1)[0]
            if stem not in self.installed:
                os.remove(os.path.join(info, name))
            else:
                have.add(stem)
        for name, version in self.installed.items():
            if name in have:
                continue
            section = self.feed.get(name, {}).get("Section", "base")
            with open(os.path.join(info, name + ".control"), "w", encoding="utf-8") as f:
                f.write("Package: %s\nVersion: %s\nSection: %s\nArchitecture: all\n" % (name, version, section))
            # The package's files are on the receiver, as the .list says.
            listed = "/usr/lib/enigma2/python/Plugins/Extensions/%s/__init__.py" % name
            os.makedirs(os.path.dirname(self._root(listed)), exist_ok=True)
            open(self._root(listed), "ab").close()
            with open(os.path.join(info, name + ".list"), "w", encoding="utf-8") as f:
                f.write(listed + "\n")

    def run(self, shell, args, out, err):
        opts = self.box.opts
        cmd = args[0] if args else ""
        if cmd == "update":
            if opts.opkg_fail_update:
                out.append("Downloading %s/Packages.gz.\n" % self._feed_url())
                err.append("Collected errors:\n * opkg_download: Failed to download %s/Packages.gz, "
                           "wget returned 4.\n" % self._feed_url())
                return 1
            lists = self._root(LISTS_DIR)
            os.makedirs(lists, exist_ok=True)
            with open(os.path.join(lists, "all"), "w", encoding="utf-8") as f:
                f.write(self.feed_server.packages_text if self.feed_server else "")
            url = self._feed_url()
            out.append("Downloading %s/Packages.gz.\nInflating %s/Packages.gz.\n"
                       "Updated list of available packages in %s/all.\n" % (url, url, LISTS_DIR))
            return 0
        if cmd in ("install", "upgrade") and opts.opkg_fail_install:
            names = [a for a in args[1:] if not a.startswith("-")] or ["all"]
            err.append("Collected errors:\n * opkg_install_cmd: Cannot install package %s.\n" % names[0])
            return 255
        status = super().run(shell, args, out, err)
        if cmd in ("install", "upgrade", "remove"):
            self._sync_info()
        return status

    def _feed_url(self):
        return self.feed_server.url if self.feed_server else "http://127.0.0.1:9/all"
