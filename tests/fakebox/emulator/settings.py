"""Reader of the receiver's settings folder: lamedb (v4, or lamedb5), bouquets, parental lists.

Accepts what enigma2 accepts: CRLF or LF, unpadded hex, 6- or 7-field service keys,
bouquet files that stop at an empty line, a bouquets file that names a missing file.
"""

import os
import re

FROM_BOUQUET = re.compile(r'FROM BOUQUET "([^"]+)"', re.IGNORECASE)

FLAG_DIRECTORY = 7
FLAG_MARKER = 64
FLAG_NUMBERED_MARKER = 320


def _hex(text, default=0):
    try:
        return int(text, 16)
    except (TypeError, ValueError):
        return default


def ref_fields(ref):
    return ref.split(":")


def ref_flags(ref):
    f = ref_fields(ref)
    try:
        return int(f[1]) if len(f) > 1 else 0
    except ValueError:
        return 0


def is_marker(ref):
    return ref_flags(ref) in (FLAG_MARKER, FLAG_NUMBERED_MARKER, 512, 832)


def is_bouquet_ref(ref):
    return ref_flags(ref) == FLAG_DIRECTORY or "FROM BOUQUET" in ref.upper()


def dvb_key(ref):
    """(sid, namespace, tsid, onid) of a DVB service reference, None for anything else."""
    f = ref_fields(ref)
    if len(f) < 7:
        return None
    try:
        if int(f[0]) != 1 or int(f[1]) != 0:
            return None
    except ValueError:
        return None
    return (_hex(f[3]), _hex(f[6]), _hex(f[4]), _hex(f[5]))


def normalize_ref(ref):
    """Upper-case reference of ten fields with its trailing colon, without a name; used as a key."""
    f = ref_fields(ref.strip())
    if len(f) >= 10 and dvb_key(ref) is not None:
        return ":".join(p.upper() for p in f[:10]) + ":"
    return ref.strip().upper()


class Service:
    __slots__ = ("sid", "ns", "tsid", "onid", "stype", "number", "name", "provider", "flags")

    def __init__(self, sid, ns, tsid, onid, stype, number, name, provider, flags):
        self.sid, self.ns, self.tsid, self.onid = sid, ns, tsid, onid
        self.stype, self.number, self.name, self.provider, self.flags = stype, number, name, provider, flags

    @property
    def key(self):
        return (self.sid, self.ns, self.tsid, self.onid)

    @property
    def ref(self):
        return "1:0:%X:%X:%X:%X:%X:0:0:0:" % (self.stype, self.sid, self.tsid, self.onid, self.ns)

    @property
    def is_radio(self):
        return self.stype in (2, 10)


class BouquetEntry:
    __slots__ = ("ref", "name", "description")

    def __init__(self, ref, name, description):
        self.ref = ref
        self.name = name
        self.description = description

    @property
    def marker(self):
        return is_marker(self.ref)


class Bouquet:
    def __init__(self, ref, filename, name, entries, radio, missing=False):
        self.ref = ref
        self.filename = filename
        self.name = name
        self.entries = entries
        self.radio = radio
        self.missing = missing


def _read_lines(path):
    with open(path, "r", encoding="utf-8", errors="replace", newline=None) as f:
        return [line.rstrip("\r\n") for line in f]


class Settings:
    def __init__(self, folder):
        self.folder = folder
        self.services = {}  # key -> Service
        self.orbital = {}  # (ns, tsid, onid) -> orbital position in tenths of a degree
        self.tv_bouquets = []
        self.radio_bouquets = []
        self.blacklist = []
        self.whitelist = []
        self.reload()

    # -- loading ---------------------------------------------------------------------------

    def reload(self, lamedb=True, bouquets=True):
        if lamedb:
            self.services = {}
            self.orbital = {}
            path4 = os.path.join(self.folder, "lamedb")
            path5 = os.path.join(self.folder, "lamedb5")
            if os.path.isfile(path4):
                self._read_lamedb4(path4)
            elif os.path.isfile(path5):
                self._read_lamedb5(path5)
        if bouquets:
            self.tv_bouquets = self._read_bouquet_index("bouquets.tv", False)
            self.radio_bouquets = self._read_bouquet_index("bouquets.radio", True)
        self.blacklist = self._read_list("blacklist")
        self.whitelist = self._read_list("whitelist")

    def _read_list(self, name):
        path = os.path.join(self.folder, name)
        if not os.path.isfile(path):
            return []
        return [line.strip() for line in _read_lines(path) if line.strip()]

    def _read_lamedb4(self, path):
        lines = _read_lines(path)
        i = 0
        n = len(lines)
        section = None
        while i < n:
            line = lines[i]
            if line == "transponders":
                section = "t"
                i += 1
                continue
            if line == "services":
                section = "s"
                i += 1
                continue
            if line == "end":
                section = None
                i += 1
                continue
            if section == "t":
                if line == "/" or not line.strip():
                    i += 1
                    continue
                key = line.split(":")
                data = lines[i + 1].strip() if i + 1 < n else ""
                if len(key) >= 3:
                    tkey = (_hex(key[0]), _hex(key[1]), _hex(key[2]))
                    self.orbital[tkey] = self._orbital_of(tkey[0], data)
                i += 2
                continue
            if section == "s":
                if i + 2 >= n:
                    break
                self._add_service(line, lines[i + 1], lines[i + 2])
                i += 3
                continue
            i += 1

    def _read_lamedb5(self, path):
        for line in _read_lines(path):
            if line.startswith("t:"):
                head, _, data = line.partition(",")
                key = head[2:].split(":")
                if len(key) >= 3:
                    tkey = (_hex(key[0]), _hex(key[1]), _hex(key[2]))
                    self.orbital[tkey] = self._orbital_of(tkey[0], data.replace(":", " ", 1))
            elif line.startswith("s:"):
                m = re.match(r's:([^,]*),"((?:[^"\\]|\\.)*)"(.*)$', line)
                if not m:
                    continue
                key = m.group(1)
                name = m.group(2)
                rest = m.group(3).lstrip(",")
                self._add_service(key, name, rest)

    @staticmethod
    def _orbital_of(ns, data):
        data = data.strip()
        if data.startswith("s"):
            parts = data[1:].strip().split(":")
            if len(parts) >= 5:
                try:
                    return int(parts[4])
                except ValueError:
                    pass
        return (ns >> 16) & 0xFFFF if ns else 0

    def _add_service(self, key_line, name_line, data_line):
        key = key_line.strip().split(":")
        if len(key) < 6:
            return
        sid, ns, tsid, onid = _hex(key[0]), _hex(key[1]), _hex(key[2]), _hex(key[3])
        try:
            stype = int(key[4])
            number = int(key[5])
        except ValueError:
            return
        provider = ""
        flags = 0
        for part in data_line.split(","):
            if part.startswith("p:"):
                provider = part[2:]
            elif part.startswith("f:"):
                flags = _hex(part[2:])
        svc = Service(sid, ns, tsid, onid, stype, number, name_line, provider, flags)
        self.services[svc.key] = svc

    def _read_bouquet_index(self, name, radio):
        path = os.path.join(self.folder, name)
        result = []
        if not os.path.isfile(path):
            return result
        for line in _read_lines(path):
            if not line.strip():
                break
            if not line.startswith("#SERVICE"):
                continue
            ref = line[len("#SERVICE"):].lstrip(": ").rstrip()
            m = FROM_BOUQUET.search(ref)
            if not m:
                continue
            filename = m.group(1)
            bpath = os.path.join(self.folder, filename)
            if os.path.isfile(bpath):
                bname, entries = self._read_bouquet_file(bpath)
                result.append(Bouquet(ref, filename, bname, entries, radio))
            else:
                # enigma2 keeps a bouquet whose file is missing, empty and without a name
                result.append(Bouquet(ref, filename, "", [], radio, missing=True))
        return result

    def _read_bouquet_file(self, path):
        name = ""
        entries = []
        for line in _read_lines(path):
            if not line.strip():
                break
            if line.startswith("#NAME"):
                name = line[5:].strip()
            elif line.startswith("#SERVICE"):
                ref = line[len("#SERVICE"):].lstrip(": ").rstrip()
                entries.append(BouquetEntry(ref, self._entry_name(ref), None))
            elif line.startswith("#DESCRIPTION") and entries:
                desc = line[len("#DESCRIPTION"):].lstrip(": ").rstrip()
                entries[-1].description = desc
                entries[-1].name = desc
        return name, entries

    def _entry_name(self, ref):
        f = ref_fields(ref)
        if len(f) > 1 and f[1] == "134":
            return self._alternatives_name(ref)
        if len(f) > 10 and f[10] == "" and len(f) > 11:
            return ":".join(f[11:])  # renamed entry or marker: "...:0::Name"
        if len(f) > 11:
            return f[-1]  # IPTV: the name after the last colon
        svc = self.lookup(ref)
        return svc.name if svc else ""

    def _alternatives_name(self, ref):
        """An alternatives entry is named by the #NAME of the file it names."""
        m = FROM_BOUQUET.search(ref)
        path = os.path.join(self.folder, os.path.basename(m.group(1))) if m else ""
        if not path or not os.path.isfile(path):
            return ""
        for line in _read_lines(path):
            if line.startswith("#NAME"):
                return line[5:].strip()
        return ""

    # -- queries ---------------------------------------------------------------------------

    def lookup(self, ref):
        key = dvb_key(ref)
        if key is None:
            return None
        return self.services.get(key)

    def name_of(self, ref):
        for b in self.tv_bouquets + self.radio_bouquets:
            for e in b.entries:
                if e.ref == ref:
                    return e.name
        svc = self.lookup(ref)
        if svc:
            return svc.name
        return self._entry_name(ref) if len(ref_fields(ref)) > 11 else ""

    def provider_of(self, ref):
        svc = self.lookup(ref)
        return svc.provider if svc else ""

    def orbital_of(self, ref):
        svc = self.lookup(ref)
        if not svc:
            return 0
        return self.orbital.get((svc.ns, svc.tsid, svc.onid), (svc.ns >> 16) & 0xFFFF)

    def bouquets(self, radio=False):
        return self.radio_bouquets if radio else self.tv_bouquets

    def all_bouquets(self):
        return self.tv_bouquets + self.radio_bouquets

    def find_bouquet(self, ref):
        """The bouquet named by a reference such as '1:7:1:...:FROM BOUQUET "userbouquet.x.tv" ...'."""
        m = FROM_BOUQUET.search(ref or "")
        if not m:
            return None
        filename = m.group(1).lower()
        for b in self.all_bouquets():
            if b.filename.lower() == filename:
                return b
        return None

    def bouquet_services(self):
        """Every playable entry of every user bouquet, each reference once, in bouquet order."""
        seen = set()
        result = []
        for b in self.all_bouquets():
            for e in b.entries:
                if e.marker:
                    continue
                key = normalize_ref(e.ref)
                if key not in seen:
                    seen.add(key)
                    result.append(e)
        return result

    def is_playable(self, ref):
        if is_marker(ref) or is_bouquet_ref(ref):
            return False
        f = ref_fields(ref)
        if f and f[0] in ("4097", "5001", "5002"):
            return True
        return self.lookup(ref) is not None
