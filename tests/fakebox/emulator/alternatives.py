"""Alternatives of the Enigma2 set: one alternatives file and a "1:134:" entry that names it.

Receivers keep such a group as "alternatives.<name>.tv" in /etc/enigma2 and list it in a user
bouquet like a service. The group is made from the first two services of the first TV
bouquet and appended to the second TV bouquet, so the first bouquet stays as the set has it.
"""

import os
import re

from .settings import is_marker

ALTERNATIVE_TYPE = 134


def is_alternative(ref):
    fields = ref.split(":")
    return len(fields) > 1 and fields[1] == str(ALTERNATIVE_TYPE)


def file_name(name, ext="tv"):
    return "alternatives.%s.%s" % (re.sub(r"[^a-z0-9]", "_", name.lower()), ext)


def reference(filename):
    return '1:134:1:0:0:0:0:0:0:0:FROM BOUQUET "%s" ORDER BY bouquet' % filename


def add(etc, settings):
    """Writes the group into the settings folder etc (already read into settings)."""
    tv = settings.bouquets(False)
    if len(tv) < 2:
        return None
    members = [e for e in tv[0].entries if not is_marker(e.ref) and settings.lookup(e.ref)][:2]
    if len(members) < 2:
        return None
    name = members[0].name
    filename = file_name(name)
    with open(os.path.join(etc, filename), "w", encoding="utf-8", newline="\n") as f:
        f.write("#NAME %s\n" % name)
        for e in members:
            f.write("#SERVICE %s\n" % e.ref)
    target = os.path.join(etc, tv[1].filename)
    with open(target, "r", encoding="utf-8", errors="replace", newline="") as f:
        text = f.read()
    eol = "\r\n" if "\r\n" in text else "\n"
    if text and not text.endswith(("\n", "\r")):
        text += eol
    text += "#SERVICE %s%s" % (reference(filename), eol)
    with open(target, "w", encoding="utf-8", newline="") as f:
        f.write(text)
    settings.reload(lamedb=False)
    return filename
