"""The tuner's signal as the satellite finder pages report it. Each reading moves a little
(a dish being aligned), starting from SNR 78 %, AGC 90 %, BER 0. While the file
/tmp/fakebox-signal-lost exists in the receiver's root, the pages answer nothing (HTTP 500,
empty body), as a receiver whose web interface failed; removing it brings the signal back."""

import os
import threading

LOST_FLAG = "tmp/fakebox-signal-lost"

_lock = threading.Lock()
_count = {}


def lost(box):
    return os.path.exists(os.path.join(box.rootfs.root, LOST_FLAG))


def reading(box):
    """(snr %, agc %, ber, snr dB text) of the next reading."""
    with _lock:
        n = _count.get(id(box), 0)
        _count[id(box)] = n + 1
    step = n % 4
    snr = 78 + step
    agc = 90 - step
    ber = 0 if step < 3 else 2
    return snr, agc, ber, "%.2f dB" % (12.5 + step * 0.25)
