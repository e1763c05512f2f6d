"""Files that exercise an FTP browser: odd names, special kinds and modes, text encodings.

Laid out under /home/root/special (names and kinds) and /home/root/texts (editor fixtures).
"""

import os
import stat

SPECIAL_DIR = "/home/root/special"
TEXTS_DIR = "/home/root/texts"

# name -> bytes; names a shell or a web page would read differently.
ODD_NAMES = ["a&amp;b.txt", "tom && jerry.txt", 'say "hi".txt', "cost $HOME.txt", "tick `id`.txt",
             "time 12:30.txt"]

TEXTS = {
    "utf8-bom-crlf.txt": b"\xef\xbb\xbfFirst line \xc3\xa4\r\nSecond line\r\nThird line\r\n",
    "latin1.txt": b"Gr\xfc\xdfe aus K\xf6ln\nZweite Zeile\n",
    "cr-only.txt": b"one\rtwo\rthree\r",
    "no-final-newline.txt": b"alpha\nbeta\ngamma",
    "plain.conf": b"config.usage.setup_level=expert\nconfig.misc.firstrun=false\n",
    "binary.bin": bytes(range(256)) * 4,
}


def _write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def build(root):
    special = os.path.join(root, SPECIAL_DIR.lstrip("/"))
    os.makedirs(os.path.join(special, "folder", "inner"), exist_ok=True)
    _write(os.path.join(special, "folder", "inner", "deep.txt"), b"deep\n")
    _write(os.path.join(special, "folder", "one.txt"), b"one\n")
    _write(os.path.join(special, "empty.txt"), b"")
    _write(os.path.join(special, "data.bin"), b"\x00\x01\x02" * 1000)
    _write(os.path.join(special, ".profile"), b"export PS1='# '\n")
    os.makedirs(os.path.join(special, ".hidden"), exist_ok=True)
    for name in ODD_NAMES:
        _write(os.path.join(special, name), name.encode("utf-8") + b"\n")
    fifo = os.path.join(special, "pipe")
    if not os.path.exists(fifo):
        os.mkfifo(fifo)
    os.symlink("one-target.txt", os.path.join(special, "link-to-file"))
    _write(os.path.join(special, "one-target.txt"), b"target\n")
    os.symlink("folder", os.path.join(special, "link-to-folder"))
    # Special mode bits, as ls shows them: -rwsr-xr-x, drwxr-sr-x, drwxrwxrwt, -rwSr--r--.
    setuid = os.path.join(special, "setuid-tool")
    _write(setuid, b"#!/bin/sh\n")
    os.chmod(setuid, 0o4755)
    setuid_noexec = os.path.join(special, "setuid-noexec")
    _write(setuid_noexec, b"x\n")
    os.chmod(setuid_noexec, 0o4644)
    setgid = os.path.join(special, "setgid-folder")
    os.makedirs(setgid, exist_ok=True)
    os.chmod(setgid, 0o2755)
    sticky = os.path.join(special, "sticky-folder")
    os.makedirs(sticky, exist_ok=True)
    os.chmod(sticky, 0o1777)

    texts = os.path.join(root, TEXTS_DIR.lstrip("/"))
    os.makedirs(texts, exist_ok=True)
    for name, data in TEXTS.items():
        _write(os.path.join(texts, name), data)


def mode_of(root, vpath):
    return stat.S_IMODE(os.lstat(os.path.join(root, vpath.lstrip("/"))).st_mode)
