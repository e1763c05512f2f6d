"""Enigma1 web interface: HTML and JavaScript pages with the markers programs search for,
plus the few XML pages (/xml/boxinfo, /xml/serviceepg, /xml/timers) and /root file reads."""

import os
import time

from . import epg, screenshots, signal, teletext
from .httpd import BoxPages, Response, text, to_int, xml
from .rootfs import e1_bouquet_path
from .settings import dvb_key, is_marker
from .state import Timer
from .xmlout import HEAD, esc

CHARSETMETA = '<META http-equiv=Content-Type content="text/html; charset=UTF-8">\n'
NOT_FOUND_PAGE = "<html><head><title>404 Not Found</title></head><body>The file was not found.</body></html>"

ACTION_WORDS = {"zap": "ZAP", "dvr": "DVR", "ngrab": "NGRAB"}
AFTER_WORDS = {"134217728": "Standby", "67108864": "Shutdown"}
DAY_KEYS = (("mo", "Mo"), ("tu", "Tue"), ("we", "Wed"), ("th", "Thu"), ("fr", "Fr"), ("sa", "Sa"), ("su", "Su"))


def close_window(message="", ms=500):
    return Response("<html>\n" + CHARSETMETA + "<head><title>Close Window</title>"
                    '<script language="javascript">function init(){ window.setTimeout("window.close()", %d); }'
                    '</script></head><body onLoad="init()">%s</body></html>' % (ms, message))


def e1_ref(ref):
    """Enigma1 writes references with small hex letters."""
    return ref.lower()


def _orbital_text(pos):
    if pos > 1800:
        pos -= 3600
    return "(%d.%d%s)" % (abs(pos) // 10, abs(pos) % 10, "E" if pos >= 0 else "W")


def _js(textv):
    return textv.replace('"', "'").replace("\n", "-")


# --zap-names: names as an Enigma1 zap page may write them, a reference and the script's own
# separators inside the strings.
ZAP_BOUQUET = "Sport &amp; Co; Talk (Mix); Show"
ZAP_CHANNEL = "Das Erste &amp; HD; Eins"


def _zap_renamed(opts, radio, n, b, entries):
    """The first TV bouquet's name and its first channel's entry under --zap-names, --zap-channel
    and --zap-title."""
    channel, title = getattr(opts, "zap_channel", None), getattr(opts, "zap_title", None)
    names = getattr(opts, "zap_names", False)
    if radio or n != 0 or not (names or channel is not None or title is not None):
        return b.name, entries
    renamed = list(entries)
    if renamed:
        first = renamed[0]
        renamed[0] = _ZapEntry(first.ref, channel if channel is not None else ZAP_CHANNEL if names else first.name,
                               title)
    return ZAP_BOUQUET if names else b.name, renamed


class _ZapEntry:
    """A channel of the zap page under another name, its running event perhaps under another title."""
    __slots__ = ("ref", "name", "zap_title")

    def __init__(self, ref, name, zap_title):
        self.ref, self.name, self.zap_title = ref, name, zap_title


class E1Web(BoxPages):
    server_header = "dreambox"

    def __init__(self, box):
        self.box = box
        self.routes = {
            "/xml/boxinfo": self.boxinfo,
            "/data": self.data,
            "/cgi-bin/channelinfo": self.channelinfo,
            "/cgi-bin/admin": self.admin,
            "/cgi-bin/rc": self.rc,
            "/cgi-bin/audio": self.audio,
            "/setVolume": self.set_volume,
            "/cgi-bin/setVolume": self.set_volume,
            "/cgi-bin/xmessage": self.xmessage,
            "/cgi-bin/videocontrol": self.videocontrol,
            "/cgi-bin/status": self.status,
            "/cgi-bin/audioChannels": self.audio_channels,
            "/cgi-bin/setAudio": self.set_audio,
            "/satFinder": self.sat_finder,
            "/teletext": lambda args: teletext.page(self.box, args),
            "/cgi-bin/getServices": self.get_services,
            "/cgi-bin/videoChannels": self.video_channels,
            "/cgi-bin/reloadSettings": self.reload_settings,
            "/cgi-bin/reloadUserBouquets": self.reload_bouquets,
            "/cgi-bin/reloadRecordings": self.reload_recordings,
            "/xml/serviceepg": self.service_epg,
            "/body": self.body,
            "/getMultiEPG": self.multi_epg,
            "/xml/timers": self.timers,
            "/addTimerEvent": self.add_timer,
            "/changeTimerEvent": self.change_timer,
            "/deleteTimerEvent": self.delete_timer,
            "/wap": self.wap,
            "/cgi-bin/renameMovie": self.rename_movie,
            "/cgi-bin/deleteMovie": self.delete_movie,
            "/cgi-bin/zapTo": self.zap_to,
            "/video.m3u": self.video_m3u,
        }

    def handle(self, method, path, args, handler):
        if path == "/":
            return Response("<html><head><title>Enigma Web Control</title></head>"
                            "<body><h1>Enigma Web Control</h1></body></html>")
        for prefix in ("/rootX", "/root"):
            if path == prefix or path.startswith(prefix + "/"):
                return self.root_file(path[len(prefix):] or "/")
        route = self.routes.get(path)
        if route is None:
            return Response(NOT_FOUND_PAGE, 404)
        with self.state.lock:
            return route(args)

    def unauthorized(self):
        return Response("<html><head><title>401 Unauthorized</title></head><body><h1>401 Unauthorized</h1>"
                        "</body></html>", 401, headers={"WWW-Authenticate": 'Basic realm="dreambox"'})

    # -- box information -------------------------------------------------------------------

    def boxinfo(self, args):
        o = self.box.opts
        body = (HEAD + "<boxinfo>\n\t<image>\n\t\t<version>1220070714173000</version>\n"
                "\t\t<url>http://www.dream-multimedia-tv.de</url>\n\t\t<comment>fakebox</comment>\n"
                "\t\t<catalog>http://www.dream-multimedia-tv.de/catalog.xml</catalog>\n\t</image>\n"
                "\t<firmware>release 1.2.2, 14.07.2007</firmware>\n\t<fpfirmware> 1.06</fpfirmware>\n"
                "\t<webinterface>%s</webinterface>\n\t<model>%s</model>\n"
                "\t<manufacturer>Dream-Multimedia-TV</manufacturer>\n\t<processor>STBx25xx</processor>\n"
                "\t<usbstick>none</usbstick>\n\t<disk>WDC WD1600JB (master, 152 GB)</disk>\n</boxinfo>\n"
                % (esc(o.webif_version), esc(o.model)))
        return xml(body)

    # -- current service -------------------------------------------------------------------

    def data(self, args):
        st = self.state
        ref = st.current
        cur, nxt = st.now_next(ref, self.now)
        o = self.box.opts

        def clock(ev):
            return time.strftime("%H:%M", time.localtime(ev.start)) if ev else ""

        def minutes(ev):
            return "(%d)" % (ev.duration // 60) if ev else ""

        lines = [
            "<html>", "<head>", CHARSETMETA.rstrip("\n"), '<script language="javascript">',
            "var updateCycleTime = 10000;",
            'var serviceName = "%s";' % _js(st.current_name() if o.running_name is None else o.running_name),
            'var nowT = "%s";' % clock(cur),
            'var nowD = "%s";' % minutes(cur),
            'var nowSt = "%s";' % _js((cur.title if cur else "") if o.running_title is None else o.running_title),
            'var nextT = "%s";' % clock(nxt),
            'var nextD = "%s";' % minutes(nxt),
            'var nextSt = "%s";' % _js(nxt.title if nxt else ""),
            'var videoFormat = "16:9";',
            'var diskGB = "12.3 GB";',
            'var diskH = "5 h 30 min";',
            "var apid = 0x%04x;" % (0x65 + st.audio_active),
            "var vpid = 0x0064;",
            'var ip = "%s";' % self.box.address,
            "var lock = 0;",
            'var vlcparms = "http://%s:%d/0,0063,0064,%04x";' % (self.box.address, self.box.stream_port,
                                                                0x65 + st.audio_active),
            'var serviceReference = "%s";' % e1_ref(ref),
            "var volume = %d;" % (63 - st.e1_level),
            "var mute = %d;" % (1 if st.muted else 0),
            "var dolby = 0;",
            "var crypt = 0;",
            "var format = 1;",
            "var standby = %d;" % (1 if st.standby else 0),
            "var recording = %d;" % (1 if st.recording else 0),
            "var vlcRecording = 0;",
            "var agc = 90;",
            "var snr = 78;",
            "var ber = 0;",
            'var uptime = "1d 2h 3m";',
            "</script>", "</head>", '<body onLoad="parent.dataReceived()"></body>', "</html>",
        ]
        return Response("\n".join(lines) + "\n")

    def channelinfo(self, args):
        st = self.state
        cur, nxt = st.now_next(st.current, self.now)
        rows = ['<tr><td class="title">%s</td></tr>' % esc(st.current_name())]
        for ev in (cur, nxt):
            if ev is None:
                continue
            span = "%s - %s" % (time.strftime("%H:%M", time.localtime(ev.start)),
                                time.strftime("%H:%M", time.localtime(ev.end)))
            rows.append('<tr><td><span class="time">%s</span> <span class="event">%s</span></td></tr>'
                        % (span, esc(ev.title)))
            rows.append('<tr><td><span class="description">%s</span></td></tr>' % esc(ev.extended))
        return Response("<html>\n" + CHARSETMETA + "<head><title>Channel Info</title></head><body>\n<table>\n"
                        + "\n".join(rows) + "\n</table>\n</body></html>\n")

    def zap_to(self, args):
        ref = args.get("path", "")
        if ref and not is_marker(ref):
            self.state.zap(ref)
        return close_window("Please wait...", 3000)

    def video_m3u(self, args):
        a = 0x65 + self.state.audio_active
        return Response("http://%s:%d/0,0063,0064,%04x" % (self.box.address, self.box.stream_port, a), ctype="video/mpegfile")

    # -- power, keys, volume, messages, recording ------------------------------------------

    def admin(self, args):
        st = self.state
        cmd = args.get("command", "")
        result = "Unknown admin command. (valid commands are: shutdown, reboot, restart, standby, wakeup)"
        if cmd == "shutdown":
            st.standby, st.deep_standby = True, True
            result = "Shutdown initiated..."
        elif cmd == "reboot":
            st.reboots += 1
            st.standby = False
            result = "Reboot initiated..."
        elif cmd == "restart":
            st.gui_restarts += 1
            result = "Restart initiated..."
        elif cmd == "wakeup":
            result = "Enigma is waking up..." if st.standby else "Enigma doesn't sleep."
            st.standby = False
        elif cmd == "standby":
            result = "Enigma is already sleeping." if st.standby else "Standby initiated..."
            st.standby = True
        if cmd:
            st.power_commands.append(cmd)
        return Response("<html>" + CHARSETMETA + "<head><title>%s</title></head><body>%s</body></html>"
                        % (esc(cmd), result))

    def rc(self, args):
        for key in args:
            self.state.keys.append({"code": key, "type": ""})
            code = to_int(key, -1)
            if code == 116:
                self.state.standby = not self.state.standby
        return close_window("", 10)

    def audio(self, args):
        st = self.state
        return Response("volume: %d<br>\nmute: %d<br>\n" % (63 - st.e1_level, 1 if st.muted else 0))

    def set_volume(self, args):
        st = self.state
        if "mute" in args:
            st.muted = not st.muted
        if args.get("volume"):
            st.e1_level = max(0, min(63, to_int(args["volume"], st.e1_level)))
        return close_window("", 500)

    def xmessage(self, args):
        body = args.get("body")
        if body is None:
            return text("-error")
        self.state.messages.append({"text": body, "caption": args.get("caption", ""),
                                    "timeout": to_int(args.get("timeout"), -1)})
        return text("+ok")

    def videocontrol(self, args):
        cmd = args.get("command", "")
        if cmd == "record":
            self.state.recording = True
        elif cmd == "stop":
            self.state.recording = False
        return close_window("", 500)

    def status(self, args):
        st = self.state
        rows = [
            ("Current time:", time.strftime("%a %b %d %H:%M:%S %Y", time.localtime(self.now))),
            ("Webinterface version:", self.box.opts.webif_version),
            ("Enigma status:", "running"),
            ("Current service reference:", e1_ref(st.current)),
            ("Recording:", "ON" if st.recording else "OFF"),
            ("Mode:", "0"),
            ("Current service name:", st.current_name()),
            ("Standby:", "ON" if st.standby else "OFF"),
        ]
        body = "".join("<tr><td>%s</td><td>%s</td></tr>\n" % (k, esc(v)) for k, v in rows)
        return Response("<html>\n" + CHARSETMETA + "<head><title>Enigma Status</title></head>\n<body>\n"
                        "<h1>Enigma status</h1>\n<table>\n" + body + "</table>\n</body></html>\n")

    def audio_channels(self, args):
        opts = ""
        for desc, tid, pid in self.state.audio_tracks():
            label = desc[desc.find("(") + 1:desc.rfind(")")] if "(" in desc else desc
            sel = "selected " if tid == self.state.audio_active else ""
            opts += '<option %svalue="0x%04x">%s</option>' % (sel, pid, esc(label))
        if not opts:
            opts = "<option>none</option>"
        return Response("<html>\n" + CHARSETMETA + "<head><title>Audio</title></head><body>\n"
                        '<form name="audioselector"><select name="language" size="5">' + opts
                        + "</select></form>\n</body></html>\n")

    def set_audio(self, args):
        lang = args.get("language", "")
        try:
            pid = int(lang, 16)
        except ValueError:
            pid = -1
        for desc, tid, p in self.state.audio_tracks():
            if p == pid:
                self.state.audio_active = tid
        return close_window("", 500)

    def video_channels(self, args):
        st = self.state
        key = dvb_key(st.current)
        n = self.box.opts.subservices
        if not key or n <= 0:
            opts = "<option>none</option>"
        else:
            sid, ns, tsid, onid = key
            opts = '<option selected value="%s">%s</option>' % (e1_ref(st.current), esc(st.current_name()))
            for i in range(1, n + 1):
                ref = "1:0:7:%x:%x:%x:%x:0:0:0:" % (sid + i, tsid, onid, ns)
                opts += '<option value="%s">%s Feed %d</option>' % (ref, esc(st.current_name()), i)
        return Response("<html>\n" + CHARSETMETA + "<head><title>Video</title></head><body>\n"
                        '<select name="channel" size="5">' + opts + "</select>\n</body></html>\n")

    def sat_finder(self, args):
        bar = '<td width="15" height="8"><img src="led_on.gif" border="0" width="15" height="8"></td>'
        if signal.lost(self.box):
            return Response("", 500)
        snr, agc, ber, _ = signal.reading(self.box)
        rows = [("SNR:", "%d%%" % snr, snr // 10), ("AGC:", "%d%%" % agc, agc // 10), ("BER:", str(ber), ber)]
        body = "".join('<tr><td>%s</td><td align="right">%s</td>%s</tr>\n' % (k, v, bar * n) for k, v, n in rows)
        return Response("<html>\n" + CHARSETMETA + "<head><title>Satfinder</title></head><body>\n<table>\n"
                        + body + "</table>\n</body></html>\n")

    # -- services and bouquets -------------------------------------------------------------

    def _channel_line(self, entry):
        return "%s;%s;%s;%d\n" % (e1_ref(entry.ref), entry.name, self.settings.provider_of(entry.ref),
                                  self.settings.orbital_of(entry.ref))

    def get_services(self, args):
        ref = args.get("ref", "")
        fields = ref.split(":")
        out = []
        if ref.startswith("4097:7:0:") and len(fields) > 3 and fields[3] in ("6", "4"):
            radio = fields[3] == "4"
            for n, b in enumerate(self.settings.bouquets(radio)):
                ident, path = e1_bouquet_path(n, radio)
                out.append("4097:7:0:%s:0:0:0:0:0:0:%s;%s\n" % (ident, path, b.name))
                out += [self._channel_line(e) for e in b.entries if not e.marker]
        elif ref.startswith("4097:7:0:1:"):
            for m in self.state.list_movies():
                fields = (m["sref"] or "1:0:1:0:0:0:0:0:0:0:").split(":")[:10]
                base = e1_ref(":".join(fields)) + ":"
                out.append("%s%s;%s\n" % (base, m["filename"], m["title"]))
        else:
            b = self._bouquet_by_e1_ref(ref)
            if b is not None:
                out += [self._channel_line(e) for e in b.entries if not e.marker]
        return text("".join(out))

    def _bouquet_by_e1_ref(self, ref):
        ref = ref.replace("%2f", "/").replace("%2e", ".").lower()
        for radio in (False, True):
            for n, b in enumerate(self.settings.bouquets(radio)):
                ident, path = e1_bouquet_path(n, radio)
                if ref == ("4097:7:0:%s:0:0:0:0:0:0:%s" % (ident, path)).lower():
                    return b
        return None

    def reload_settings(self, args):
        self.settings.reload(lamedb=True, bouquets=False)
        self.state.reloads.append("settings")
        return text("+ok")

    def reload_bouquets(self, args):
        self.settings.reload(lamedb=False, bouquets=True)
        self.state.reloads.append("bouquets")
        return text("+ok")

    def reload_recordings(self, args):
        self.state.reloads.append("recordings")
        return text("+ok")

    # -- EPG -------------------------------------------------------------------------------

    def service_epg(self, args):
        ref = args.get("ref", "")
        now = self.now
        name = self.settings.name_of(ref)
        lines = [HEAD.rstrip("\n"), '<?xml-stylesheet type="text/xsl" href="/xml/serviceepg.xsl"?>', "<service_epg>",
                 "\t<service>", "\t\t<reference>%s</reference>" % esc(e1_ref(ref)),
                 "\t\t<name>%s</name>" % esc(name), "\t</service>"]
        for ev in epg.events_between(ref, now, now + 86400):
            lt = time.localtime(ev.start)
            lines += ['\t<event id="%d">' % ev.id, "\t\t<date>%s</date>" % time.strftime("%d.%m.%Y", lt),
                      "\t\t<time>%s</time>" % time.strftime("%H:%M", lt),
                      "\t\t<duration>%d</duration>" % ev.duration,
                      "\t\t<description>%s</description>" % esc(ev.title),
                      "\t\t<genre>%s</genre>" % esc(ev.genre), "\t\t<genrecategory>%02x</genrecategory>" % ev.genre_id,
                      "\t\t<start>%d</start>" % ev.start, "\t\t<details>%s</details>" % esc(ev.extended),
                      "\t</event>"]
        lines.append("</service_epg>")
        return xml("\n".join(lines) + "\n")

    def _zap_name(self, entry, t):
        name = entry.name
        ev = epg.event_at(entry.ref, t)
        if ev is not None:
            title = getattr(entry, "zap_title", None)
            name = "%s - %s (%d) %s" % (name, time.strftime("%H:%M", time.localtime(ev.start)),
                                        ev.duration // 60, ev.title if title is None else title)
        if self.settings.lookup(entry.ref) is not None:
            name = _orbital_text(self.settings.orbital_of(entry.ref)) + " " + name
        return _js(name)

    def body(self, args):
        mode = args.get("mode", "")
        if screenshots.write_e1_shot(self.box.rootfs.root, mode):
            return Response("<html><head><title>Screenshot</title></head><body>%s</body></html>" % esc(mode))
        if mode != "zap":
            return Response("<html><body>%s is not available yet</body></html>" % esc(args.get("mode", "")))
        radio = args.get("zapmode") == "1"
        now = self.now
        names, refs, channels, channel_refs = [], [], "", ""
        for n, b in enumerate(self.settings.bouquets(radio)):
            ident, path = e1_bouquet_path(n, radio)
            entries = [e for e in b.entries if not e.marker]
            bname, entries = _zap_renamed(self.box.opts, radio, n, b, entries)
            names.append('"%s"' % _js(bname))
            bref = "4097:7:0:%s:0:0:0:0:0:0:%s" % (ident, path)
            refs.append('"%s"' % bref.replace("/", "%2f").replace(".", "%2e"))
            cn = ", ".join('"%s"' % self._zap_name(e, now) for e in entries) or '"none"'
            cr = ", ".join('"%s"' % e1_ref(e.ref) for e in entries) or '"none"'
            channels += "channels[%d] = new Array(%s);\n" % (n, cn)
            channel_refs += "channelRefs[%d] = new Array(%s);\n" % (n, cr)
        zapdata = ("var channels = new Array();\nvar channelRefs = new Array();\n"
                   "var bouquets = new Array(\n\t\t%s\n\t\t);\n"
                   "var bouquetRefs = new Array(\n\t\t%s\n\t\t);\n"
                   "var currentBouquet = 0;\nvar currentChannel = -1;\nvar autoBouquetChange = 0;\n"
                   "var zapMode = %d;\nvar zapSubMode = %s;\n\t\t\t\nfunction init()\n{\t\n\t%s\n\t%s\n\n"
                   "\tloadBouquets(currentBouquet);\n\tloadChannels(currentBouquet, currentChannel);\n}\n"
                   % (", ".join(names), ", ".join(refs), 1 if radio else 0, args.get("zapsubmode", "4"),
                      channels, channel_refs))
        return Response("<html>\n" + CHARSETMETA + "<head><title>ZAP</title>\n<script>\n" + zapdata
                        + "</script>\n</head>\n<body onLoad=\"init()\"></body></html>\n")

    def multi_epg(self, args):
        b = self._bouquet_by_e1_ref(args.get("ref", ""))
        now = self.now
        rows = ""
        if b is not None:
            for e in b.entries:
                if e.marker:
                    continue
                cells = "".join("<td>%s %s</td>" % (time.strftime("%H:%M", time.localtime(ev.start)), esc(ev.title))
                                for ev in epg.events_between(e.ref, now, now + 4 * 3600))
                rows += "<tr><td>%s</td>%s</tr>\n" % (esc(e.name), cells)
        return Response("<html>\n" + CHARSETMETA + "<head><title>MultiEPG</title></head><body>\n<table>\n"
                        + rows + "</table>\n</body></html>\n")

    # -- timers ----------------------------------------------------------------------------

    def timers(self, args):
        now = self.now
        parts = [HEAD.rstrip("\n"), "<timers>"]
        for t in self.state.sorted_timers():
            status = "FINISHED" if t.state(now) == 3 else "ACTIVE"
            lt = time.localtime(t.begin)
            parts += ["\t<timer>", "\t\t<type>%s</type>" % t.e1_type, "\t\t<days>%s</days>" % t.e1_days,
                      "\t\t<action>%s</action>" % t.e1_action, "\t\t<postaction>%s</postaction>" % t.e1_postaction,
                      "\t\t<status>%s</status>" % status, "\t\t<typedata>%d</typedata>" % t.e1_typedata,
                      "\t\t<service>", "\t\t\t<reference>%s</reference>" % esc(e1_ref(t.sref)),
                      "\t\t\t<name>%s</name>" % esc(self.settings.name_of(t.sref)), "\t\t</service>",
                      "\t\t<event>", "\t\t\t<date>%s</date>" % time.strftime("%d.%m.%Y", lt),
                      "\t\t\t<time>%s</time>" % time.strftime("%H:%M", lt), "\t\t\t<start>%d</start>" % t.begin,
                      "\t\t\t<duration>%d</duration>" % (t.end - t.begin),
                      "\t\t\t<description>%s</description>" % esc(t.name), "\t\t</event>",
                      "\t\t<extrapath>%s</extrapath>" % esc(t.dirname), "\t</timer>"]
        parts.append("</timers>")
        return xml("\n".join(parts) + "\n")

    def _timer_from_args(self, args, repeating):
        def moment(p):
            return int(time.mktime((to_int(args.get(p + "year")), to_int(args.get(p + "month")), to_int(args.get(p + "day")),
                                    to_int(args.get(p + "hour")), to_int(args.get(p + "min")), 0, 0, 0, -1)))

        action = ACTION_WORDS.get(args.get("action", "dvr").lower(), "DVR")
        days = " ".join(word for key, word in DAY_KEYS if args.get(key) == "on") if repeating else ""
        typedata = {"DVR": 0x18, "ZAP": 0x04, "NGRAB": 0x208}[action] | (0x100 if repeating else 0)
        return Timer(args.get("ref", ""), args.get("descr", ""), moment("s"), moment("e"),
                     e1_type="REPEATING" if repeating else "SINGLE", e1_action=action,
                     e1_postaction=AFTER_WORDS.get(args.get("after_event", ""), ""), e1_days=days,
                     e1_typedata=typedata, justplay=1 if action == "ZAP" else 0, dirname="/hdd/movie/")

    def _overlaps(self, t, ignore=None):
        now = self.now
        return [o for o in self.state.timers if o is not ignore and o.e1_action != "ZAP" and t.e1_action != "ZAP"
                and o.state(now) != 3 and o.begin < t.end and t.begin < o.end]

    def _info(self, message):
        return Response("<html>\n" + CHARSETMETA + "<head><title>Info</title></head><body>%s</body></html>" % message)

    def add_timer(self, args):
        repeating = args.get("timer") == "repeating" or args.get("type") == "repeating"
        t = self._timer_from_args(args, repeating)
        if not t.sref or t.end <= t.begin:
            return self._info("Timer event could not be added because the start or end time is invalid.")
        if self._overlaps(t):
            return self._info("Timer event could not be added because time of the event overlaps with an "
                              "already existing event.")
        self.state.add_timer(t)
        return self._info("Timer event was created successfully.")

    def change_timer(self, args):
        repeating = args.get("type") == "repeating"
        old_start = to_int(args.get("old_stime"), -1)
        old = None
        for t in self.state.timers:
            if t.begin == old_start and str(t.e1_typedata) == args.get("old_type", ""):
                old = t
        if old is None:
            return self._info("Timer event could not be found.")
        new = self._timer_from_args(args, repeating)
        if self._overlaps(new, ignore=old):
            return self._info("Timer event could not be changed because time of the event overlaps with an "
                              "already existing event.")
        self.state.timers.remove(old)
        self.state.add_timer(new)
        return self._info("Timer event was changed successfully.")

    def delete_timer(self, args):
        start = to_int(args.get("start"), -1)
        ref = e1_ref(args.get("ref", ""))
        for t in list(self.state.timers):
            if t.begin == start and e1_ref(t.sref) == ref:
                self.state.timers.remove(t)
                return self._info("Timer event deleted successfully.")
        return self._info("Timer event could not be found.")

    def wap(self, args):
        if args.get("mode") == "cleanupTimerList":
            self.state.cleanup_timers()
            return Response('<?xml version="1.0"?>\n<!DOCTYPE wml PUBLIC "-//WAPFORUM//DTD WML 1.1//EN" '
                            '"http://www.wapforum.org/DTD/wml_1.1.xml">\n<wml><card title="Info"><p>'
                            "Timer list cleaned up.</p></card></wml>\n", ctype="text/vnd.wap.wml")
        return Response("<wml><card><p>Enigma</p></card></wml>\n", ctype="text/vnd.wap.wml")

    # -- recordings and files --------------------------------------------------------------

    @staticmethod
    def _movie_path(ref):
        i = ref.find("/")
        return ref[i:] if i >= 0 else ""

    def delete_movie(self, args):
        path = self._movie_path(args.get("ref", ""))
        if path:
            self.state.delete_movie(path)
        return close_window("Please wait...", 2000)

    def rename_movie(self, args):
        path = self._movie_path(args.get("ref", ""))
        desc = args.get("desc", "")
        if path and desc and "/" not in desc:
            try:
                real = self.box.rootfs.real(path)
            except Exception:
                real = None
            if real and os.path.isfile(real):
                target = os.path.join(os.path.dirname(real), desc + ".ts")
                os.rename(real, target)
                old_base, new_base = real[:-3], target[:-3]
                for suffix in (".ts.meta", ".ts.ap", ".ts.sc", ".ts.cuts", ".eit"):
                    if os.path.exists(old_base + suffix):
                        os.rename(old_base + suffix, new_base + suffix)
        return close_window("Please wait...", 100)

    def root_file(self, vpath):
        try:
            real = self.box.rootfs.real(vpath)
        except Exception:
            real = None
        if not real or not os.path.isfile(real):
            return Response(NOT_FOUND_PAGE, 404)
        ctype = "video/mpegfile" if real.endswith(".ts") else "application/octet-stream"
        return Response(file=real, ctype=ctype)
