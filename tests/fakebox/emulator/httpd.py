"""HTTP(S) server of the web interface: Basic authorization, request log, Range reads of files,
and the slow/stall switch for time-out tests. The pages themselves come from web_e2 / web_e1."""

import base64
import os
import ssl
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import unquote_to_bytes

from .names import UndecodedText
from .serving import LoopbackServer


def to_int(value, default=0):
    """A request argument as a number; the default when it is none."""
    try:
        return int(str(value).strip())
    except (TypeError, ValueError):
        return default


class BoxPages:
    """Base of the web interfaces (web_e1, web_e2): what they read of the box they answer for."""

    @property
    def state(self):
        return self.box.state

    @property
    def settings(self):
        return self.box.state.settings

    @property
    def now(self):
        return self.box.clock.now()


class Response:
    def __init__(self, body=b"", status=200, ctype="text/html; charset=UTF-8", headers=None, file=None):
        if isinstance(body, str):
            # A name the receiver holds in Latin-1 is answered in its own bytes.
            body = body.encode("utf-8", "surrogateescape")
        self.body = body
        self.status = status
        self.ctype = ctype
        self.headers = dict(headers or {})
        self.file = file  # real path of a file to send instead of body


def xml(body, status=200):
    return Response(body, status, "text/xml; charset=UTF-8")


def text(body, status=200, ctype="text/plain; charset=UTF-8"):
    return Response(body, status, ctype)


def _decode(raw):
    try:
        return raw.decode("utf-8")
    except UnicodeDecodeError:
        return UndecodedText(raw)


def parse_query(query):
    """Query arguments; values decoded as UTF-8, or Latin-1 where they are not valid UTF-8 (with
    their bytes kept for file names, see names.as_name)."""
    args = {}
    if not query:
        return args
    for part in query.split(b"&"):
        if not part:
            continue
        k, _, v = part.partition(b"=")
        key = _decode(unquote_to_bytes(k.replace(b"+", b" ")))
        value = _decode(unquote_to_bytes(v.replace(b"+", b" ")))
        args.setdefault(key, value)
    return args


def parse_range(header, size):
    """(start, end) inclusive of a single 'bytes=a-b' range; None when absent, False when unsatisfiable."""
    if not header or not header.startswith("bytes="):
        return None
    spec = header[6:].split(",")[0].strip()
    first, _, last = spec.partition("-")
    try:
        if first == "":
            n = int(last)
            if n <= 0:
                return False
            return max(0, size - n), size - 1
        start = int(first)
        end = int(last) if last else size - 1
    except ValueError:
        return None
    if start >= size or start > end:
        return False
    return start, min(end, size - 1)


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, fmt, *args):  # the JSON log is ours; keep stderr quiet
        pass

    @property
    def box(self):
        return self.server.box

    def version_string(self):
        return self.box.web.server_header

    def do_GET(self):
        self._handle("GET")

    def do_POST(self):
        self._handle("POST")

    def do_HEAD(self):
        self._handle("HEAD")

    def _auth(self):
        """(user for the log, True when allowed)."""
        header = self.headers.get("Authorization", "")
        user = None
        password = None
        if header.lower().startswith("basic "):
            try:
                decoded = base64.b64decode(header[6:].strip(), validate=False).decode("utf-8", "replace")
            except (ValueError, base64.binascii.Error):
                decoded = ""
            user, _, password = decoded.partition(":")
        opts = self.box.opts
        if opts.no_auth:
            return user, True
        return user, user == opts.user and password == opts.password

    def _handle(self, method):
        raw_bytes = self.path.encode("latin-1", "replace")
        raw = _decode(raw_bytes)
        path_b, _, query_b = raw_bytes.partition(b"?")
        # The path part names files (/root..., /rootX...): bytes that are not UTF-8 stay bytes.
        path = unquote_to_bytes(path_b).decode("utf-8", "surrogateescape")
        args = parse_query(query_b)
        if method == "POST":
            length = int(self.headers.get("Content-Length") or 0)
            body = self.rfile.read(length) if length > 0 else b""
            if "urlencoded" in self.headers.get("Content-Type", ""):
                for k, v in parse_query(body).items():
                    args.setdefault(k, v)
        user, allowed = self._auth()
        web = self.box.web
        try:
            if not allowed:
                resp = web.unauthorized()
            else:
                resp = web.handle(method, path, args, self)
        except Exception as exc:  # an emulator bug must not look like a silent receiver
            resp = Response("<html><body><h1>500</h1><p>%s</p></body></html>" % type(exc).__name__, 500)
            self.box.log.write(self.server.proto, event="error", path=raw, error=repr(exc))
        entry = {"method": method, "path": raw, "status": resp.status}
        if self.headers.get("Range"):
            entry["range"] = self.headers.get("Range")
        if user is not None:
            entry["user"] = user
        if not allowed:
            entry["auth"] = "rejected"
        self.box.log.write(self.server.proto, **entry)
        opts = self.box.opts
        if opts.delay > 0:
            time.sleep(opts.delay)
        stall = opts.stall and (not opts.stall_path or raw.startswith(opts.stall_path))
        if stall and opts.stall_after < 0:
            self._stall()
            return
        self._send(method, resp, opts.stall_after if stall else -1)

    def _stall(self):
        try:
            self.wfile.flush()
        except OSError:
            pass
        self.box.stopping.wait()
        self.close_connection = True

    def _send(self, method, resp, stall_after):
        length = len(resp.body)
        start = 0
        status = resp.status
        headers = dict(resp.headers)
        fobj = None
        if resp.file is not None:
            size = os.path.getsize(resp.file)
            rng = parse_range(self.headers.get("Range"), size)
            headers["Accept-Ranges"] = "bytes"
            if rng is False:
                status, length = 416, 0
                headers["Content-Range"] = "bytes */%d" % size
            elif rng:
                start, end = rng
                status, length = 206, end - start + 1
                headers["Content-Range"] = "bytes %d-%d/%d" % (start, end, size)
                fobj = open(resp.file, "rb")
            else:
                length = size
                fobj = open(resp.file, "rb")
        self.send_response(status)
        self.send_header("Content-Type", resp.ctype)
        self.send_header("Content-Length", str(length))
        for k, v in headers.items():
            self.send_header(k, v)
        self.send_header("Connection", "close")
        self.end_headers()
        if method == "HEAD":
            if fobj:
                fobj.close()
            return
        sent = 0
        try:
            if fobj is None:
                data = resp.body
                if 0 <= stall_after < len(data):
                    self.wfile.write(data[:stall_after])
                    self._stall()
                    return
                self.wfile.write(data)
                return
            fobj.seek(start)
            left = length
            rate = self.box.opts.file_rate
            block = max(1, rate // 10) if rate > 0 else 65536
            while left > 0:
                chunk = fobj.read(min(block, left))
                if not chunk:
                    break
                if stall_after >= 0 and sent + len(chunk) > stall_after:
                    self.wfile.write(chunk[:stall_after - sent])
                    self._stall()
                    return
                self.wfile.write(chunk)
                sent += len(chunk)
                left -= len(chunk)
                if rate > 0:
                    time.sleep(len(chunk) / rate)
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            pass
        finally:
            if fobj:
                fobj.close()


class WebServer(LoopbackServer, ThreadingHTTPServer):
    def __init__(self, box, port, tls_context=None):
        self.box = box
        self.proto = "https" if tls_context else "http"
        self.allow_reuse_port = bool(getattr(box.opts, "reuse_port", False))
        super().__init__((box.address, port), Handler)
        if tls_context:
            # the handshake runs in the request's thread, so one silent client blocks nobody
            self.socket = tls_context.wrap_socket(self.socket, server_side=True, do_handshake_on_connect=False)

    def finish_request(self, request, client_address):
        if isinstance(request, ssl.SSLSocket):
            try:
                request.settimeout(30)
                request.do_handshake()
                request.settimeout(None)
            except (ssl.SSLError, OSError):
                return
        super().finish_request(request, client_address)
