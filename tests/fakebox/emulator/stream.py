"""Live-stream port (8001 style): GET /<service reference> answers an endless MPEG transport stream."""

import base64
import socket
import socketserver
import time
from urllib.parse import unquote

from . import media
from .serving import LoopbackServer

# What the receiver's stream server sends when it cannot deliver a service (no free tuner,
# a service it cannot tune) and when it wants a login.
BAD_GATEWAY = (b"HTTP/1.0 502 Bad Gateway\r\nConnection: Close\r\nContent-Type: text/html\r\n\r\n"
               b"<html><body><h1>502 Bad Gateway</h1></body></html>\r\n")
UNAUTHORIZED = (b"HTTP/1.0 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"streamserver\"\r\n"
                b"Connection: Close\r\nContent-Type: text/html\r\n\r\n"
                b"<html><body><h1>401 Unauthorized.</h1></body></html>\r\n")


def login_ok(opts, headers):
    """Whether the request may have the stream: always, unless --stream-auth asks for the web login."""
    if not opts.stream_auth:
        return True
    value = headers.get("authorization", "")
    if not value.lower().startswith("basic "):
        return False
    try:
        user, _, password = base64.b64decode(value[6:].strip()).decode("utf-8", "replace").partition(":")
    except ValueError:
        return False
    return user == opts.user and password == opts.password


def refused(opts, ref):
    return any(unquote(r) == ref for r in opts.stream_refuse)


class StreamHandler(socketserver.StreamRequestHandler):
    def handle(self):
        box = self.server.box
        headers = {}
        try:
            self.request.settimeout(30)
            line = self.rfile.readline(8192).decode("latin-1").strip()
            while True:
                header = self.rfile.readline(8192)
                if not header or header in (b"\r\n", b"\n"):
                    break
                name, _, value = header.decode("latin-1").partition(":")
                headers[name.strip().lower()] = value.strip()
        except (OSError, socket.timeout):
            return
        parts = line.split(" ")
        method = parts[0] if parts else ""
        target = parts[1] if len(parts) > 1 else "/"
        ref = unquote(target[1:])
        status = 200
        if method != "GET":
            status = 400
        elif not login_ok(box.opts, headers):
            status = 401
        elif refused(box.opts, ref):
            status = 502
        box.log.write("stream", method=method, path=target, ref=ref, status=status)
        try:
            if status == 400:
                self.wfile.write(b"HTTP/1.0 400 Bad Request\r\nConnection: Close\r\n\r\n")
            elif status == 401:
                self.wfile.write(UNAUTHORIZED)
            elif status == 502:
                self.wfile.write(BAD_GATEWAY)
            else:
                self.send_stream(box)
        except (OSError, socket.timeout):
            pass

    def send_stream(self, box):
        live = media.LiveLoop(self.server.ts, media.TS_SECONDS)
        self.wfile.write(b"HTTP/1.0 200 OK\r\nConnection: Close\r\nContent-Type: video/mpeg\r\n"
                         b"Server: streamserver\r\nAccept-Ranges: none\r\n\r\n")
        # the short stream again and again at about its own pace, as one live stream, until the
        # player goes away
        while not box.stopping.is_set():
            started = time.monotonic()
            data = live.next_pass()
            for i in range(0, len(data), 188 * 64):
                self.wfile.write(data[i:i + 188 * 64])
            self.wfile.flush()
            rest = media.TS_SECONDS - (time.monotonic() - started)
            if rest > 0 and box.stopping.wait(rest):
                break


class StreamServer(LoopbackServer, socketserver.ThreadingTCPServer):
    def __init__(self, box, port):
        self.box = box
        with open(media.stream_ts(), "rb") as f:
            self.ts = f.read()
        super().__init__((box.address, port), StreamHandler)
