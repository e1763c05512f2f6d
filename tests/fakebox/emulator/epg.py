"""Deterministic EPG: every service has a fixed grid of events derived from its reference.

For a service reference R (normalized: upper case, ten fields), h = crc32(R):
- no EPG at all when h % 11 == 0, and never for markers or bouquets;
- slot length SLOTS[h % 4] seconds, grid offset ((h // 4) % 12) * 300 seconds;
- event k runs from offset + k * slot for slot seconds (k counted from the Unix epoch);
- its id is (k * 7 + h) % 65535 + 1, its title TITLES[(k + h) % len(TITLES)].
So a test can compute what any service shows at any moment (see event_at).
"""

import zlib

from .settings import is_bouquet_ref, is_marker, normalize_ref

SLOTS = (1800, 2700, 3600, 5400)

# (title, genre id, genre text, short description)
TITLES = (
    ("Tagesschau", 32, "News", "Nachrichten"),
    ("Tatort", 16, "Movie", "Kriminalfilm, D 2024"),
    ("Tom & Jerry", 80, "Children", "Zeichentrick"),
    ("The Big Bang Theory", 20, "Comedy", "Sitcom, USA 2011"),
    ("Sport am Abend", 64, "Sports", "Fussball, Tennis & mehr"),
    ("Wetter", 32, "News", "Das Wetter"),
    ("Scrubs - Die Anfänger", 20, "Comedy", "Comedyserie"),
    ("Die Simpsons", 80, "Children", "Zeichentrickserie"),
    ("Dokumentation: Schneewelt", 144, "Documentary", "Natur"),
    ("Konzert <live>", 96, "Music", "Klassik"),
    ("Late Night", 48, "Show", "Talkshow"),
    ("Spielfilm: \"Der Fall\"", 16, "Movie", "Thriller, F 2019"),
)

LINE_BREAK = "\u008a"  # the DVB line-break control code that real EPG texts carry

# Services whose titles carry markup (see hostile.py).
HOSTILE_REFS = set()
HOSTILE_TITLE_PREFIX = '<script>alert("epg")</script> '


class Event:
    __slots__ = ("id", "start", "duration", "title", "description", "extended", "genre_id", "genre", "ref")

    def __init__(self, ref, eid, start, duration, title, description, extended, genre_id, genre):
        self.ref = ref
        self.id = eid
        self.start = start
        self.duration = duration
        self.title = title
        self.description = description
        self.extended = extended
        self.genre_id = genre_id
        self.genre = genre

    @property
    def end(self):
        return self.start + self.duration


def _hash(ref):
    return zlib.crc32(normalize_ref(ref).encode("utf-8")) & 0xFFFFFFFF


def has_epg(ref):
    if not ref or is_marker(ref) or is_bouquet_ref(ref):
        return False
    return _hash(ref) % 11 != 0


def _grid(ref):
    h = _hash(ref)
    return h, SLOTS[h % 4], ((h // 4) % 12) * 300


def _event(ref, h, slot, offset, k):
    title, genre_id, genre, desc = TITLES[(k + h) % len(TITLES)]
    if HOSTILE_REFS and normalize_ref(ref) in HOSTILE_REFS:
        title = HOSTILE_TITLE_PREFIX + title
    start = offset + k * slot
    extended = "%s (Folge %d)%sMit vielen Gästen & Überraschungen." % (title, k % 1000, LINE_BREAK)
    return Event(ref, (k * 7 + h) % 65535 + 1, start, slot, title, desc, extended, genre_id, genre)


def event_at(ref, t):
    """The event running at Unix time t, or None for a service without EPG."""
    if not has_epg(ref):
        return None
    h, slot, offset = _grid(ref)
    k = (t - offset) // slot
    return _event(ref, h, slot, offset, k)


def events_between(ref, begin, end):
    """Events that overlap [begin, end), in time order."""
    if not has_epg(ref):
        return []
    h, slot, offset = _grid(ref)
    k = (begin - offset) // slot
    result = []
    while True:
        ev = _event(ref, h, slot, offset, k)
        if ev.start >= end:
            break
        result.append(ev)
        k += 1
    return result


def event_by_id(ref, eid, around, span=2 * 86400):
    for ev in events_between(ref, around - span, around + span):
        if ev.id == eid:
            return ev
    return None
