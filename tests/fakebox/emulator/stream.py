"""Live-stream port (8001 style): GET /<service reference> answers a looping MPEG transport stream."""

import socket
import socketserver
import time
from urllib.parse import unquote

from . import media
from .serving import LoopbackServer


class StreamHandler(socketserver.StreamRequestHandler):
    def handle(self):
        box = self.server.box
        try:
            self.request.settimeout(30)
            line = self.rfile.readline(8192).decode("latin-1").strip()
            while True:
                header = self.rfile.readline(8192)
                if not header or header in (b"\r\n", b"\n"):
                    break
        except (OSError, socket.timeout):
            return
        parts = line.split(" ")
        method = parts[0] if parts else ""
        target = parts[1] if len(parts) > 1 else "/"
        box.log.write("stream", method=method, path=target, ref=unquote(target[1:]))
        if method != "GET":
            self.wfile.write(b"HTTP/1.0 400 Bad Request\r\nConnection: Close\r\n\r\n")
            return
        data = self.server.ts
        try:
            self.wfile.write(b"HTTP/1.0 200 OK\r\nConnection: Close\r\nContent-Type: video/mpeg\r\n"
                             b"Server: streamserver\r\nAccept-Ranges: none\r\n\r\n")
            # loop the short stream at about its own pace until the player goes away
            while not box.stopping.is_set():
                started = time.monotonic()
                for i in range(0, len(data), 188 * 64):
                    self.wfile.write(data[i:i + 188 * 64])
                self.wfile.flush()
                rest = media.TS_SECONDS - (time.monotonic() - started)
                if rest > 0 and box.stopping.wait(rest):
                    break
        except (OSError, socket.timeout):
            pass


class StreamServer(LoopbackServer, socketserver.ThreadingTCPServer):
    def __init__(self, box, port):
        self.box = box
        with open(media.stream_ts(), "rb") as f:
            self.ts = f.read()
        super().__init__(("127.0.0.1", port), StreamHandler)
