"""The receiver's clock: the real time, or a fixed moment so tests know what to expect."""

import time


class Clock:
    def __init__(self, fixed=None):
        self.fixed = fixed

    def now(self):
        """Unix seconds (whole)."""
        if self.fixed is not None:
            return int(self.fixed)
        return int(time.time())

    def localtime(self, t=None):
        return time.localtime(self.now() if t is None else t)
