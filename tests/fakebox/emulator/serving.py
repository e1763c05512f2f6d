"""What the emulator's threaded servers share: reusable port, quiet client errors, start in the background."""

import threading


class LoopbackServer:
    """Mix-in placed before a socketserver server class."""

    daemon_threads = True
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        pass

    @property
    def port(self):
        return self.server_address[1]

    def start(self):
        t = threading.Thread(target=self.serve_forever, kwargs={"poll_interval": 0.2}, daemon=True)
        t.start()
        return t
