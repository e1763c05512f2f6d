"""A running timeshift: the buffer in /media/hdd/ with the companion files Enigma2 keeps
beside it. The companions are listed before the buffer, as the receiver's FTP server may."""

import os

BUFFER = "timeshift.Xk2R9a"
COMPANIONS = (BUFFER + ".sc", BUFFER + ".meta", BUFFER + ".cuts")


def build(root):
    folder = os.path.join(root, "media/hdd")
    os.makedirs(folder, exist_ok=True)
    for name in COMPANIONS:
        with open(os.path.join(folder, name), "wb") as f:
            f.write(b"companion of the timeshift buffer\n")
    with open(os.path.join(folder, BUFFER), "wb") as f:
        f.write(b"\x47" + b"\x00" * 187 * 16)
