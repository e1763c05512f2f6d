"""The Enigma1 web interface's teletext page: a page of the running service as the
receiver's own viewer shows it (a table of the page's rows), with the viewer's script:
a page-number field and a button that loads the page typed there (?page=N, 100 without)."""

from .httpd import Response
from .xmlout import esc

PAGES = {
    "100": [
        "P100  TELETEXT  100 Thu 17 Dec 12:00:00",
        "",
        "  NEWS           101   WEATHER     400",
        "  SPORT          200   TV GUIDE    300",
        "",
        "  Anzeige & Service <Seite 888>",
    ],
    "200": [
        "P200  SPORT     200 Thu 17 Dec 12:00:05",
        "",
        "  Football results              201",
    ],
}

SCRIPT = """<script>
function showPage() {
  var n = document.getElementById('pageNumber').value;
  window.location.href = '/teletext?page=' + encodeURIComponent(n);
}
</script>
"""


def page(box, args):
    number = args.get("page", "100")
    rows = PAGES.get(number, ["P%s  not found" % number])
    body = "".join("<tr><td><tt>%s</tt></td></tr>\n" % esc(r) for r in rows)
    return Response("<html><head><title>Teletext</title>\n" + SCRIPT +
                    "</head><body bgcolor=\"#000000\" text=\"#ffffff\">\n"
                    "<form onsubmit=\"showPage(); return false;\">"
                    "<input id=\"pageNumber\" size=\"3\" value=\"%s\">"
                    "<button id=\"go\" type=\"button\" onclick=\"showPage()\">Go</button></form>\n"
                    "<table>\n" % esc(number) + body + "</table>\n</body></html>\n")
