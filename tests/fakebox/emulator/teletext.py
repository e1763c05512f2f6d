"""The Enigma1 web interface's teletext page: page 100 of the running service as the
receiver's own viewer shows it (a table of the page's rows)."""

from .httpd import Response
from .xmlout import esc

ROWS = [
    "P100  TELETEXT  100 Thu 17 Dec 12:00:00",
    "",
    "  NEWS           101   WEATHER     400",
    "  SPORT          200   TV GUIDE    300",
    "",
    "  Anzeige & Service <Seite 888>",
]


def page(box, args):
    body = "".join("<tr><td><tt>%s</tt></td></tr>\n" % esc(r) for r in ROWS)
    return Response("<html><head><title>Teletext</title></head><body bgcolor=\"#000000\" text=\"#ffffff\">\n"
                    "<table>\n" + body + "</table>\n</body></html>\n")
