"""Enigma2 web interface: the /web/... XML answers (OpenWebif or the older WebInterface),
/file?file= reads, the OpenWebif /api/message call and the root page."""

import json
import os
import time

from . import epg, screenshots, signal
from .httpd import BoxPages, Response, text, to_int, xml
from .names import as_name
from .settings import dvb_key, normalize_ref
from .state import Timer
from .xmlout import block, doc, el, simple

NOT_FOUND_PAGE = ("<html>\n  <head><title>404 - No Such Resource</title></head>\n  <body>\n"
                  "    <h1>No Such Resource</h1>\n    <p>No such child resource.</p>\n  </body>\n</html>\n")


def _missing(name):
    return xml(simple(False, "Missing mandatory parameter '%s'" % name))


class E2Web(BoxPages):
    def __init__(self, box):
        self.box = box
        self.openwebif = box.opts.generation == "e2-openwebif"
        self.server_header = "TwistedWeb/22.4.0" if self.openwebif else "TwistedWeb/8.2.0"
        self.routes = {
            "/web/about": self.about,
            "/web/deviceinfo": self.deviceinfo,
            "/web/getservices": self.getservices,
            "/web/getcurrent": self.getcurrent,
            "/web/zap": self.zap,
            "/web/stream.m3u": self.stream_m3u,
            "/web/powerstate": self.powerstate,
            "/web/remotecontrol": self.remotecontrol,
            "/web/vol": self.vol,
            "/web/message": self.message,
            "/web/messageanswer": self.messageanswer,
            "/web/signal": self.signal,
            "/web/getaudiotracks": self.getaudiotracks,
            "/web/selectaudiotrack": self.selectaudiotrack,
            "/web/subservices": self.subservices,
            "/web/timerlist": self.timerlist,
            "/web/timeradd": self.timeradd,
            "/web/timerchange": self.timerchange,
            "/web/timerdelete": self.timerdelete,
            "/web/timercleanup": self.timercleanup,
            "/web/recordnow": self.recordnow,
            "/web/movielist": self.movielist,
            "/web/moviedelete": self.moviedelete,
            "/web/getlocations": self.getlocations,
            "/web/getcurrlocation": self.getcurrlocation,
            "/web/addlocation": self.addlocation,
            "/web/removelocation": self.removelocation,
            "/web/serviceplayable": self.serviceplayable,
            "/web/servicelistplayable": self.servicelistplayable,
            "/web/currenttime": self.currenttime,
            "/web/servicelistreload": self.servicelistreload,
            "/web/epgservice": self.epgservice,
            "/web/epgbouquet": self.epgbouquet,
            "/web/epgnow": self.epgnow,
            "/web/epgnext": self.epgnext,
            "/web/epgnownext": self.epgnownext,
            "/web/epgsearch": self.epgsearch,
            "/web/epgsimilar": self.epgsimilar,
            "/web/mediaplayerplay": self.mediaplayerplay,
            "/web/pluginlistread": self.pluginlistread,
            "/grab": self.grab,
            "/file": self.file,
        }
        if self.openwebif:
            self.routes["/api/message"] = self.api_message

    # -- dispatch --------------------------------------------------------------------------

    def handle(self, method, path, args, handler):
        if path in ("/", "/index.html", ""):
            return self.root_page()
        route = self.routes.get(path.rstrip("/") if path != "/" else path)
        if route is None:
            return Response(NOT_FOUND_PAGE, 404)
        with self.state.lock:
            return route(args)

    def unauthorized(self):
        if self.openwebif:
            body = ("<html><head><title>401 - Unauthorized</title></head><body>"
                    "<h1>Unauthorized</h1><p>You are not authorized to access this resource.</p>"
                    "</body></html>")
        else:
            body = "<html><head><title>Access Denied</title></head><body><h1>Access Denied</h1></body></html>"
        realm = "OpenWebif" if self.openwebif else "Dreambox"
        return Response(body, 401, headers={"WWW-Authenticate": 'Basic realm="%s"' % realm})

    def root_page(self):
        if self.openwebif:
            body = ("<!DOCTYPE html>\n<html><head><title>Open Webif</title></head>\n<body>"
                    "<div id=\"header\">Open Webif - %s</div></body></html>\n" % self.box.opts.model)
        else:
            body = ("<html><head><title>Enigma2 WebControl</title></head>\n<body>"
                    "<h1>Dreambox WebControl</h1></body></html>\n")
        return Response(body)

    # -- receiver information --------------------------------------------------------------

    def _versions(self, depth):
        o = self.box.opts
        out = el("e2oeversion", "OE-Alliance 5.3", depth)
        out += el("e2enigmaversion", "2024-01-15", depth)
        out += el("e2distroversion", "openpli", depth)
        out += el("e2imageversion", "8.3", depth)
        out += el("e2driverdate", "20230508", depth)
        out += el("e2webifversion", o.webif_version, depth)
        out += el("e2fpversion", "2.3", depth)
        return out

    def _service_fields(self, depth, about=False):
        ref = self.state.current
        key = dvb_key(ref) or (0, 0, 0, 0)
        sid, ns, tsid, onid = key
        out = ""
        if about:
            out += el("e2servicename", self.state.current_name(), depth)
            out += el("e2servicenamespace", "%X" % ns, depth)
            out += el("e2serviceaspect", "16:9", depth)
            out += el("e2serviceprovider", self.settings.provider_of(ref), depth)
        out += el("e2videowidth", 720, depth)
        out += el("e2videoheight", 576, depth)
        out += el("e2servicevideosize", "720x576", depth)
        if not about:
            out += el("e2iswidescreen", 1, depth)
        out += el("e2apid", 101 + self.state.audio_active, depth)
        out += el("e2vpid", 100, depth)
        out += el("e2pcrpid", 100, depth)
        out += el("e2pmtpid", 99, depth)
        out += el("e2txtpid", "N/A", depth)
        out += el("e2tsid", tsid, depth)
        out += el("e2onid", onid, depth)
        out += el("e2sid", sid, depth)
        return out

    def about(self, args):
        o = self.box.opts
        inner = self._versions(2)
        inner += el("e2model", o.model, 2)
        inner += el("e2lanmac", "00:09:34:0A:BC:DE", 2)
        inner += el("e2landhcp", True, 2)
        ip, mask, gateway = self.box.lan()
        inner += el("e2lanip", ip, 2)
        inner += el("e2lanmask", mask, 2)
        inner += el("e2langw", gateway, 2)
        inner += block("e2hddinfo", el("model", "WDC WD10EZEX-00BN5A0", 3) + el("capacity", "931.5 GB", 3)
                       + el("free", "512.3 GB", 3), 2)
        nims = ""
        for i in range(o.tuners):
            nims += block("e2nim", el("name", "Tuner %s" % chr(65 + i), 4) + el("type", "DVB-S2", 4), 3)
        inner += block("e2tunerinfo", nims, 2)
        inner += self._service_fields(2, about=True)
        return xml(doc("e2abouts", block("e2about", inner, 1)))

    def deviceinfo(self, args):
        o = self.box.opts
        inner = self._versions(1)
        inner += el("e2devicename", o.model, 1)
        fe = ""
        for i in range(o.tuners):
            fe += block("e2frontend", el("e2name", "Tuner %s" % chr(65 + i), 3)
                        + el("e2model", "BCM4506 (internal) (DVB-S2)", 3), 2)
        inner += block("e2frontends", fe, 1)
        ip, mask, gateway = self.box.lan()
        iface = (el("e2name", "eth0", 3) + el("e2mac", "00:09:34:0A:BC:DE", 3) + el("e2dhcp", True, 3)
                 + el("e2ip", ip, 3) + el("e2gateway", gateway, 3) + el("e2netmask", mask, 3))
        inner += block("e2network", block("e2interface", iface, 2), 1)
        hdd = el("e2model", "WDC WD10EZEX-00BN5A0", 3) + el("e2capacity", "931.5 GB", 3) + el("e2free", "512.3 GB", 3)
        inner += block("e2hdds", block("e2hdd", hdd, 2), 1)
        return xml(doc("e2deviceinfo", inner))

    def currenttime(self, args):
        t = time.localtime(self.now)
        return xml(doc("e2currenttime", "\t%2d:%02d:%02d\n" % (t.tm_hour, t.tm_min, t.tm_sec)))

    def signal(self, args):
        if signal.lost(self.box):
            return text("", 500)
        snr, agc, ber, snrdb = signal.reading(self.box)
        inner = (el("e2snrdb", snrdb) + el("e2snr", "%d %%" % snr) + el("e2ber", ber) + el("e2acg", "%d %%" % agc))
        return xml(doc("e2frontendstatus", inner))

    # -- services and bouquets -------------------------------------------------------------

    def _servicelist(self, pairs):
        inner = "".join(block("e2service", el("e2servicereference", r, 2) + el("e2servicename", n, 2))
                        for r, n in pairs)
        return xml(doc("e2servicelist", inner))

    def getservices(self, args):
        sref = args.get("sRef", "")
        upper = sref.upper()
        if not sref or '"BOUQUETS.TV"' in upper:
            return self._servicelist((b.ref, b.name) for b in self.settings.tv_bouquets)
        if '"BOUQUETS.RADIO"' in upper:
            return self._servicelist((b.ref, b.name) for b in self.settings.radio_bouquets)
        bouquet = self.settings.find_bouquet(sref)
        if bouquet is None:
            return self._servicelist([])
        return self._servicelist((e.ref, e.name) for e in bouquet.entries)

    def _bouquet_entries(self, bref, markers=False):
        bouquet = self.settings.find_bouquet(bref)
        if bouquet is None:
            return []
        return [e for e in bouquet.entries if markers or not e.marker]

    def serviceplayable(self, args):
        sref = args.get("sRef")
        if sref is None:
            return _missing("sRef")
        inner = block("e2serviceplayable", el("e2servicereference", sref, 2)
                      + el("e2isplayable", self.settings.is_playable(sref), 2))
        return xml(doc("e2serviceplayablelist", inner))

    def servicelistplayable(self, args):
        sref = args.get("sRef")
        if sref is None:
            return _missing("sRef")
        inner = "".join(block("e2serviceplayable", el("e2servicereference", e.ref, 2)
                              + el("e2isplayable", self.settings.is_playable(e.ref), 2))
                        for e in self._bouquet_entries(sref, markers=True))
        return xml(doc("e2serviceplayablelist", inner))

    def subservices(self, args):
        cur = self.state.current
        pairs = [(cur, self.state.current_name())]
        key = dvb_key(cur)
        if key and self.box.opts.subservices > 0:
            sid, ns, tsid, onid = key
            for i in range(1, self.box.opts.subservices + 1):
                pairs.append(("1:0:1:%X:%X:%X:%X:0:0:0:" % (sid + i, tsid, onid, ns),
                              "%s Feed %d" % (self.state.current_name(), i)))
        return self._servicelist(pairs)

    def servicelistreload(self, args):
        mode = args.get("mode")
        if mode is None:
            return _missing("mode")
        texts = {0: "reloaded both", 1: "reloaded lamedb", 2: "reloaded bouquets",
                 3: "reloaded transponders", 4: "reloaded parentalcontrol white-/blacklist"}
        m = to_int(mode, -1)
        if m not in texts:
            return xml(simple(False, "invalid mode"))
        if m in (0, 1, 3):
            self.settings.reload(lamedb=True, bouquets=(m == 0))
        elif m == 2:
            self.settings.reload(lamedb=False, bouquets=True)
        else:
            self.settings.reload(lamedb=False, bouquets=False)
        self.state.reloads.append(m)
        return xml(simple(True, texts[m]))

    # -- current service, zap, stream ------------------------------------------------------

    def _na_fields(self):
        return ("None" if not self.openwebif else "0")

    def getcurrent(self, args):
        st = self.state
        ref = st.current
        name = st.current_name()
        provider = self.settings.provider_of(ref)
        inner = block("e2service", el("e2servicereference", ref, 2) + el("e2servicename", name, 2)
                      + el("e2providername", provider, 2) + self._service_fields(2), 1)
        now = self.now
        cur, nxt = st.now_next(ref, now)
        events = ""
        for ev in (cur, nxt):
            f = el("e2eventservicereference", ref, 3) + el("e2eventservicename", name, 3)
            f += el("e2eventprovidername", provider, 3)
            if ev is None:
                na = self._na_fields()
                f += (el("e2eventid", na, 3) + el("e2eventname", "N/A", 3) + el("e2eventtitle", "N/A", 3)
                      + el("e2eventdescription", "", 3) + el("e2eventstart", na, 3) + el("e2eventduration", na, 3)
                      + el("e2eventremaining", na, 3) + el("e2eventcurrenttime", now, 3)
                      + el("e2eventdescriptionextended", "", 3) + el("e2eventgenre", "", 3))
            else:
                remaining = ev.end - now if ev is cur else ev.duration
                f += (el("e2eventid", ev.id, 3) + el("e2eventname", ev.title, 3) + el("e2eventtitle", ev.title, 3)
                      + el("e2eventdescription", ev.description, 3) + el("e2eventstart", ev.start, 3)
                      + el("e2eventduration", ev.duration, 3) + el("e2eventremaining", remaining, 3)
                      + el("e2eventcurrenttime", now, 3) + el("e2eventdescriptionextended", ev.extended, 3)
                      + el("e2eventgenre", ev.genre, 3, ' id="%d"' % ev.genre_id))
            events += block("e2event", f, 2)
        inner += block("e2eventlist", events, 1)
        return xml(doc("e2currentserviceinformation", inner))

    def zap(self, args):
        sref = args.get("sRef")
        if not sref:
            return _missing("sRef")
        name = self.settings.name_of(sref) or sref
        if self.state.is_blocked(sref):
            return xml(simple(False, "Service '%s' is blocked by parental Control" % name))
        self.state.zap(sref)
        return xml(simple(True, "Active service is now '%s'" % name))

    def stream_m3u(self, args):
        ref = args.get("ref") or args.get("sRef") or self.state.current
        name = args.get("name") or self.settings.name_of(ref)
        body = "#EXTM3U\n#EXTVLCOPT:http-reconnect=true\n#EXTINF:-1,%s\nhttp://%s:%d/%s\n" % (
            name, self.box.address, self.box.stream_port, ref)
        return Response(body, ctype="audio/x-mpegurl",
                        headers={"Content-Disposition": 'attachment; filename="stream.m3u"'})

    # -- power, keys, volume, messages -----------------------------------------------------

    def powerstate(self, args):
        st = self.state
        if "newstate" in args:
            before = st.power(to_int(args["newstate"], -1))
        else:
            before = st.standby
        return xml(doc("e2powerstate", el("e2instandby", ("true" if before else "false") + "\t")))

    def remotecontrol(self, args):
        cmd = args.get("command")
        if cmd is None:
            return xml(doc("e2remotecontrol", el("e2result", False) + el("e2resulttext", "no command given")))
        kind = args.get("type", "")
        st = self.state
        st.keys.append({"code": cmd, "type": kind})
        code = to_int(cmd, -1)
        if code == 116:
            st.standby = not st.standby
        elif code == 113:
            st.muted = not st.muted
        elif code == 115:
            st.set_volume(st.volume + 5)
        elif code == 114:
            st.set_volume(st.volume - 5)
        return xml(doc("e2remotecontrol", el("e2result", True)
                       + el("e2resulttext", "RC command '%s' has been issued" % cmd)))

    def _volume(self, result, textv):
        st = self.state
        return xml(doc("e2volume", el("e2result", result) + el("e2resulttext", textv)
                       + el("e2current", st.volume) + el("e2ismuted", st.muted)))

    def vol(self, args):
        st = self.state
        value = args.get("set", "state")
        if value == "state" or value == "":
            return self._volume(True, "State")
        if value == "up":
            st.set_volume(st.volume + 5)
            return self._volume(True, "Volume changed")
        if value == "down":
            st.set_volume(st.volume - 5)
            return self._volume(True, "Volume changed")
        if value == "mute":
            st.muted = not st.muted
            return self._volume(True, "Mute toggled")
        if value.startswith("set"):
            n = value[3:]
            if n.isdigit():
                st.set_volume(int(n))
                return self._volume(True, "Volume set to %i" % st.volume)
            return self._volume(False, "Wrong parameter format 'set=%s'. Use set=set15 " % value)
        return self._volume(False, "Unknown Volume command %s" % value)

    def _store_message(self, args):
        textv = args.get("text")
        if textv is None:
            return None
        self.state.messages.append({"text": textv, "type": to_int(args.get("type"), 1),
                                    "timeout": to_int(args.get("timeout"), -1)})
        self.state.answer_polls = 0  # the viewer answers each message anew
        return textv

    def message(self, args):
        if self._store_message(args) is None:
            return xml(simple(False, "No text given"))
        return xml(simple(True, "Message sent successfully!"))

    def api_message(self, args):
        if self._store_message(args) is None:
            return Response(json.dumps({"result": False, "message": "No text given"}), ctype="application/json")
        return Response(json.dumps({"result": True, "message": "Message sent successfully!"}),
                        ctype="application/json")

    def messageanswer(self, args):
        st = self.state
        st.answer_polls += 1
        answer = st.message_answer if st.answer_polls > st.opts.message_answer_after else "none"
        if answer == "yes":
            return xml(simple(True, "Answer is YES!"))
        if answer == "no":
            return xml(simple(True, "Answer is NO!"))
        return xml(simple(False, "No answer in time"))

    def grab(self, args):
        return Response(screenshots.grab(args, self.openwebif), ctype="image/png")

    def getaudiotracks(self, args):
        inner = ""
        for desc, tid, pid in self.state.audio_tracks():
            inner += block("e2audiotrack", el("e2audiotrackdescription", desc, 2) + el("e2audiotrackid", tid, 2)
                           + el("e2audiotrackpid", pid, 2)
                           + el("e2audiotrackactive", tid == self.state.audio_active, 2))
        return xml(doc("e2audiotracklist", inner))

    def selectaudiotrack(self, args):
        tid = to_int(args.get("id"), -1)
        ids = [t[1] for t in self.state.audio_tracks()]
        if tid not in ids:
            return xml(simple(False, "Error"))
        self.state.audio_active = tid
        return xml(simple(True, "Success"))

    def mediaplayerplay(self, args):
        f = args.get("file")
        if not f:
            return _missing("file")
        self.state.played_files.append(f)
        return xml(simple(True, "Playback of '%s' started" % f))

    def pluginlistread(self, args):
        self.state.plugin_list_reads += 1
        return xml(simple(True, "List of Plugins has been read"))

    # -- EPG -------------------------------------------------------------------------------

    def _event_xml(self, ref, name, ev, now):
        if ev is None:
            na = self._na_fields()
            # The older WebInterface writes the missing title as Python's None.
            title = "N/A" if self.openwebif else "None"
            inner = (el("e2eventid", na, 2) + el("e2eventstart", na, 2) + el("e2eventduration", na, 2)
                     + el("e2eventcurrenttime", now, 2) + el("e2eventtitle", title, 2)
                     + el("e2eventdescription", "", 2) + el("e2eventdescriptionextended", "", 2)
                     + el("e2eventservicereference", ref, 2) + el("e2eventservicename", name, 2))
            return block("e2event", inner)
        inner = (el("e2eventid", ev.id, 2) + el("e2eventstart", ev.start, 2) + el("e2eventduration", ev.duration, 2)
                 + el("e2eventcurrenttime", now, 2) + el("e2eventtitle", ev.title, 2)
                 + el("e2eventdescription", ev.description, 2)
                 + el("e2eventdescriptionextended", ev.extended, 2)
                 + el("e2eventservicereference", ref, 2) + el("e2eventservicename", name, 2)
                 + el("e2eventgenre", ev.genre, 2, ' id="%d"' % ev.genre_id))
        return block("e2event", inner)

    def _eventlist(self, items):
        now = self.now
        return xml(doc("e2eventlist", "".join(self._event_xml(r, n, ev, now) for r, n, ev in items)))

    def epgservice(self, args):
        ref = args.get("sRef")
        if not ref:
            return _missing("sRef")
        begin = to_int(args.get("time"), 0) or self.now
        minutes = to_int(args.get("endTime"), 0)
        end = begin + (minutes * 60 if minutes > 0 else 86400)
        name = self.settings.name_of(ref)
        events = epg.events_between(ref, begin, end)
        if not events:
            return self._eventlist([(ref, name, None)])
        return self._eventlist((ref, name, ev) for ev in events)

    def epgbouquet(self, args):
        bref = args.get("bRef")
        if not bref:
            return _missing("bRef")
        t = to_int(args.get("time"), 0) or self.now
        return self._eventlist((e.ref, e.name, epg.event_at(e.ref, t))
                               for e in self._bouquet_entries(bref, markers=True))

    def epgnow(self, args):
        bref = args.get("bRef")
        if not bref:
            return _missing("bRef")
        now = self.now
        return self._eventlist((e.ref, e.name, epg.event_at(e.ref, now))
                               for e in self._bouquet_entries(bref, markers=True))

    def epgnext(self, args):
        bref = args.get("bRef")
        if not bref:
            return _missing("bRef")
        items = []
        for e in self._bouquet_entries(bref, markers=True):
            cur = epg.event_at(e.ref, self.now)
            items.append((e.ref, e.name, epg.event_at(e.ref, cur.end) if cur else None))
        return self._eventlist(items)

    def epgnownext(self, args):
        bref = args.get("bRef")
        if not bref:
            return _missing("bRef")
        items = []
        for e in self._bouquet_entries(bref, markers=True):
            cur, nxt = self.state.now_next(e.ref, self.now)
            items.append((e.ref, e.name, cur))
            items.append((e.ref, e.name, nxt))
        return self._eventlist(items)

    def epgsearch(self, args):
        needle = (args.get("search") or "").lower()
        if not needle:
            return _missing("search")
        now = self.now
        items = []
        for e in self.settings.bouquet_services():
            for ev in epg.events_between(e.ref, now, now + 86400):
                if needle in ev.title.lower():
                    items.append((e.ref, e.name, ev))
        items.sort(key=lambda i: (i[2].start, i[0]))
        return self._eventlist(items[:500])

    def epgsimilar(self, args):
        ref = args.get("sRef")
        eid = args.get("eventid")
        if not ref:
            return _missing("sRef")
        if eid is None:
            return _missing("eventid")
        now = self.now
        base = epg.event_by_id(ref, to_int(eid, -1), now)
        items = []
        if base is not None:
            for e in self.settings.bouquet_services():
                for ev in epg.events_between(e.ref, now, now + 2 * 86400):
                    if ev.title == base.title and not (normalize_ref(e.ref) == normalize_ref(ref)
                                                       and ev.id == base.id):
                        items.append((e.ref, e.name, ev))
        items.sort(key=lambda i: (i[2].start, i[0]))
        return self._eventlist(items[:100])

    # -- timers ----------------------------------------------------------------------------

    def timerlist(self, args):
        now = self.now
        inner = ""
        for t in self.state.sorted_timers():
            state = t.state(now)
            filename = ""
            if state >= 2 and not t.justplay:
                filename = "%s%s - %s - %s.ts" % (t.dirname or self.state.movie_dir,
                                                  time.strftime("%Y%m%d %H%M", time.localtime(t.begin)),
                                                  self.settings.name_of(t.sref), t.name)
            logs = "[" + ", ".join("(%d, %d, %r)" % e for e in t.logentries) + "]"
            f = (el("e2servicereference", t.sref, 2) + el("e2servicename", self.settings.name_of(t.sref), 2)
                 + el("e2eit", t.eit or "None", 2) + el("e2name", t.name, 2)
                 + el("e2description", t.description, 2) + el("e2descriptionextended", t.descext, 2)
                 + el("e2disabled", t.disabled, 2) + el("e2timebegin", t.begin, 2) + el("e2timeend", t.end, 2)
                 + el("e2duration", t.end - t.begin, 2) + el("e2startprepare", t.begin - 20, 2)
                 + el("e2justplay", t.justplay, 2) + el("e2afterevent", t.afterevent, 2)
                 + el("e2location", t.dirname, 2) + el("e2tags", t.tags, 2) + el("e2logentries", logs, 2)
                 + el("e2filename", filename, 2) + el("e2backoff", 0, 2)
                 + el("e2nextactivation", t.begin - 20 if state == 0 else "", 2)
                 + el("e2firsttryprepare", True, 2) + el("e2state", state, 2) + el("e2repeated", t.repeated, 2)
                 + el("e2dontsave", 0, 2) + el("e2cancled", t.cancelled, 2)
                 + el("e2toggledisabled", 0 if t.disabled else 1, 2)
                 + el("e2toggledisabledimg", "on" if t.disabled else "off", 2) + el("e2alwayszap", 0, 2))
            inner += block("e2timer", f)
        return xml(doc("e2timerlist", inner))

    def _timer_fields(self, args):
        return dict(description=args.get("description", ""), disabled=to_int(args.get("disabled"), 0),
                    justplay=to_int(args.get("justplay"), 0), afterevent=to_int(args.get("afterevent"), 3),
                    dirname=args.get("dirname", ""), tags=args.get("tags", ""),
                    repeated=to_int(args.get("repeated"), 0), eit=to_int(args.get("eit"), 0))

    def _conflicts(self, sref, begin, end, justplay, ignore=None):
        if justplay:
            return []
        now = self.now
        overlapping = [t for t in self.state.timers
                       if t is not ignore and not t.justplay and not t.disabled and t.state(now) != 3
                       and t.begin < end and begin < t.end]
        if len(overlapping) >= self.box.opts.tuners:
            return overlapping
        return []

    def timeradd(self, args):
        for key in ("sRef", "begin", "end"):
            if not args.get(key):
                return _missing(key)
        sref, begin, end = args["sRef"], to_int(args["begin"]), to_int(args["end"])
        name = args.get("name", "")
        fields = self._timer_fields(args)
        clash = self._conflicts(sref, begin, end, fields["justplay"])
        if clash:
            return xml(simple(False, "Conflicting Timer(s) detected! / %s" % " / ".join(t.name for t in clash)))
        self.state.add_timer(Timer(sref, name, begin, end, **fields))
        return xml(simple(True, "Timer '%s' added" % name))

    def timerchange(self, args):
        for key in ("sRef", "begin", "end", "channelOld", "beginOld", "endOld"):
            if not args.get(key):
                return _missing(key)
        name = args.get("name", "")
        old = self.state.find_timer(args["channelOld"], to_int(args["beginOld"]), to_int(args["endOld"]))
        if old is None:
            return xml(simple(False, "Could not find timer '%s' with given start and end time!" % name))
        fields = self._timer_fields(args)
        begin, end = to_int(args["begin"]), to_int(args["end"])
        clash = self._conflicts(args["sRef"], begin, end, fields["justplay"], ignore=old)
        if clash:
            return xml(simple(False, "Conflicting Timer(s) detected! / %s" % " / ".join(t.name for t in clash)))
        old.sref, old.name, old.begin, old.end = args["sRef"], name, begin, end
        for k, v in fields.items():
            setattr(old, k, v)
        old.logentries.append((self.now, 15, "record time changed, start prepare is now: %s"
                               % time.ctime(begin - 20)))
        self.state.save_timers()
        return xml(simple(True, "Timer '%s' changed" % name))

    def timerdelete(self, args):
        for key in ("sRef", "begin", "end"):
            if not args.get(key):
                return _missing(key)
        t = self.state.find_timer(args["sRef"], to_int(args["begin"]), to_int(args["end"]))
        if t is None:
            return xml(simple(False, "No matching Timer found"))
        self.state.timers.remove(t)
        self.state.save_timers()
        return xml(simple(True, "The timer '%s' has been deleted successfully" % t.name))

    def timercleanup(self, args):
        self.state.cleanup_timers()
        return xml(simple(True, "List of Timers has been cleaned"))

    def recordnow(self, args):
        mode = args.get("recordnow", "infinite")
        now = self.now
        ref = self.state.current
        cur = epg.event_at(ref, now)
        if mode == "current" and cur is not None:
            t = Timer(ref, cur.title, now, cur.end, description=cur.description, afterevent=0)
            textv = "Instant record for current Event started"
        else:
            t = Timer(ref, "instant record", now, now + 86400, afterevent=0)
            textv = "Instant record for infinite time started"
        self.state.add_timer(t)
        return xml(simple(True, textv))

    # -- recordings and locations ----------------------------------------------------------

    def movielist(self, args):
        folder = args.get("dirname") or self.state.movie_dir
        inner = ""
        for m in self.state.list_movies(folder):
            f = (el("e2servicereference", m["ref"], 2) + el("e2title", m["title"], 2)
                 + el("e2description", m["description"], 2) + el("e2descriptionextended", m["descext"], 2)
                 + el("e2servicename", m["servicename"], 2) + el("e2time", m["time"], 2)
                 + el("e2length", m["length"], 2) + el("e2tags", m["tags"], 2)
                 + el("e2filename", m["filename"], 2) + el("e2filesize", m["filesize"], 2))
            inner += block("e2movie", f)
        return xml(doc("e2movielist", inner))

    def moviedelete(self, args):
        sref = args.get("sRef")
        if not sref:
            return _missing("sRef")
        path = sref.split(":", 10)[-1] if sref.count(":") >= 10 else sref
        if self.state.delete_movie(path):
            return xml(simple(True, "The movie '%s' has been deleted successfully" % path))
        return xml(simple(False, "Could not delete Movie '%s'" % path))

    def getlocations(self, args):
        return xml(doc("e2locations", "".join(el("e2location", loc) for loc in self.state.locations)))

    def getcurrlocation(self, args):
        return xml('<?xml version="1.0" encoding="UTF-8"?>\n<e2location>%s</e2location>\n'
                   % self.state.current_location)

    def addlocation(self, args):
        d = as_name(args.get("dirname"))
        if not d:
            return _missing("dirname")
        d = d if d.endswith("/") else d + "/"
        if d in self.state.locations:
            return xml(simple(False, "Location '%s' is already existing" % d))
        try:
            exists = os.path.isdir(self.box.rootfs.real(d))
        except Exception:
            exists = False
        if not exists:
            return xml(simple(False, "Location '%s' does not exist" % d))
        self.state.locations.append(d)
        return xml(simple(True, "Location '%s' added successfully" % d))

    def removelocation(self, args):
        d = as_name(args.get("dirname"))
        if not d:
            return _missing("dirname")
        d = d if d.endswith("/") else d + "/"
        if d not in self.state.locations:
            return xml(simple(False, "Location '%s' does not exist" % d))
        self.state.locations.remove(d)
        return xml(simple(True, "Location '%s' removed successfully" % d))

    # -- files -----------------------------------------------------------------------------

    def file(self, args):
        name = args.get("file")
        if not name:
            return text("Missing file parameter", 400)
        try:
            real = self.box.rootfs.real(name)
        except Exception:
            real = None
        if not real or not os.path.isfile(real):
            return text("File '%s' not found" % name, 404)
        ctype = "video/MP2T" if real.endswith(".ts") else "application/octet-stream"
        return Response(file=real, ctype=ctype)
