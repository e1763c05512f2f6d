"""JSON-lines log of everything the emulator receives."""

import json
import os
import threading
import time


class RequestLog:
    """Appends one JSON object per line, each line with one write() on an append-only file, so a
    test that reads the log while the emulator runs never meets a line that is half there."""

    def __init__(self, path):
        self.path = path
        self._lock = threading.Lock()
        self._fd = os.open(path, os.O_WRONLY | os.O_APPEND | os.O_CREAT, 0o600)

    def write(self, proto, **fields):
        entry = {"t": round(time.time(), 3), "proto": proto}
        entry.update(fields)
        # A name in bytes that are not UTF-8 is logged as JSON spells it ("\\udce9").
        line = (json.dumps(entry, ensure_ascii=False) + "\n").encode("utf-8", errors="backslashreplace")
        with self._lock:
            if self._fd < 0:
                return
            written = os.write(self._fd, line)
            # Only a full disk writes less; the rest then follows, the line still whole at its end.
            while written < len(line):
                written += os.write(self._fd, line[written:])

    def close(self):
        with self._lock:
            if self._fd >= 0:
                os.close(self._fd)
                self._fd = -1
