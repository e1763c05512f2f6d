"""JSON-lines log of everything the emulator receives."""

import json
import threading
import time


class RequestLog:
    """Appends one JSON object per line; flushed at once so a test can read it."""

    def __init__(self, path):
        self.path = path
        self._lock = threading.Lock()
        # A name in bytes that are not UTF-8 is logged as JSON spells it ("\\udce9").
        self._file = open(path, "a", encoding="utf-8", errors="backslashreplace")

    def write(self, proto, **fields):
        entry = {"t": round(time.time(), 3), "proto": proto}
        entry.update(fields)
        line = json.dumps(entry, ensure_ascii=False)
        with self._lock:
            if self._file.closed:
                return
            self._file.write(line + "\n")
            self._file.flush()

    def close(self):
        with self._lock:
            self._file.close()
