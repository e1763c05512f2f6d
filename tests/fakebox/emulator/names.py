"""Texts from a client that were not UTF-8, and file names made of them."""


class UndecodedText(str):
    """Bytes that are not UTF-8: the text reads them as Latin-1 and keeps the bytes, so that a
    file named in Latin-1 on the receiver is found by the name a client sent for it."""

    def __new__(cls, raw):
        self = super().__new__(cls, raw.decode("latin-1"))
        self.raw = bytes(raw)
        return self


def as_name(value):
    """A client's text as a file name: bytes that were not UTF-8 stay those bytes (as Python
    keeps undecodable bytes of file names)."""
    raw = getattr(value, "raw", None)
    return value if raw is None else raw.decode("utf-8", "surrogateescape")
