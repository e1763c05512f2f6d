"""Names that try to break out of a web page (--hostile-names): the first TV bouquet, its first
channel and that channel's EPG titles carry markup, quotes and "&", as a receiver may send them.
The web-interface tests check that they arrive as text."""

from . import epg
from .settings import normalize_ref

BOUQUET = '<script>alert("bouquet")</script> Sport & "Co"'
CHANNEL = '<img src=x onerror=alert(1)> "Erste" & Co'
TITLE_PREFIX = epg.HOSTILE_TITLE_PREFIX


def apply(settings):
    tv = settings.bouquets(False)
    if not tv:
        return
    tv[0].name = BOUQUET
    for entry in tv[0].entries:
        if not entry.marker:
            entry.name = CHANNEL
            epg.HOSTILE_REFS.add(normalize_ref(entry.ref))
            return
