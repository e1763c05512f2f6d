#!/usr/bin/python3
"""Emulated Enigma1/Enigma2 receiver for tests and the demo.

Serves one receiver on 127.0.0.1 (web interface, FTP, telnet, live stream), prints one JSON
line with its ports, root folder and request log, and runs until SIGTERM, SIGINT or the end
of its standard input (when that is a pipe). See README.md beside this file.
"""

import json
import os
import signal
import stat
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from emulator.box import Box, parse_args  # noqa: E402


def _watch_stdin(done):
    """A parent that holds our stdin as a pipe ends us by closing it (or by dying)."""
    try:
        mode = os.fstat(sys.stdin.fileno()).st_mode
    except (OSError, ValueError):
        return
    if not (stat.S_ISFIFO(mode) or stat.S_ISSOCK(mode)):
        return

    def run():
        try:
            while os.read(sys.stdin.fileno(), 4096):
                pass
        except OSError:
            pass
        done.set()

    threading.Thread(target=run, daemon=True).start()


def main(argv=None):
    opts = parse_args(argv)
    box = Box(opts)
    box.start()
    done = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: done.set())
    signal.signal(signal.SIGINT, lambda *_: done.set())
    _watch_stdin(done)
    sys.stdout.write(json.dumps(box.info()) + "\n")
    sys.stdout.flush()
    while not done.wait(0.5):
        pass
    box.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
