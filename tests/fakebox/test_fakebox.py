"""Tests of the receiver emulator: each protocol answers, logins fail and succeed, state
changes show in later answers. Run from this folder: /usr/bin/python3 -m unittest"""

import base64
import ftplib
import http.client
import io
import json
import os
import urllib.error
import urllib.request
import re
import select
import tempfile
import shutil
import signal
import socket
import struct
import ssl
import subprocess
import sys
import time
import unittest
from urllib.parse import quote

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from emulator import epg, media  # noqa: E402
from emulator.rootfs import PathError, RootFS  # noqa: E402

# Seconds a step may take before a test gives up: far above what any run needs, also on a
# loaded machine; only a step that must time out has a bound of its own.
WAIT = 60
NOW = 1734462000  # Tue 17 Dec 2024, 19:00 UTC
FAV = '1:7:1:0:0:0:0:0:0:0:FROM BOUQUET "userbouquet.favourites.tv" ORDER BY bouquet'
ARD = "1:0:19:283D:3FB:1:C00000:0:0:0:"
ZDF = "1:0:19:2B66:3F3:1:C00000:0:0:0:"


def listening_addresses(pid, port):
    """The addresses at which process pid listens on TCP port (IPv4)."""
    inodes = set()
    for fd in os.listdir("/proc/%d/fd" % pid):
        try:
            target = os.readlink("/proc/%d/fd/%s" % (pid, fd))
        except OSError:
            continue
        if target.startswith("socket:["):
            inodes.add(target[8:-1])
    found = set()
    with open("/proc/%d/net/tcp" % pid) as table:
        for line in table.readlines()[1:]:
            fields = line.split()
            address, port_hex = fields[1].split(":")
            if fields[3] == "0A" and int(port_hex, 16) == port and fields[9] in inodes:
                found.add(socket.inet_ntoa(struct.pack("<I", int(address, 16))))
    return found


class Emulator:
    def __init__(self, *args):
        self.proc = subprocess.Popen(["/usr/bin/python3", os.path.join(HERE, "fakebox.py"), "--now", str(NOW)]
                                     + list(args), stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        ready, _, _ = select.select([self.proc.stdout], [], [], 60)
        if not ready:
            self.proc.kill()
            raise RuntimeError("emulator did not start")
        self.info = json.loads(self.proc.stdout.readline())

    def stop(self):
        if not self.proc.stdin.closed:
            self.proc.stdin.close()
        if self.proc.poll() is None:
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.proc.stdout.close()

    def log(self):
        # The emulator may be writing its next entry: only the lines it has ended are read.
        with open(self.info["log"], encoding="utf-8") as f:
            return [json.loads(line) for line in f if line.endswith("\n") and line.strip()]

    def get(self, path, user="root", password="dreambox", port=None, https=False, headers=None, timeout=WAIT):
        """(status, headers, body bytes) of a GET sent with the path exactly as given."""
        port = port or self.info["https" if https else "http"]
        host = self.info["address"]
        if https:
            ctx = ssl._create_unverified_context()
            conn = http.client.HTTPSConnection(host, port, timeout=timeout, context=ctx)
        else:
            conn = http.client.HTTPConnection(host, port, timeout=timeout)
        hdrs = dict(headers or {})
        if user is not None:
            token = base64.b64encode(("%s:%s" % (user, password)).encode()).decode()
            hdrs["Authorization"] = "Basic " + token
        try:
            conn.putrequest("GET", path, skip_accept_encoding=True)
            for k, v in hdrs.items():
                conn.putheader(k, v)
            conn.endheaders()
            resp = conn.getresponse()
            body = resp.read()
            return resp.status, dict(resp.getheaders()), body
        finally:
            conn.close()

    def text(self, path, **kw):
        status, _, body = self.get(path, **kw)
        return body.decode("utf-8")


def tags(text, tag):
    return re.findall(r"<%s(?: [^>]*)?>(.*?)</%s>" % (tag, tag), text, re.S)


def q(value):
    return quote(value, safe=":/")


def png_size(data):
    """(width, height) of a PNG, None when the bytes are no PNG."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", data[16:24])


class EmulatorTestCase(unittest.TestCase):
    """One emulator, started with ARGS, for all the tests of a class."""

    ARGS = ()

    @classmethod
    def setUpClass(cls):
        cls.box = Emulator(*cls.ARGS)

    @classmethod
    def tearDownClass(cls):
        cls.box.stop()


class E2OpenWebifTest(EmulatorTestCase):
    ARGS = ("--generation", "e2-openwebif", "--model", "vusolo2", "--password", "s3cret")

    def get(self, path):
        return self.box.text(path, password="s3cret")

    def test_about_has_the_real_shape(self):
        status, headers, body = self.box.get("/web/about", password="s3cret")
        self.assertEqual(status, 200)
        self.assertTrue(headers["Content-Type"].startswith("text/xml"))
        text = body.decode()
        self.assertTrue(text.startswith("<?xml"))
        self.assertEqual(tags(text, "e2model"), ["vusolo2"])
        self.assertEqual(tags(text, "e2webifversion"), ["OWIF 1.5.2"])
        tuner = tags(text, "e2tunerinfo")[0]
        self.assertEqual(tags(tuner, "name"), ["Tuner A", "Tuner B"])
        self.assertEqual(tags(tuner, "type"), ["DVB-S2", "DVB-S2"])
        self.assertEqual(tags(tags(text, "e2hddinfo")[0], "free"), ["512.3 GB"])
        self.assertIn("Open Webif", self.get("/"))

    def test_login_is_checked_and_logged_without_password(self):
        status, headers, body = self.box.get("/web/about", password="wrong")
        self.assertEqual(status, 401)
        self.assertIn(b"Unauthorized", body)
        self.assertNotIn(b"<?xml", body)
        status, _, body = self.box.get("/web/about", user=None)
        self.assertEqual(status, 401)
        # an Enigma2 receiver has no Enigma1 page; the probe must not look like XML or a refused login
        status, _, body = self.box.get("/xml/boxinfo", password="s3cret")
        self.assertEqual(status, 404)
        self.assertNotIn(b"<?xml", body)
        self.assertNotIn(b"Unauthorized", body)
        with open(self.box.info["log"], encoding="utf-8") as f:
            raw = f.read()
        self.assertNotIn("s3cret", raw)
        self.assertNotIn("wrong", raw)
        rejected = [e for e in self.box.log() if e.get("auth") == "rejected"]
        self.assertTrue(any(e.get("user") == "root" and e["status"] == 401 for e in rejected))

    def test_bouquets_and_their_services(self):
        text = self.get("/web/getservices?sRef=1:7:2:0:0:0:0:0:0:0:(type%20==%201)FROM%20BOUQUET%20"
                        "%22bouquets.tv%22%20ORDER%20BY%20bouquet")
        refs = tags(text, "e2servicereference")
        self.assertEqual(len(refs), 6)
        self.assertEqual(refs[0], FAV.replace('"', "&quot;"))
        self.assertEqual(tags(text, "e2servicename")[0], "[DE] HDplus / Sky.de HD / FTA")
        text = self.get("/web/getservices?sRef=" + q(FAV))
        refs = tags(text, "e2servicereference")
        names = tags(text, "e2servicename")
        self.assertEqual(refs[0], ARD)
        self.assertEqual(names[0], "Das Erste HD")
        self.assertIn("1:64:1:0:0:0:0:0:0:0::--- SERIE ---", refs)  # markers are listed like services
        self.assertEqual(names[refs.index("1:64:1:0:0:0:0:0:0:0::--- SERIE ---")], "--- SERIE ---")
        radio = self.get("/web/getservices?sRef=" + q('1:7:2:0:0:0:0:0:0:0:(type == 2)FROM BOUQUET '
                                                       '"bouquets.radio" ORDER BY bouquet'))
        self.assertEqual(len(tags(radio, "e2service")), 3)

    def test_zap_changes_current_service_and_stream_playlist(self):
        text = self.get("/web/zap?sRef=" + q(ZDF))
        self.assertEqual(tags(text, "e2state"), ["True"])
        self.assertEqual(tags(text, "e2statetext"), ["Active service is now 'ZDF HD'"])
        cur = self.get("/web/getcurrent")
        self.assertEqual(tags(cur, "e2servicereference")[0], ZDF)
        self.assertEqual(tags(cur, "e2servicename")[0], "ZDF HD")
        now_ev = epg.event_at(ZDF, NOW)
        self.assertEqual(tags(cur, "e2eventstart"), [str(now_ev.start), str(now_ev.end)])
        self.assertEqual(tags(cur, "e2eventremaining")[0], str(now_ev.end - NOW))
        m3u = self.get("/web/stream.m3u?ref=" + ZDF + "&name=")
        self.assertEqual(m3u, "#EXTM3U\n#EXTVLCOPT:http-reconnect=true\n#EXTINF:-1,ZDF HD\n"
                         "http://127.0.0.1:%d/%s\n" % (self.box.info["stream"], ZDF))
        self.get("/web/zap?sRef=" + q(ARD))
        self.assertEqual(tags(self.get("/web/getcurrent"), "e2servicereference")[0], ARD)

    def test_missing_parameter(self):
        self.assertEqual(self.get("/web/zap"), '<?xml version="1.0" encoding="UTF-8"?>\n<e2simplexmlresult>\n'
                         "\t<e2state>False</e2state>\n\t<e2statetext>Missing mandatory parameter 'sRef'"
                         "</e2statetext>\n</e2simplexmlresult>\n")

    def test_power_keys_volume(self):
        self.assertEqual(tags(self.get("/web/powerstate"), "e2instandby"), ["false\t"])
        self.assertEqual(tags(self.get("/web/powerstate?newstate=0"), "e2instandby"), ["false\t"])
        self.assertEqual(tags(self.get("/web/powerstate"), "e2instandby"), ["true\t"])
        self.get("/web/powerstate?newstate=4")
        self.assertEqual(tags(self.get("/web/powerstate"), "e2instandby"), ["false\t"])
        rc = self.get("/web/remotecontrol?command=352&type=long")
        self.assertEqual(tags(rc, "e2resulttext"), ["RC command '352' has been issued"])
        self.assertEqual(tags(self.get("/web/vol?set=set35"), "e2current"), ["35"])
        mute = self.get("/web/vol?set=mute")
        self.assertEqual(tags(mute, "e2ismuted"), ["True"])
        self.assertEqual(tags(self.get("/web/vol?set=state"), "e2current"), ["35"])
        self.get("/web/vol?set=mute")
        keys = [e["path"] for e in self.box.log() if e["path"].startswith("/web/remotecontrol")]
        self.assertIn("/web/remotecontrol?command=352&type=long", keys)

    def test_messages(self):
        text = self.get("/web/message?text=Hello%20World&type=1&timeout=10")
        self.assertEqual(tags(text, "e2statetext"), ["Message sent successfully!"])
        status, headers, body = self.box.get("/api/message?text=Hi&type=2&timeout=5", password="s3cret")
        self.assertEqual(json.loads(body), {"result": True, "message": "Message sent successfully!"})
        self.assertEqual(tags(self.get("/web/messageanswer"), "e2statetext"), ["No answer in time"])

    def test_grab_modes_answer_pictures(self):
        for mode in ("all", "video", "osd"):
            status, headers, body = self.box.get("/grab?mode=" + mode, password="s3cret")
            self.assertEqual((status, png_size(body)), (200, (1280, 720)), mode)

    def test_timers_follow_the_story(self):
        begin, end = NOW + 3600, NOW + 7200
        add = self.get("/web/timeradd?sRef=%s&begin=%d&end=%d&name=Tom%%20%%26%%20Jerry&description=&disabled=0"
                       "&justplay=0&afterevent=3&dirname=/media/hdd/movie/&tags=Serie%%2bKids&repeated=0&eit="
                       % (q(ARD), begin, end))
        self.assertEqual(tags(add, "e2statetext"), ["Timer 'Tom &amp; Jerry' added"])
        listing = self.get("/web/timerlist")
        self.assertEqual(tags(listing, "e2name"), ["Tom &amp; Jerry"])
        self.assertEqual(tags(listing, "e2timebegin"), [str(begin)])
        self.assertEqual(tags(listing, "e2duration"), ["3600"])
        self.assertEqual(tags(listing, "e2state"), ["0"])
        self.assertEqual(tags(listing, "e2tags"), ["Serie+Kids"])
        self.assertTrue(tags(listing, "e2logentries")[0].startswith("[(%d, 15, " % NOW))
        change = self.get("/web/timerchange?sRef=%s&begin=%d&end=%d&name=Later&description=&disabled=1"
                          "&justplay=0&afterevent=0&dirname=&tags=&repeated=0&channelOld=%s&beginOld=%d"
                          "&endOld=%d&deleteOldOnSave=1&eit=" % (q(ZDF), begin + 60, end + 60, q(ARD), begin, end))
        self.assertEqual(tags(change, "e2statetext"), ["Timer 'Later' changed"])
        listing = self.get("/web/timerlist")
        self.assertEqual(tags(listing, "e2servicereference"), [ZDF])
        self.assertEqual(tags(listing, "e2disabled"), ["1"])
        missing = self.get("/web/timerdelete?sRef=%s&begin=%d&end=%d" % (q(ZDF), begin, end))
        self.assertEqual(tags(missing, "e2statetext"), ["No matching Timer found"])
        gone = self.get("/web/timerdelete?sRef=%s&begin=%d&end=%d" % (q(ZDF), begin + 60, end + 60))
        self.assertEqual(tags(gone, "e2statetext"), ["The timer 'Later' has been deleted successfully"])
        self.assertEqual(tags(self.get("/web/timerlist"), "e2timer"), [])
        # a finished timer goes with the clean-up
        self.get("/web/timeradd?sRef=%s&begin=%d&end=%d&name=Old" % (q(ARD), NOW - 7200, NOW - 3600))
        self.assertEqual(tags(self.get("/web/timerlist"), "e2state"), ["3"])
        self.assertEqual(tags(self.get("/web/timercleanup?cleanup=true"), "e2statetext"),
                         ["List of Timers has been cleaned"])
        self.assertEqual(tags(self.get("/web/timerlist"), "e2timer"), [])
        with open(os.path.join(self.box.info["root"], "etc/enigma2/timers.xml")) as f:
            self.assertNotIn("<timer ", f.read())

    def test_timer_conflict_is_refused(self):
        begin, end = NOW + 20 * 3600, NOW + 21 * 3600
        for name in ("A", "B"):
            self.get("/web/timeradd?sRef=%s&begin=%d&end=%d&name=%s" % (q(ARD), begin, end, name))
        third = self.get("/web/timeradd?sRef=%s&begin=%d&end=%d&name=C" % (q(ZDF), begin, end))
        self.assertEqual(tags(third, "e2state"), ["False"])
        self.assertIn("Conflicting Timer(s) detected!", third)
        for name in ("A", "B"):
            self.get("/web/timerdelete?sRef=%s&begin=%d&end=%d" % (q(ARD), begin, end))

    def test_epg_is_deterministic(self):
        text = self.get("/web/epgservice?sRef=" + ARD)
        expected = epg.events_between(ARD, NOW, NOW + 86400)
        self.assertEqual(tags(text, "e2eventid"), [str(e.id) for e in expected])
        self.assertEqual(tags(text, "e2eventstart")[0], str(expected[0].start))
        self.assertLessEqual(expected[0].start, NOW)
        self.assertIn("\u008a", tags(text, "e2eventdescriptionextended")[0])
        nownext = self.get("/web/epgnownext?bRef=" + q(FAV))
        refs = tags(nownext, "e2eventservicereference")
        self.assertEqual(refs[0], ARD)
        self.assertEqual(refs[1], ARD)  # now and next of each service, in pairs
        bouquet = self.get("/web/getservices?sRef=" + q(FAV))
        self.assertEqual(len(refs), 2 * len(tags(bouquet, "e2service")))
        playable = self.get("/web/servicelistplayable?sRef=" + q(FAV))
        self.assertEqual(len(tags(playable, "e2isplayable")), len(tags(bouquet, "e2service")))
        self.assertIn("False", tags(playable, "e2isplayable"))  # the markers
        epgnow = self.get("/web/epgnow?bRef=" + q(FAV))
        titles = tags(epgnow, "e2eventtitle")
        self.assertEqual(titles[0], epg.event_at(ARD, NOW).title.replace("&", "&amp;"))
        at = NOW + 6 * 3600
        later = self.get("/web/epgbouquet?bRef=%s&time=%d" % (q(FAV), at))
        self.assertEqual(tags(later, "e2eventid")[0], str(epg.event_at(ARD, at).id))
        search = self.get("/web/epgsearch?search=tatort&sRef=")
        self.assertTrue(tags(search, "e2eventtitle"))
        self.assertTrue(all(t == "Tatort" for t in tags(search, "e2eventtitle")))
        ev = epg.event_at(ARD, NOW)
        similar = self.get("/web/epgsimilar?sRef=%s&eventid=%d" % (ARD, ev.id))
        self.assertTrue(all(t == tags(epgnow, "e2eventtitle")[0] for t in tags(similar, "e2eventtitle")))

    def test_service_without_epg_gives_na_event(self):
        ref = next(r for r in ("1:0:1:%X:3FB:1:C00000:0:0:0:" % sid for sid in range(1, 400))
                   if not epg.has_epg(r))
        text = self.get("/web/epgservice?sRef=" + ref)
        self.assertEqual(tags(text, "e2eventtitle"), ["N/A"])
        self.assertEqual(tags(text, "e2eventid"), ["0"])

    def test_recordings_locations_and_files(self):
        movies = self.get("/web/movielist")
        files = tags(movies, "e2filename")
        self.assertEqual(len(files), 2)
        self.assertTrue(all(f.startswith("/media/hdd/movie/") and f.endswith(".ts") for f in files))
        self.assertEqual(tags(movies, "e2length"), ["0:02", "?:??"])
        sub = self.get("/web/movielist?dirname=/media/hdd/movie/Serien/")
        self.assertEqual(len(tags(sub, "e2movie")), 1)
        status, headers, body = self.box.get("/file?file=" + q(files[0]), password="s3cret")
        self.assertEqual(status, 200)
        self.assertEqual(body[0], 0x47)
        status, headers, part = self.box.get("/file?file=" + q(files[0]), password="s3cret",
                                             headers={"Range": "bytes=188-375"})
        self.assertEqual(status, 206)
        self.assertEqual(part, body[188:376])
        self.assertEqual(headers["Content-Range"], "bytes 188-375/%d" % len(body))
        status, _, passwd = self.box.get("/file?file=/etc/passwd", password="s3cret")
        self.assertTrue(passwd.startswith(b"root:x:"))
        status, _, _ = self.box.get("/file?file=/../../../../etc/hostname", password="s3cret")
        self.assertEqual(status, 200)  # stays inside the root: the receiver's own /etc/hostname
        locs = self.get("/web/getlocations")
        self.assertEqual(tags(locs, "e2location"), ["/media/hdd/movie/", "/media/usb/movie/"])
        self.assertEqual(tags(self.get("/web/getcurrlocation"), "e2location"), ["/media/hdd/movie/"])
        add = self.get("/web/addlocation?dirname=/media/hdd/movie/Serien/")
        self.assertEqual(tags(add, "e2state"), ["True"])
        self.assertEqual(tags(self.get("/web/addlocation?dirname=/nowhere/"), "e2state"), ["False"])
        self.assertEqual(len(tags(self.get("/web/getlocations"), "e2location")), 3)
        self.get("/web/removelocation?dirname=/media/hdd/movie/Serien/")
        self.assertEqual(len(tags(self.get("/web/getlocations"), "e2location")), 2)

    def test_files_and_locations_named_in_bytes_that_are_not_utf8(self):
        # A recording and a folder an older PC tool named in Latin-1: asked for by their bytes.
        movie = os.path.join(os.fsencode(self.box.info["root"]), b"media", b"hdd", b"movie")
        os.makedirs(os.path.join(movie, b"M\xfcll"), exist_ok=True)
        with open(os.path.join(movie, b"caf\xe9.ts"), "wb") as f:
            f.write(b"\x47latin-1")
        # The other tests of the class list these recordings.
        self.addCleanup(os.rmdir, os.path.join(movie, b"M\xfcll"))
        self.addCleanup(os.remove, os.path.join(movie, b"caf\xe9.ts"))
        status, _, body = self.box.get("/file?file=/media/hdd/movie/caf%E9.ts", password="s3cret")
        self.assertEqual((status, body), (200, b"\x47latin-1"))
        # The UTF-8 spelling of the letter is another name.
        status, _, _ = self.box.get("/file?file=/media/hdd/movie/caf%C3%A9.ts", password="s3cret")
        self.assertEqual(status, 404)
        status, _, body = self.box.get("/web/addlocation?dirname=/media/hdd/movie/M%FCll", password="s3cret")
        self.assertEqual(status, 200)
        self.assertIn(b"Location '/media/hdd/movie/M\xfcll/' added successfully", body)
        status, _, body = self.box.get("/web/removelocation?dirname=/media/hdd/movie/M%FCll/", password="s3cret")
        self.assertIn(b"removed successfully", body)

    def test_movie_delete_removes_companions(self):
        sub = self.get("/web/movielist?dirname=/media/hdd/movie/Serien/")
        original = os.path.join(self.box.info["root"], tags(sub, "e2filename")[0].lstrip("/"))
        os.makedirs(os.path.join(self.box.info["root"], "media/hdd/movie/Trash"))
        real = os.path.join(self.box.info["root"], "media/hdd/movie/Trash/copy.ts")
        for suffix in ("", ".meta"):
            shutil.copyfile(original + suffix, real + suffix)
        shutil.copyfile(original[:-3] + ".eit", real[:-3] + ".eit")
        sub = self.get("/web/movielist?dirname=/media/hdd/movie/Trash/")
        ref = tags(sub, "e2servicereference")[0]
        self.assertEqual(ref, "1:0:0:0:0:0:0:0:0:0:/media/hdd/movie/Trash/copy.ts")
        self.assertTrue(os.path.exists(real + ".meta"))
        res = self.get("/web/moviedelete?sRef=" + q(ref))
        self.assertEqual(tags(res, "e2state"), ["True"])
        self.assertFalse(os.path.exists(real))
        self.assertFalse(os.path.exists(real + ".meta"))
        self.assertFalse(os.path.exists(real[:-3] + ".eit"))
        self.assertEqual(tags(self.get("/web/movielist?dirname=/media/hdd/movie/Trash/"), "e2movie"), [])

    def test_audio_signal_subservices(self):
        tracks = self.get("/web/getaudiotracks")
        self.assertEqual(tags(tracks, "e2audiotrackactive")[:2], ["True", "False"])
        self.get("/web/selectaudiotrack?id=1")
        self.assertEqual(tags(self.get("/web/getaudiotracks"), "e2audiotrackactive")[:2], ["False", "True"])
        sig = self.get("/web/signal")
        self.assertEqual(tags(sig, "e2acg"), ["90 %"])
        self.assertEqual(len(tags(self.get("/web/subservices"), "e2service")), 1)

    def test_settings_reload_reads_new_files(self):
        folder = os.path.join(self.box.info["root"], "etc/enigma2")
        with open(os.path.join(folder, "bouquets.radio"), "a") as f:
            f.write('#SERVICE 1:7:2:0:0:0:0:0:0:0:FROM BOUQUET "userbouquet.new.radio" ORDER BY bouquet\n')
        with open(os.path.join(folder, "userbouquet.new.radio"), "w") as f:
            f.write("#NAME Neu\n#SERVICE 1:0:2:6F:3F3:1:C00000:0:0:0:\n")
        radio = '1:7:2:0:0:0:0:0:0:0:(type == 2)FROM BOUQUET "bouquets.radio" ORDER BY bouquet'
        self.assertEqual(len(tags(self.get("/web/getservices?sRef=" + q(radio)), "e2service")), 3)
        res = self.get("/web/servicelistreload?mode=0")
        self.assertEqual(tags(res, "e2statetext"), ["reloaded both"])
        names = tags(self.get("/web/getservices?sRef=" + q(radio)), "e2servicename")
        self.assertEqual(names[-1], "Neu")


class E2WebInterfaceTest(EmulatorTestCase):
    ARGS = ("--generation", "e2-webinterface", "--settings", "e2-4253-crlf", "--password", "")

    def test_old_web_interface(self):
        self.assertNotIn("Open Webif", self.box.text("/", password=""))
        about = self.box.text("/web/about", password="")
        self.assertEqual(tags(about, "e2webifversion"), ["1.7.1"])
        status, _, body = self.box.get("/web/about", password="x")
        self.assertEqual(status, 401)
        self.assertIn(b"Access Denied", body)
        self.assertNotIn(b"Unauthorized", body)
        status, _, _ = self.box.get("/api/message?text=x", password="")
        self.assertEqual(status, 404)

    def test_crlf_settings_and_missing_bouquet_file(self):
        text = self.box.text("/web/getservices", password="")
        refs = tags(text, "e2servicereference")
        self.assertEqual(len(refs), 7)
        self.assertIn("userbouquet.LastScanned.tv", refs[-1])
        self.assertEqual(tags(text, "e2servicename")[-1], "")  # its file is missing
        fav = self.box.text("/web/getservices?sRef=" + q(FAV), password="")
        self.assertNotIn("\r", fav)
        self.assertTrue(all(n for n in tags(fav, "e2servicename")))

    def test_empty_password(self):
        status, _, body = self.box.get("/file?file=/etc/passwd", password="")
        self.assertEqual(status, 200)
        self.assertTrue(body.startswith(b"root::"))
        ftp = ftplib.FTP()
        ftp.connect("127.0.0.1", self.box.info["ftp"], timeout=WAIT)
        ftp.login("root", "")
        self.assertIn("lamedb5", [n.rsplit("/", 1)[-1] for n in ftp.nlst("/etc/enigma2")])
        ftp.quit()
        # like /bin/login for a root without password: no password prompt
        s = socket.create_connection(("127.0.0.1", self.box.info["telnet"]), timeout=WAIT)
        data = b""
        while b"login: " not in data:
            data += s.recv(4096)
        s.sendall(b"root\r\n")
        data = b""
        while not data.endswith(b"# "):
            chunk = s.recv(4096)
            if not chunk:
                break
            data += chunk
        self.assertNotIn(b"Password", data)
        self.assertTrue(data.endswith(b"root@dm7080:~# "))
        s.close()


class E2ClassicScreenshotAndAnswerTest(EmulatorTestCase):
    ARGS = ("--generation", "e2-webinterface", "--message-answer", "yes", "--message-answer-after", "2")

    def test_grab_takes_the_asked_width(self):
        for query, size in (("?r=720", (720, 405)), ("?v=&p=&r=1024", (1024, 576)), ("?o=&p=&r=0", (1280, 720)),
                            ("", (1280, 720)), ("?r=5000", (1920, 1080))):
            status, _, body = self.box.get("/grab" + query)
            self.assertEqual((status, png_size(body)), (200, size), query)

    def test_answer_comes_after_the_waiting_polls(self):
        answers = [tags(self.box.text("/web/messageanswer?getanswer=now"), "e2statetext")[0] for _ in range(3)]
        self.assertEqual(answers, ["No answer in time", "No answer in time", "Answer is YES!"])


class HostileNamesTest(EmulatorTestCase):
    ARGS = ("--hostile-names",)

    def test_markup_arrives_escaped_in_the_xml_and_raw_in_the_text(self):
        bouquets = tags(self.box.text("/web/getservices"), "e2servicename")
        self.assertEqual(bouquets[0], "&lt;script&gt;alert(&quot;bouquet&quot;)&lt;/script&gt; Sport &amp; &quot;Co&quot;")
        ref = tags(self.box.text("/web/getservices"), "e2servicereference")[0].replace("&quot;", '"')
        channels = tags(self.box.text("/web/getservices?sRef=" + quote(ref)), "e2servicename")
        self.assertIn("&lt;img src=x onerror=alert(1)&gt; &quot;Erste&quot; &amp; Co", channels)
        titles = tags(self.box.text("/web/epgbouquet?bRef=" + quote(ref)), "e2eventtitle")
        self.assertTrue(any(t.startswith("&lt;script&gt;alert(&quot;epg&quot;)&lt;/script&gt; ") for t in titles))


class E1Test(EmulatorTestCase):
    ARGS = ("--generation", "e1", "--password", "dbox")

    def get(self, path):
        return self.box.text(path, password="dbox")

    def test_boxinfo_and_probes(self):
        info = self.get("/xml/boxinfo")
        self.assertTrue(info.startswith("<?xml"))
        self.assertEqual(tags(info, "model"), ["dm7020"])
        self.assertEqual(tags(info, "webinterface"), ["6.0.4-Expert"])
        self.assertEqual(tags(info, "firmware"), ["release 1.2.2, 14.07.2007"])
        self.assertEqual(tags(info, "fpfirmware"), [" 1.06"])
        status, _, body = self.box.get("/xml/boxinfo", password="nope")
        self.assertEqual(status, 401)
        self.assertIn(b"Unauthorized", body)
        status, _, body = self.box.get("/web/about", password="dbox")
        self.assertEqual(status, 404)
        self.assertNotIn(b"<?xml", body)

    def _quoted(self, page, key):
        i = page.index(key)
        a = page.index('"', i)
        return page[a + 1:page.index('"', a + 1)]

    def test_data_page_markers_follow_zap_and_standby(self):
        self.get("/cgi-bin/zapTo?path=" + q(ZDF))
        page = self.get("/data")
        self.assertEqual(self._quoted(page, "serviceName ="), "ZDF HD")
        ev = epg.event_at(ZDF, NOW)
        self.assertEqual(self._quoted(page, "var nowT"), time.strftime("%H:%M", time.localtime(ev.start)))
        self.assertEqual(self._quoted(page, "var nowSt"), ev.title)
        self.assertEqual(self._quoted(page, "var nextD"), "(%d)" % (epg.event_at(ZDF, ev.end).duration // 60))
        rest = page[page.index("var nextSt"):]
        self.assertEqual(self._quoted(rest, "var serviceReference = "), ZDF.lower())
        self.assertIn("var standby = 0;", page)
        self.get("/cgi-bin/admin?command=standby")
        self.assertIn("var standby = 1;", self.get("/data"))
        self.get("/cgi-bin/admin?command=wakeup")
        self.assertIn("var standby = 0;", self.get("/data"))
        info = self.get("/cgi-bin/channelinfo")
        self.assertEqual(info.count('<span class="description">'), 2)

    def test_volume_status_audio(self):
        self.get("/setVolume?volume=42")
        self.assertEqual(self.get("/cgi-bin/audio?volume"), "volume: 21<br>\nmute: 0<br>\n")
        self.get("/setVolume?mute=?")
        self.assertIn("mute: 1", self.get("/cgi-bin/audio?volume"))
        self.get("/setVolume?mute=?")
        status = self.get("/cgi-bin/status")
        i = status.index(">Recording:<")
        self.assertEqual(status[i + 20:i + 22], "OF")
        self.get("/cgi-bin/videocontrol?command=record")
        status = self.get("/cgi-bin/status")
        i = status.index(">Recording:<")
        self.assertEqual(status[i + 20:i + 22], "ON")
        self.get("/cgi-bin/videocontrol?command=stop")
        audio = self.get("/cgi-bin/audioChannels")
        values = re.findall(r'value="(0x[0-9a-f]{4})"', audio)
        self.assertEqual(len(values), 3)
        self.assertIn("<option selected value=", audio)
        self.assertEqual(self.get("/cgi-bin/xmessage?caption=Veltrano&body=Hi%20there&timeout=10"), "+ok")
        sat = self.get("/satFinder")
        i = sat.index("<td>SNR:")
        j = sat.index(">", sat.index("align=", i))
        self.assertEqual(sat[j + 1:sat.index("<", j)], "78%")

    def test_services_listing(self):
        text = self.get("/cgi-bin/getServices?ref=4097:7:0:6:0:0:0:0:0:0:&listContent=true")
        lines = text.split("\n")
        self.assertEqual(lines[-1], "")
        self.assertTrue(lines[0].startswith("4097:7:0:"))
        self.assertTrue(lines[0].endswith(";[DE] HDplus / Sky.de HD / FTA"))
        ref, name, provider, satpos = lines[1].split(";")
        self.assertEqual((ref, name, provider, satpos), (ARD.lower(), "Das Erste HD", "ARD", "192"))
        movies = self.get("/cgi-bin/getServices?ref=4097:7:0:1:0:0:0:0:0:0:&listContent=true")
        self.assertEqual(len(movies.strip().split("\n")), 2)
        self.assertIn(":/hdd/movie/", movies)

    def test_zap_page_and_service_epg(self):
        page = self.get("/body?mode=zap&zapmode=0&zapsubmode=4")
        i = page.index("var bouquets = new Array(")
        names = page[i + 25:page.index(");", i)].replace("\n", "").strip()
        self.assertTrue(names.startswith('"[DE] HDplus'))
        j = page.index("var bouquetRefs = new Array(")
        refs = page[j + 31:page.index(");", j) - 3]
        self.assertTrue(refs.startswith('"4097:7:0:'))
        self.assertIn("%2fvar%2ftuxbox%2fconfig%2fenigma%2fuserbouquet%2e", refs)
        k = page.index("channels[0] = new Array(")
        first = page[k + 24:page.index(";", k) - 1].split(', "')[0].strip('"')
        ev = epg.event_at(ARD, NOW)
        self.assertEqual(first, "(19.2E) Das Erste HD - %s (%d) %s" % (
            time.strftime("%H:%M", time.localtime(ev.start)), ev.duration // 60, ev.title))
        xml = self.get("/xml/serviceepg?ref=" + ARD)
        self.assertEqual(tags(xml, "start")[0], str(ev.start))
        self.assertEqual(tags(xml, "description")[0], ev.title.replace("&", "&amp;"))

    def test_timers(self):
        t = time.localtime(NOW + 3600)
        e = time.localtime(NOW + 7200)
        add = ("/addTimerEvent?timer=repeating&ref=%s&sday=%d&smonth=%d&syear=%d&shour=%d&smin=%d&eday=%d"
               "&emonth=%d&eyear=%d&ehour=%d&emin=%d&descr=News&after_event=134217728&action=dvr&mo=on&fr=on"
               % (q(ARD.lower()), t.tm_mday, t.tm_mon, t.tm_year, t.tm_hour, t.tm_min, e.tm_mday, e.tm_mon,
                  e.tm_year, e.tm_hour, e.tm_min))
        self.assertIn("Timer event was created successfully.", self.get(add))
        listing = self.get("/xml/timers")
        self.assertEqual(tags(listing, "type"), ["REPEATING"])
        self.assertEqual(tags(listing, "days"), ["Mo Fr"])
        self.assertEqual(tags(listing, "postaction"), ["Standby"])
        self.assertEqual(tags(listing, "description"), ["News"])
        start = tags(listing, "start")[0]
        typedata = tags(listing, "typedata")[0]
        self.get("/deleteTimerEvent?ref=%s&start=%s&type=%s&force=yes" % (q(ARD.lower()), start, typedata))
        self.assertEqual(tags(self.get("/xml/timers"), "timer"), [])

    def test_screenshot_modes_write_the_files_root_serves(self):
        for mode, path, kind in (("controlScreenShot", "/root/tmp/screenshot.jpg", b"\xff\xd8"),
                                 ("controlFBShot", "/root/tmp/screenshot.jpg", b"\x89P"),
                                 ("controlLCDShot", "/root/tmp/osdshot.png", b"\x89P")):
            self.get("/body?mode=" + mode)
            status, _, body = self.box.get(path, password="dbox")
            self.assertEqual(status, 200, mode)
            if kind == b"\xff\xd8" and not shutil.which("ffmpeg"):
                kind = b"\x89P"
            self.assertEqual(body[:2], kind, mode)

    def test_root_file_reads(self):
        status, _, body = self.box.get("/root/var/etc/passwd", password="dbox")
        self.assertEqual((status, body[:7]), (200, b"root:x:"))
        # The tuning file of Enigma1 lives in /var/etc; a cable receiver's lists in cable/.
        status, _, body = self.box.get("/root/var/etc/satellites.xml", password="dbox")
        self.assertEqual(status, 200)
        self.assertIn(b"<sat ", body)
        self.assertTrue(os.path.isdir(os.path.join(self.box.info["root"], "var/tuxbox/config/enigma/cable")))
        movies = self.get("/cgi-bin/getServices?ref=4097:7:0:1:0:0:0:0:0:0:&listContent=true")
        path = movies.split("\n")[0].split(";")[0]
        path = path[path.index("/"):]
        status, _, body = self.box.get("/rootX" + q(path), password="dbox", headers={"Range": "bytes=0-187"})
        self.assertEqual((status, len(body), body[0]), (206, 188, 0x47))
        # A file an older PC tool named in Latin-1 is read by its bytes.
        with open(os.path.join(os.fsencode(self.box.info["root"]), b"hdd", b"movie", b"caf\xe9.txt"), "wb") as f:
            f.write(b"latin-1")
        status, _, body = self.box.get("/root/hdd/movie/caf%E9.txt", password="dbox")
        self.assertEqual((status, body), (200, b"latin-1"))
        video = self.get("/video.m3u")
        self.assertTrue(video.startswith("http://127.0.0.1:%d/0," % self.box.info["stream"]))


class FtpTest(EmulatorTestCase):
    ARGS = ("--password", "ftppass")

    def test_login_listing_transfer(self):
        ftp = ftplib.FTP()
        ftp.connect("127.0.0.1", self.box.info["ftp"], timeout=WAIT)
        with self.assertRaises(ftplib.error_perm):
            ftp.login("root", "bad")
        ftp.login("root", "ftppass")
        lines = []
        ftp.retrlines("LIST /etc/enigma2", lines.append)
        lamedb = [line for line in lines if line.endswith(" lamedb")]
        self.assertEqual(len(lamedb), 1)
        self.assertRegex(lamedb[0], r"^-rw-r--r-- +1 \S+ +\S+ +\d+ \w{3} [ \d]\d [ \d:\d]{5} lamedb$")
        ftp.storbinary("STOR /tmp/upload.txt", io.BytesIO(b"hello"))
        data = io.BytesIO()
        ftp.retrbinary("RETR /tmp/upload.txt", data.write)
        self.assertEqual(data.getvalue(), b"hello")
        ftp.quit()
        log = [e for e in self.box.log() if e["proto"] == "ftp"]
        self.assertIn({"cmd": "STOR", "arg": "/tmp/upload.txt"}, [{k: e[k] for k in e if k in ("cmd", "arg")}
                                                                  for e in log])
        self.assertTrue(any(e["cmd"] == "PASS" for e in log))
        self.assertFalse(any("arg" in e and e["cmd"] == "PASS" for e in log))
        with open(self.box.info["log"], encoding="utf-8") as f:
            self.assertNotIn("ftppass", f.read())

    def test_ftp_folder_named_in_bytes_that_are_not_utf8(self):
        # Entered, listed and named in replies as its bytes, as a receiver's FTP server does.
        folder = os.path.join(os.fsencode(self.box.info["root"]), b"tmp", b"M\xfcll")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, b"caf\xe9.tv"), "wb") as f:
            f.write(b"#NAME Caf\xe9\n")
        ftp = ftplib.FTP(encoding="latin-1")  # one character for each byte, both ways
        ftp.connect("127.0.0.1", self.box.info["ftp"], timeout=WAIT)
        ftp.login("root", "ftppass")
        ftp.cwd("/tmp/M\xfcll")
        self.assertEqual(ftp.pwd(), "/tmp/M\xfcll")
        self.assertEqual(ftp.nlst(), ["caf\xe9.tv"])
        data = []
        ftp.retrbinary("RETR caf\xe9.tv", data.append)
        self.assertEqual(b"".join(data), b"#NAME Caf\xe9\n")
        self.assertIn("/tmp/M\xfcll/sub", ftp.mkd("sub"))
        ftp.quit()
        self.assertTrue(os.path.isdir(os.path.join(folder, b"sub")))

    def test_special_folder_kinds_and_modes(self):
        ftp = ftplib.FTP()
        ftp.connect("127.0.0.1", self.box.info["ftp"], timeout=WAIT)
        ftp.login("root", "ftppass")
        lines = []
        ftp.cwd("/home/root/special")
        ftp.retrlines("LIST -a", lines.append)
        ftp.quit()
        modes = {line.split(" -> ")[0].split()[-1]: line.split()[0] for line in lines}
        self.assertEqual(modes["pipe"], "prw-r--r--")
        self.assertEqual(modes["sticky-folder"], "drwxrwxrwt")
        self.assertEqual(modes["setgid-folder"], "drwxr-sr-x")
        self.assertEqual(modes["setuid-tool"], "-rwsr-xr-x")
        self.assertEqual(modes["link-to-folder"][0], "l")
        self.assertIn(".profile", modes)
        for name in ("a&amp;b.txt", "tom && jerry.txt", 'say "hi".txt', "12:30.txt", "`id`.txt", "$HOME.txt"):
            self.assertTrue(any(line.endswith(name) for line in lines), name)

    def test_explicit_tls(self):
        ftp = ftplib.FTP_TLS(context=ssl._create_unverified_context())
        ftp.connect("127.0.0.1", self.box.info["ftp"], timeout=WAIT)
        ftp.login("root", "ftppass")
        ftp.prot_p()
        names = ftp.nlst("/media/hdd/movie")
        self.assertTrue(any(n.endswith(".ts") for n in names))
        ftp.quit()


class AlternativesAndFtpFaultsTest(EmulatorTestCase):
    ARGS = ("--ftp-refuse", "lamedb", "--ftp-drop", "userbouquet.dbe00.tv")

    def test_alternatives_group_is_named_by_a_134_entry(self):
        second = '1:7:1:0:0:0:0:0:0:0:FROM BOUQUET "userbouquet.dbe01.tv" ORDER BY bouquet'
        text = self.box.text("/web/getservices?sRef=" + quote(second))
        refs = tags(text, "e2servicereference")
        self.assertEqual(refs[-1], "1:134:1:0:0:0:0:0:0:0:FROM BOUQUET &quot;alternatives.das_erste_hd.tv&quot; "
                                   "ORDER BY bouquet")
        self.assertEqual(tags(text, "e2servicename")[-1], "Das Erste HD")
        with open(os.path.join(self.box.info["root"], "etc/enigma2/alternatives.das_erste_hd.tv")) as f:
            self.assertEqual(f.read(), "#NAME Das Erste HD\n#SERVICE %s\n#SERVICE %s\n" % (ARD, ZDF))
        fav = self.box.text("/web/getservices?sRef=" + quote(FAV))
        self.assertFalse(any(r.startswith("1:134:") for r in tags(fav, "e2servicereference")))

    def test_refused_and_dropped_downloads(self):
        ftp = ftplib.FTP()
        ftp.connect("127.0.0.1", self.box.info["ftp"], timeout=WAIT)
        ftp.login("root", "dreambox")
        with self.assertRaises(ftplib.error_perm) as refused:
            ftp.retrbinary("RETR /etc/enigma2/lamedb", lambda b: None)
        self.assertTrue(str(refused.exception).startswith("550"))
        data = io.BytesIO()
        ftp.retrbinary("RETR /etc/enigma2/bouquets.tv", data.write)
        self.assertTrue(data.getvalue().startswith(b"#NAME"))
        size = os.path.getsize(os.path.join(self.box.info["root"], "etc/enigma2/userbouquet.dbe00.tv"))
        got = io.BytesIO()
        with self.assertRaises((EOFError, ConnectionError, ftplib.Error)):
            ftp.retrbinary("RETR /etc/enigma2/userbouquet.dbe00.tv", got.write)
        self.assertLess(len(got.getvalue()), size)


class LogosAndRefusedUploadsTest(EmulatorTestCase):
    ARGS = ("--ftp-refuse-stor", "/usr/share/*.mvi")

    def test_logos_spinner_and_refused_uploads(self):
        root = self.box.info["root"]
        for path in ("usr/share/bootlogo.mvi", "usr/share/bootlogo_wait.mvi", "usr/share/backdrop.mvi",
                     "usr/share/reboot.mvi", "usr/share/shutdown.mvi", "usr/share/enigma2/radio.mvi"):
            with open(os.path.join(root, path), "rb") as f:
                self.assertEqual(f.read(4), b"\x00\x00\x01\xb3", path)  # an MPEG-2 sequence header
        if shutil.which("ffprobe"):
            out = subprocess.run(["ffprobe", "-v", "error", "-f", "mpegvideo", "-show_entries", "stream=codec_name,width,height",
                                  "-of", "csv=p=0", os.path.join(root, "usr/share/bootlogo.mvi")],
                                 capture_output=True, text=True).stdout.strip()
            self.assertTrue(out.startswith("mpeg2video,1280,720"), out)
        spinner = os.path.join(root, "usr/share/enigma2/skin_default/spinner")
        self.assertEqual(sorted(os.listdir(spinner)), ["wait%d.png" % n for n in sorted(range(1, 9), key=str)])
        ftp = ftplib.FTP()
        ftp.connect("127.0.0.1", self.box.info["ftp"], timeout=WAIT)
        ftp.login("root", "dreambox")
        with self.assertRaises(ftplib.error_perm) as refused:
            ftp.storbinary("STOR /usr/share/bootlogo.mvi", io.BytesIO(b"new"))
        self.assertTrue(str(refused.exception).startswith("550"))
        ftp.storbinary("STOR /usr/share/enigma2/skin_default/spinner/wait9.png", io.BytesIO(b"frame"))
        ftp.quit()
        with open(os.path.join(root, "usr/share/bootlogo.mvi"), "rb") as f:
            self.assertNotEqual(f.read(), b"new")
        self.assertTrue(os.path.exists(os.path.join(spinner, "wait9.png")))

    def test_enigma1_logos(self):
        box = Emulator("--generation", "e1")
        try:
            root = box.info["root"]
            for path in ("root/platform/kernel/bild", "share/tuxbox/enigma/pictures/scan.mvi"):
                self.assertTrue(os.path.getsize(os.path.join(root, path)) > 0, path)
            self.assertFalse(os.path.exists(os.path.join(root, "usr/share/enigma2/skin_default/spinner")))
        finally:
            box.stop()


class HeldAndCutTransfersTest(unittest.TestCase):
    """Transfers a test can act in the middle of, uploads cut halfway, and SITE CHMOD refused."""

    @classmethod
    def setUpClass(cls):
        import tempfile

        cls.tmp = tempfile.mkdtemp()
        cls.release = os.path.join(cls.tmp, "release")
        cls.box = Emulator("--ftp-hold", "/tmp/held*", "--ftp-release", cls.release,
                           "--ftp-cut-stor", "/tmp/cut*", "--ftp-refuse-chmod")
        cls.root = cls.box.info["root"]

    @classmethod
    def tearDownClass(cls):
        cls.box.stop()
        shutil.rmtree(cls.tmp)

    def login(self):
        ftp = ftplib.FTP()
        ftp.connect("127.0.0.1", self.box.info["ftp"], timeout=WAIT)
        ftp.login("root", "dreambox")
        return ftp

    def events(self, event):
        return [e.get("arg") for e in self.box.log() if e.get("proto") == "ftp" and e.get("event") == event]

    def wait_until(self, condition):
        deadline = time.monotonic() + WAIT
        while not condition():
            self.assertLess(time.monotonic(), deadline)
            time.sleep(0.05)

    def test_held_transfers_go_on_once_released(self):
        import threading

        data = bytes(range(256)) * 1200
        with open(os.path.join(self.root, "tmp/held-down.bin"), "wb") as f:
            f.write(data)
        done = {}

        def upload():
            ftp = self.login()
            ftp.storbinary("STOR /tmp/held-up.bin", io.BytesIO(data))
            ftp.quit()
            done["up"] = True

        def download():
            ftp = self.login()
            got = io.BytesIO()
            ftp.retrbinary("RETR /tmp/held-down.bin", got.write)
            ftp.quit()
            done["down"] = got.getvalue()

        threads = [threading.Thread(target=upload), threading.Thread(target=download)]
        for t in threads:
            t.start()
        self.wait_until(lambda: sorted(self.events("held")) == ["/tmp/held-down.bin", "/tmp/held-up.bin"])
        self.assertEqual(done, {})
        open(self.release, "w").close()
        for t in threads:
            t.join(WAIT)
        self.assertEqual(done.get("down"), data)
        with open(os.path.join(self.root, "tmp/held-up.bin"), "rb") as f:
            self.assertEqual(f.read(), data)
        self.assertEqual(sorted(self.events("released")), ["/tmp/held-down.bin", "/tmp/held-up.bin"])

    def test_a_cut_upload_ends_the_session_halfway(self):
        data = b"c" * (300 * 1024)
        ftp = self.login()
        try:
            with self.assertRaises((EOFError, ConnectionError, ftplib.Error)):
                ftp.storbinary("STOR /tmp/cut.bin", io.BytesIO(data))
                ftp.voidcmd("NOOP")
        finally:
            ftp.close()
        self.assertEqual(self.events("cut"), ["/tmp/cut.bin"])
        self.assertLess(os.path.getsize(os.path.join(self.root, "tmp/cut.bin")), len(data))
        # Other uploads go whole.
        ftp = self.login()
        ftp.storbinary("STOR /tmp/whole.bin", io.BytesIO(data))
        with self.assertRaises(ftplib.error_perm) as refused:
            ftp.sendcmd("SITE CHMOD 755 /tmp/whole.bin")
        self.assertTrue(str(refused.exception).startswith("550"))
        ftp.quit()
        self.assertEqual(os.path.getsize(os.path.join(self.root, "tmp/whole.bin")), len(data))


class RenameFaultsTest(unittest.TestCase):
    """Renames refused, cut or held at the N-th of the run; the renames after it pass."""

    def rename_run(self, *args):
        import tempfile
        import threading

        tmp = tempfile.mkdtemp()
        release = os.path.join(tmp, "release")
        box = Emulator("--ftp-release", release, *args)
        root = box.info["root"]
        try:
            for n in range(1, 5):
                with open(os.path.join(root, "tmp/r%d" % n), "w") as f:
                    f.write(str(n))
            outcomes = []

            def run():
                ftp = ftplib.FTP()
                ftp.connect("127.0.0.1", box.info["ftp"], timeout=WAIT)
                ftp.login("root", "dreambox")
                try:
                    for n in range(1, 5):
                        try:
                            ftp.rename("/tmp/r%d" % n, "/tmp/s%d" % n)
                            outcomes.append("ok")
                        except ftplib.error_perm as e:
                            outcomes.append(str(e)[:3])
                    ftp.quit()
                except (EOFError, ConnectionError, ftplib.Error):
                    outcomes.append("cut")
                    ftp.close()

            t = threading.Thread(target=run)
            t.start()
            if "--ftp-hold-rename" in args:
                deadline = time.monotonic() + WAIT
                while not any(e.get("event") == "held" for e in box.log()):
                    self.assertLess(time.monotonic(), deadline)
                    time.sleep(0.05)
                self.assertEqual(outcomes, ["ok"])
                open(release, "w").close()
            t.join(WAIT)
            events = [(e.get("event"), e.get("arg")) for e in box.log() if e.get("event")]
            return outcomes, sorted(os.listdir(os.path.join(root, "tmp"))), events
        finally:
            box.stop()
            shutil.rmtree(tmp)

    def test_refused_cut_and_held(self):
        outcomes, files, events = self.rename_run("--ftp-refuse-rename", "2", "--ftp-refuse-rename", "4")
        self.assertEqual(outcomes, ["ok", "550", "ok", "550"])
        self.assertIn(("refused", "/tmp/s2"), events)
        self.assertTrue({"s1", "r2", "s3", "r4"} <= set(files), files)
        outcomes, files, events = self.rename_run("--ftp-cut-rename", "3")
        self.assertEqual(outcomes, ["ok", "ok", "cut"])
        self.assertIn(("cut", "/tmp/s3"), events)
        self.assertTrue({"s1", "s2", "r3", "r4"} <= set(files), files)
        outcomes, files, events = self.rename_run("--ftp-hold-rename", "2")
        self.assertEqual(outcomes, ["ok", "ok", "ok", "ok"])
        self.assertIn(("held", "/tmp/r2"), events)
        self.assertIn(("released", "/tmp/r2"), events)


class CutCommandsTest(unittest.TestCase):
    """Sessions cut at a command, before it runs or after it ran with its answer lost, and a
    command refused; each rule once."""

    def test_cut_before_and_after_a_rename(self):
        box = Emulator("--ftp-cut-before", "RNTO:/tmp/before*", "--ftp-cut-after", "RNTO:/tmp/after*",
                       "--ftp-refuse-once", "RNTO:/tmp/refused*")
        try:
            root = box.info["root"]
            for name in ("a", "b", "c"):
                os.makedirs(os.path.join(root, "tmp", name))

            def login():
                ftp = ftplib.FTP()
                ftp.connect("127.0.0.1", box.info["ftp"], timeout=WAIT)
                ftp.login("root", "dreambox")
                return ftp

            for source, target, renamed in (("/tmp/a", "/tmp/before-a", False), ("/tmp/b", "/tmp/after-b", True)):
                ftp = login()
                try:
                    with self.assertRaises((EOFError, ConnectionError, ftplib.Error)):
                        ftp.rename(source, target)
                finally:
                    ftp.close()
                self.assertEqual(os.path.isdir(root + target), renamed, target)
                self.assertEqual(os.path.isdir(root + source), not renamed, source)
            ftp = login()
            ftp.rename("/tmp/c", "/tmp/whole-c")  # other renames are answered
            os.makedirs(os.path.join(root, "tmp", "d"))
            ftp.rename("/tmp/d", "/tmp/after-d")  # a rule acts once
            with self.assertRaises(ftplib.error_perm):
                ftp.rename("/tmp/whole-c", "/tmp/refused-c")
            ftp.rename("/tmp/whole-c", "/tmp/refused-c")
            ftp.quit()
            self.assertTrue(os.path.isdir(os.path.join(root, "tmp/refused-c")))
            self.assertTrue(os.path.isdir(os.path.join(root, "tmp/after-d")))
            cuts = [(e.get("cmd"), e.get("arg")) for e in box.log()
                    if e.get("proto") == "ftp" and e.get("event") == "cut"]
            self.assertEqual(cuts, [("RNTO", "/tmp/before-a"), ("RNTO", "/tmp/after-b")])
            refusals = [(e.get("cmd"), e.get("arg")) for e in box.log()
                        if e.get("proto") == "ftp" and e.get("event") == "refused"]
            self.assertEqual(refusals, [("RNTO", "/tmp/refused-c")])
        finally:
            box.stop()

    def test_an_armed_cut_acts_once_for_each_arming(self):
        with tempfile.TemporaryDirectory() as scratch:
            armed = os.path.join(scratch, "armed")
            box = Emulator("--ftp-cut-armed", "PWD:" + armed)
            try:
                def login():
                    ftp = ftplib.FTP()
                    ftp.connect("127.0.0.1", box.info["ftp"], timeout=WAIT)
                    ftp.login("root", "dreambox")
                    return ftp

                ftp = login()
                self.assertEqual(ftp.pwd(), "/")  # not armed: answered
                for _ in range(2):
                    open(armed, "w").close()
                    with self.assertRaises((EOFError, ConnectionError, ftplib.Error)):
                        ftp.pwd()
                    ftp.close()
                    self.assertFalse(os.path.exists(armed))
                    ftp = login()
                    self.assertEqual(ftp.pwd(), "/")  # the next one passes
                ftp.quit()
                cuts = [e.get("cmd") for e in box.log() if e.get("proto") == "ftp" and e.get("event") == "cut"]
                self.assertEqual(cuts, ["PWD", "PWD"])
            finally:
                box.stop()


class FullStallingAndBusyFtpTest(unittest.TestCase):
    """A disk that fills up, a session that stalls at an armed command, a command answered busy
    when armed, and deletions cut until a file exists."""

    def login(self, box, timeout=WAIT):
        ftp = ftplib.FTP()
        ftp.connect("127.0.0.1", box.info["ftp"], timeout=timeout)
        ftp.login("root", "dreambox")
        return ftp

    def test_full_disk_keeps_what_fits_and_says_so(self):
        box = Emulator("--ftp-disk-free", "100000")
        try:
            ftp = self.login(box)
            ftp.storbinary("STOR /tmp/small", io.BytesIO(b"s" * 40000))
            with self.assertRaises((ftplib.Error, ConnectionError, EOFError)) as raised:
                ftp.storbinary("STOR /tmp/big", io.BytesIO(b"b" * 1000000))
            if isinstance(raised.exception, ftplib.Error):
                self.assertTrue(str(raised.exception).startswith("451"), raised.exception)
            ftp.close()
            root = box.info["root"]
            self.assertEqual(os.path.getsize(os.path.join(root, "tmp/small")), 40000)
            self.assertEqual(os.path.getsize(os.path.join(root, "tmp/big")), 60000)
            full = [e.get("arg") for e in box.log() if e.get("proto") == "ftp" and e.get("event") == "full"]
            self.assertEqual(full, ["/tmp/big"])
            ftp = self.login(box)
            ftp.delete("/tmp/small")  # a full disk still deletes
            ftp.quit()
        finally:
            box.stop()

    def test_mute_busy_and_cut_deletions_until(self):
        with tempfile.TemporaryDirectory() as scratch:
            muted, busy, until = (os.path.join(scratch, n) for n in ("muted", "busy", "until"))
            box = Emulator("--ftp-mute-armed", "SIZE:" + muted, "--ftp-busy-armed", "DELE:" + busy,
                           "--ftp-cut-dele", "/tmp/cut*", "--ftp-cut-dele-until", until)
            try:
                root = box.info["root"]
                for name in ("cut", "busy"):
                    with open(os.path.join(root, "tmp", name), "w") as f:
                        f.write(name)
                ftp = self.login(box)
                with self.assertRaises((EOFError, ConnectionError, ftplib.Error)):
                    ftp.delete("/tmp/cut")
                ftp.close()
                self.assertTrue(os.path.exists(os.path.join(root, "tmp/cut")))
                open(until, "w").close()
                ftp = self.login(box)
                ftp.delete("/tmp/cut")  # cut no more
                open(busy, "w").close()
                with self.assertRaises(ftplib.error_temp):
                    ftp.delete("/tmp/busy")
                self.assertFalse(os.path.exists(busy))
                ftp.delete("/tmp/busy")  # once for each arming
                ftp.voidcmd("TYPE I")
                self.assertEqual(ftp.size("/etc/passwd") > 0, True)
                open(muted, "w").close()
                ftp.sock.settimeout(1)
                with self.assertRaises(OSError):  # socket.timeout
                    ftp.size("/etc/passwd")
                ftp.close()
                os.remove(muted)
                ftp = self.login(box)  # a new session is served
                ftp.voidcmd("TYPE I")
                self.assertGreater(ftp.size("/etc/passwd"), 0)
                ftp.quit()
                events = [(e.get("event"), e.get("cmd")) for e in box.log()
                          if e.get("proto") == "ftp" and e.get("event") in ("muted", "busy")]
                self.assertEqual(events, [("busy", "DELE"), ("muted", "SIZE")])
            finally:
                box.stop()


class TelnetTest(EmulatorTestCase):
    ARGS = ("--password", "tpass", "--model", "solo4k")

    def connect(self):
        s = socket.create_connection(("127.0.0.1", self.box.info["telnet"]), timeout=WAIT)
        return s

    def read_until(self, s, marker):
        data = b""
        while marker not in data:
            chunk = s.recv(4096)
            if not chunk:
                break
            data += chunk
        return data

    def login(self, s):
        self.read_until(s, b"login: ")
        s.sendall(b"root\r\n")
        self.read_until(s, b"Password: ")
        s.sendall(b"tpass\r\n")
        return self.read_until(s, b"# ")

    def run_cmd(self, s, line):
        s.sendall(line.encode() + b"\r\n")
        out = b""
        while not re.search(rb"root@solo4k:[^\n]*# $", out):
            chunk = s.recv(4096)
            if not chunk:
                break
            out += chunk
        text = out.decode("utf-8", "replace").replace("\r\n", "\n")
        text = text.split("\n", 1)[1] if "\n" in text else ""
        return text[:text.rindex("root@solo4k:")]

    def test_negotiation_and_failed_login(self):
        s = self.connect()
        first = self.read_until(s, b"login: ")
        self.assertTrue(first.startswith(bytes([255, 253, 1, 255, 253, 31, 255, 251, 1, 255, 251, 3])))
        self.assertIn(b"solo4k login: ", first)
        s.sendall(b"root\r\n")
        self.read_until(s, b"Password: ")
        s.sendall(b"wrongpw\r\n")
        self.assertIn(b"Login incorrect", self.read_until(s, b"login: "))
        s.close()

    def test_shell_commands(self):
        s = self.connect()
        prompt = self.login(s)
        self.assertTrue(prompt.endswith(b"root@solo4k:~# "))
        self.assertIn("lamedb\n", self.run_cmd(s, "ls /etc/enigma2"))
        self.assertEqual(self.run_cmd(s, "echo hello > /tmp/x.txt; cat /tmp/x.txt"), "hello\n")
        self.assertEqual(self.run_cmd(s, "if [ -f /tmp/x.txt ]; then echo yes; else echo no; fi"), "yes\n")
        self.assertEqual(self.run_cmd(s, "if [ -d /tmp/x.txt ]; then echo yes; else echo no; fi"), "no\n")
        self.assertEqual(self.run_cmd(s, "frobnicate --now"), "-sh: frobnicate: not found\n")
        self.assertEqual(self.run_cmd(s, "rm /etc/enigma2/userbouquet.*.tv && ls /etc/enigma2 | grep -c tv$"),
                         "2\n")  # only bouquets.tv and the alternatives group are left
        self.assertIn("/media/hdd", self.run_cmd(s, "df -h"))
        # df of a path: the heading and that file system only; a long device name wraps
        usb = self.run_cmd(s, 'df "/media/usb/movie/"').split("\n")
        self.assertTrue(usb[0].startswith("Filesystem"))
        self.assertEqual(usb[1], "/dev/disk/by-label/RECORDINGS")
        self.assertTrue(usb[2].startswith(" ") and usb[2].endswith("/media/usb"))
        self.assertEqual(len([l for l in usb if l]), 3)
        self.assertIn("can't find mount point", self.run_cmd(s, "df /nowhere"))
        # inside double quotes \$ and \` are the plain characters
        self.assertEqual(self.run_cmd(s, 'echo "a \\$b \\`c\\` \\"d\\""'), 'a $b `c` "d"\n')
        # a quoted or escaped "?", "*" or "[" is that character: no pattern
        self.run_cmd(s, "mkdir /tmp/glob; echo a > /tmp/glob/ab; echo b > /tmp/glob/ac")
        self.assertEqual(self.run_cmd(s, "rm '/tmp/glob/a?'; rm \"/tmp/glob/a*\" /tmp/glob/a\\[b; ls /tmp/glob"),
                         "rm: can't remove '/tmp/glob/a?': No such file or directory\n"
                         "rm: can't remove '/tmp/glob/a*': No such file or directory\n"
                         "rm: can't remove '/tmp/glob/a[b': No such file or directory\n"
                         "ab\nac\n")
        self.assertEqual(self.run_cmd(s, "echo '*' > '/tmp/glob/a?'; cat /tmp/glob/a\\?; rm /tmp/glob/a?; ls /tmp/glob"),
                         "*\n")
        self.assertIn("enigma2 - ", self.run_cmd(s, "opkg list-installed"))
        self.assertIn("Installing enigma2-plugin-extensions-hydra",
                      self.run_cmd(s, "opkg install enigma2-plugin-extensions-hydra"))
        self.assertEqual(self.run_cmd(s, "cat /../../../etc/hostname"), "solo4k\n")
        self.run_cmd(s, "init 4")
        self.run_cmd(s, "init 3")
        s.sendall(b"exit\r\n")
        self.read_until(s, b"\x00never")  # the server closes the connection
        s.close()
        lines = [e.get("line") for e in self.box.log() if e["proto"] == "telnet"]
        self.assertIn("echo hello > /tmp/x.txt; cat /tmp/x.txt", lines)
        with open(self.box.info["log"], encoding="utf-8") as f:
            self.assertNotIn("tpass", f.read())

    def run_raw(self, s, line):
        """The output of a command line sent as bytes, as bytes (the echoed line left out)."""
        s.sendall(line + b"\r\n")
        out = b""
        while not re.search(rb"root@solo4k:[^\n]*# $", out):
            chunk = s.recv(4096)
            if not chunk:
                break
            out += chunk
        out = out.replace(b"\r\n", b"\n")
        out = out.split(b"\n", 1)[1] if b"\n" in out else b""
        return out[:out.rindex(b"root@solo4k:")] if b"root@solo4k:" in out else out

    def test_names_in_bytes_that_are_not_utf8(self):
        # A file an older PC tool named in Latin-1, and a folder so named: bytes in, bytes out.
        names = os.path.join(os.fsencode(self.box.info["root"]), b"tmp", b"names")
        os.makedirs(os.path.join(names, b"M\xfcll"), exist_ok=True)
        with open(os.path.join(names, b"caf\xe9.tv"), "wb") as f:
            f.write(b"#NAME Caf\xe9\n")
        s = self.connect()
        self.login(s)
        self.assertEqual(self.run_raw(s, b"ls /tmp/names"), b"M\xfcll\ncaf\xe9.tv\n")
        self.assertEqual(self.run_raw(s, b"ls /tmp/names/M\xfcll && echo in"), b"in\n")
        self.assertEqual(self.run_raw(s, b"rm /tmp/names/caf\xe9.tv; rmdir /tmp/names/M\xfcll; ls /tmp/names"),
                         b"")
        self.assertEqual(os.listdir(names), [])
        # Contents as bytes too: written with echo -e, read back with cat.
        self.assertEqual(self.run_raw(s, b"echo -e 'Caf\xe9\\tx' > /tmp/names/n\xe9; cat /tmp/names/n\xe9"),
                         b"Caf\xe9\tx\n")
        with open(os.path.join(names, b"n\xe9"), "rb") as f:
            self.assertEqual(f.read(), b"Caf\xe9\tx\n")
        # The session goes on.
        self.assertEqual(self.run_raw(s, b"echo still here"), b"still here\n")
        s.close()


    def test_bytes_made_by_printf_and_lines_joined_by_a_backslash(self):
        tmp = os.path.join(os.fsencode(self.box.info["root"]), b"tmp")
        with open(os.path.join(tmp, b"a\x01\x7f\xe9z"), "wb"):
            pass
        s = self.connect()
        self.login(s)
        self.assertEqual(self.run_raw(s, b"mv -f '/tmp/a'\"$(printf '\\001\\177\\351')\"'z' /tmp/printf-moved && echo ok"),
                         b"ok\n")
        self.assertTrue(os.path.exists(os.path.join(tmp, b"printf-moved")))
        # Unquoted, and the characters that stay plain inside double quotes.
        self.assertEqual(self.run_raw(s, b"echo $(printf 'x\\044y') \"$(printf '\\042\\140%%')\""), b"x$y \"`%\n")
        # A backslash at the end of a line (outside single quotes) joins the next to it.
        s.sendall(b"echo 'one '\\\r\n")
        self.assertIn(b"> ", self.read_until(s, b"> "))
        self.assertEqual(self.run_raw(s, b"'two' \\\r\nthree"), b"> three\none two three\n")
        self.assertEqual(self.run_raw(s, b"echo 'not\\'"), b"not\\\n")
        # The data byte 255 arrives doubled, as telnet sends it.
        self.run_raw(s, b"echo a\xff\xffb > /tmp/ff")
        s.close()
        with open(os.path.join(tmp, b"ff"), "rb") as f:
            self.assertEqual(f.read(), b"a\xffb\n")
        lines = [e.get("line") for e in self.box.log() if e["proto"] == "telnet"]
        self.assertIn("echo 'one '\\", lines)
        self.assertIn("'two' \\", lines)


class PtyShellTest(unittest.TestCase):
    """--telnet-pty: a real shell on a pseudo-terminal, over the root folder only."""

    def session(self, shell):
        box = Emulator("--telnet-pty", shell)
        self.addCleanup(box.stop)
        s = socket.create_connection(("127.0.0.1", box.info["telnet"]), timeout=WAIT)
        self.addCleanup(s.close)
        out = b""

        def until(marker):
            nonlocal out
            while marker not in out:
                chunk = s.recv(4096)
                if not chunk:
                    break
                out += chunk
            got, _, out = out.partition(marker)
            return got + marker

        until(b"login: ")
        s.sendall(b"root\r\n")
        until(b"Password: ")
        s.sendall(b"dreambox\r\n")
        until(b"root@dm7080:~# ")
        return box, s, until

    def test_the_terminal_acts_and_the_tools_work_in_the_root_folder(self):
        for shell in ("dash", "busybox"):
            with self.subTest(shell):
                box, s, until = self.session(shell)
                home = os.path.join(os.fsencode(box.info["root"]), b"home", b"root")
                for name in (b"a\x7fz", b"z"):
                    with open(os.path.join(home, name), "wb"):
                        pass
                # DEL typed as itself erases the "a": the terminal is real.
                s.sendall(b"mv -f 'a\x7fz' erased; pwd; echo do''ne\r\n")
                self.assertTrue(until(b"done\r\n").endswith(b"/home/root\r\ndone\r\n"))
                self.assertEqual(sorted(os.listdir(home)), [b"a\x7fz", b"erased", b"special", b"texts"])
                s.sendall(b"mv -f 'a'\"$(printf '\\177')\"'z' made; echo $?-\\\r\ndo''ne\r\n")
                self.assertTrue(until(b"0-done\r\n"))
                self.assertIn(b"made", os.listdir(home))
                s.sendall(b"exit\r\n")
                # The echo may come in pieces (busybox's line editor writes a key at a time), and
                # before the prompt or after it (and busybox's ask for the cursor's place): what
                # comes up to the session's end.
                rest = until(b"\x00never").removesuffix(b"\x00never")
                rest = rest.replace(b"root@dm7080:~# ", b"").replace(b"\x1b[6n", b"")
                self.assertEqual(rest.split(b"\r\n")[0], b"exit")
                lines = [e.get("line") for e in box.log() if e["proto"] == "telnet"]
                self.assertIn("mv -f 'a\x7fz' erased; pwd; echo do''ne", lines)


class SlowAndMuteTelnetTest(unittest.TestCase):
    """--telnet-delay: every prompt and answer comes late; --telnet-mute: none comes at all."""

    def connect(self, *args):
        box = Emulator(*args)
        self.addCleanup(box.stop)
        s = socket.create_connection(("127.0.0.1", box.info["telnet"]), timeout=WAIT)
        self.addCleanup(s.close)
        return box, s

    def logged(self, box, line):
        """Waits until the emulator has logged the line as read."""
        deadline = time.monotonic() + WAIT
        while time.monotonic() < deadline:
            if line in [e.get("line") for e in box.log() if e["proto"] == "telnet"]:
                return True
            time.sleep(0.05)
        return False

    def pending(self, s):
        """What the emulator has sent and the client not read yet, without waiting."""
        s.setblocking(False)
        data = b""
        try:
            while True:
                chunk = s.recv(4096)
                if not chunk:
                    break
                data += chunk
        except BlockingIOError:
            pass
        s.setblocking(True)
        return data

    def test_a_delayed_receiver_answers_each_step_late_and_right(self):
        box = Emulator("--telnet-delay", "0.5")
        self.addCleanup(box.stop)
        steps = [(None, b"login: "), (b"root\r\n", b"Password: "), (b"dreambox\r\n", b"root@dm7080:~# "),
                 (b"echo hi\r\n", b"hi\r\nroot@dm7080:~# ")]
        out = b""
        s = None
        for typed, answer in steps:
            with self.subTest(answer):
                start = time.monotonic()
                if typed:
                    s.sendall(typed)
                else:
                    s = socket.create_connection(("127.0.0.1", box.info["telnet"]), timeout=WAIT)
                    self.addCleanup(s.close)
                while answer not in out:
                    chunk = s.recv(4096)
                    self.assertTrue(chunk, out)
                    out += chunk
                self.assertGreaterEqual(time.monotonic() - start, 0.5)
                out = out.partition(answer)[2]

    def test_a_mute_receiver_takes_lines_and_answers_none(self):
        with self.subTest("shell"):
            box, s = self.connect("--telnet-mute", "shell")
            TelnetTest.read_until(self, s, b"login: ")
            s.sendall(b"root\r\n")
            TelnetTest.read_until(self, s, b"Password: ")
            s.sendall(b"dreambox\r\n")
            TelnetTest.read_until(self, s, b"root@dm7080:~# ")
            s.sendall(b"echo hi\r\nexit\r\n")
            # Lines are answered, if at all, before the next is read: once "exit" is read, the
            # answers to both would be here.
            self.assertTrue(self.logged(box, "exit"))
            self.assertTrue(self.logged(box, "echo hi"))
            self.assertNotIn(b"hi", self.pending(s))
            self.assertNotIn(b"# ", self.pending(s))
        with self.subTest("login"):
            box, s = self.connect("--telnet-mute", "login")
            greeting = TelnetTest.read_until(self, s, bytes([255, 251, 3]))
            s.sendall(b"root\r\ndreambox\r\n")
            # The connection stays open and silent; nothing typed is logged.
            s.sendall(b"\x04")
            self.assertEqual(s.recv(4096), b"")  # Ctrl-D ends the session, with nothing said
            self.assertNotIn(b"login", greeting)
            self.assertNotIn("root", [e.get("line") for e in box.log() if e["proto"] == "telnet"])


class OpkgFeedTest(EmulatorTestCase):
    """opkg's info folder in step with installs and removals, the feed on its own port, $?, Ctrl-C."""

    ARGS = ("--password", "tpass", "--model", "solo4k", "--opkg-fail-install")
    connect = TelnetTest.connect
    read_until = TelnetTest.read_until
    login = TelnetTest.login
    run_cmd = TelnetTest.run_cmd

    def info(self, name):
        return os.path.join(self.box.info["root"], "usr/lib/opkg/info", name)

    def test_update_feed_and_info_folder(self):
        self.assertTrue(os.path.isfile(self.info("busybox.control")))
        s = self.connect()
        self.login(s)
        out = self.run_cmd(s, "opkg update")
        port = self.box.info["feed"]
        self.assertIn("Inflating http://127.0.0.1:%d/all/Packages.gz.\n" % port, out)
        self.assertIn("Updated list of available packages in /var/lib/opkg/lists/all.\n", out)
        self.assertIn("Package: enigma2-plugin-extensions-escape", self.run_cmd(s, "cat /var/lib/opkg/lists/all"))
        self.assertTrue(self.run_cmd(s, 'opkg install x; echo "st:$?"').endswith("st:255\n"))
        self.assertEqual(self.run_cmd(s, 'false; echo "st:$?" \'$?\''), "st:1 $?\n")
        self.run_cmd(s, "opkg remove busybox")
        self.assertFalse(os.path.exists(self.info("busybox.control")))
        # Ctrl-C drops the typed line and prompts again
        s.sendall(b"ls /nowhere\x03")
        self.assertIn(b"^C", self.read_until(s, b"# "))
        s.close()
        base = "http://127.0.0.1:%d" % port
        with urllib.request.urlopen(base + "/all/enigma2-plugin-extensions-basesetup_0.1.4_all.ipk") as r:
            self.assertTrue(r.read().startswith(b"!<arch>\n"))
        with urllib.request.urlopen(base + "/escape_1.0_all.ipk") as r:
            self.assertEqual(r.status, 200)
        with self.assertRaises(urllib.error.HTTPError) as e:
            urllib.request.urlopen(base + "/all/enigma2-plugin-extensions-hydra_4.8.5_all.ipk")
        self.assertEqual(e.exception.code, 404)


class PathTest(unittest.TestCase):
    def test_resolution_never_leaves_the_root(self):
        import tempfile

        with tempfile.TemporaryDirectory() as tmp:
            os.makedirs(os.path.join(tmp, "media/hdd/movie"))
            os.symlink("media/hdd", os.path.join(tmp, "hdd"))
            os.symlink("/etc", os.path.join(tmp, "media/etc-link"))
            os.symlink("../../../../..", os.path.join(tmp, "media/up"))
            fs = RootFS(tmp)
            root = os.path.realpath(tmp)
            self.assertEqual(fs.resolve("/hdd/movie/x.ts")[0], "/media/hdd/movie/x.ts")
            self.assertEqual(fs.real("/../../etc/passwd"), os.path.join(root, "etc/passwd"))
            self.assertEqual(fs.real("/media/etc-link/passwd"), os.path.join(root, "etc/passwd"))
            self.assertEqual(fs.real("/media/up/etc/passwd"), os.path.join(root, "etc/passwd"))
            os.symlink("loop", os.path.join(tmp, "loop"))
            with self.assertRaises(PathError):
                fs.real("/loop/x")


class StreamHttpsStallTest(unittest.TestCase):
    def test_stream_and_https(self):
        box = Emulator("--https")
        try:
            s = socket.create_connection(("127.0.0.1", box.info["stream"]), timeout=WAIT)
            s.sendall(("GET /%s HTTP/1.0\r\n\r\n" % ARD).encode())
            data = b""
            while len(data) < 2000:
                data += s.recv(4096)
            s.close()
            head, _, ts = data.partition(b"\r\n\r\n")
            self.assertTrue(head.startswith(b"HTTP/1.0 200 OK"))
            self.assertEqual(ts[0], 0x47)
            self.assertEqual(ts[188], 0x47)
            status, _, body = box.get("/web/about", https=True)
            self.assertEqual(status, 200)
            self.assertTrue(body.startswith(b"<?xml"))
            self.assertTrue(any(e["proto"] == "https" for e in box.log()))
        finally:
            box.stop()

    def test_stream_runs_on_as_one_live_stream(self):
        # Each pass of the short clip continues the one before: the clock (PCR) only grows and
        # each PID's continuity counter counts on, as in a receiver's live stream.
        box = Emulator()
        try:
            clip = os.path.getsize(media.stream_ts())
            s = socket.create_connection(("127.0.0.1", box.info["stream"]), timeout=WAIT)
            s.sendall(("GET /%s HTTP/1.0\r\n\r\n" % ARD).encode())
            data = b""
            while len(data.partition(b"\r\n\r\n")[2]) < clip * 3 // 2:  # into the second pass
                chunk = s.recv(65536)
                self.assertTrue(chunk)
                data += chunk
            ts = data.partition(b"\r\n\r\n")[2]
            ts = ts[:len(ts) // 188 * 188]
            pcrs, counters, jumps = [], {}, []
            s.close()
            for i in range(0, len(ts) - 187, 188):
                p = ts[i:i + 188]
                self.assertEqual(p[0], 0x47)
                pid = (p[1] & 0x1F) << 8 | p[2]
                control = (p[3] >> 4) & 3
                if control & 1:
                    cc = p[3] & 0x0F
                    if pid in counters and cc != (counters[pid] + 1) & 0x0F:
                        jumps.append((pid, counters[pid], cc))
                    counters[pid] = cc
                if control & 2 and p[4] >= 7 and p[5] & 0x10:
                    pcrs.append(int.from_bytes(p[6:10], "big") << 1 | p[10] >> 7)
            self.assertEqual(jumps, [])
            self.assertGreater(len(pcrs), 2)
            self.assertEqual(pcrs, sorted(pcrs))
            self.assertGreater(pcrs[-1] - pcrs[0], 90000)  # more than a second of clock
        finally:
            box.stop()

    def test_stream_refused_reference_and_login(self):
        def fetch(port, ref, token=None):
            s = socket.create_connection(("127.0.0.1", port), timeout=WAIT)
            auth = "Authorization: Basic %s\r\n" % token if token else ""
            s.sendall(("GET /%s HTTP/1.0\r\n%s\r\n" % (quote(ref), auth)).encode())
            data = b""
            while len(data) < 400:
                chunk = s.recv(4096)
                if not chunk:
                    break
                data += chunk
            s.close()
            return data

        box = Emulator("--stream-refuse", ZDF, "--stream-auth")
        try:
            good = base64.b64encode(b"root:dreambox").decode()
            bad = base64.b64encode(b"root:wrong").decode()
            self.assertTrue(fetch(box.info["stream"], ARD).startswith(b"HTTP/1.0 401 Unauthorized\r\n"))
            self.assertTrue(fetch(box.info["stream"], ARD, bad).startswith(b"HTTP/1.0 401 Unauthorized\r\n"))
            self.assertTrue(fetch(box.info["stream"], ARD, good).startswith(b"HTTP/1.0 200 OK\r\n"))
            refused = fetch(box.info["stream"], ZDF, good)
            self.assertTrue(refused.startswith(b"HTTP/1.0 502 Bad Gateway\r\n"))
            self.assertNotIn(b"\x47", refused.partition(b"\r\n\r\n")[2][:1])
            entries = [(e["ref"], e["status"]) for e in box.log() if e["proto"] == "stream"]
            self.assertEqual(entries, [(ARD, 401), (ARD, 401), (ARD, 200), (ZDF, 502)])
        finally:
            box.stop()

    def test_stall_and_stall_after(self):
        box = Emulator("--stall", "--stall-path", "/web/epg")
        try:
            self.assertEqual(box.get("/web/about")[0], 200)
            with self.assertRaises(socket.timeout):
                box.get("/web/epgservice?sRef=" + ARD, timeout=1)
        finally:
            box.stop()
        box = Emulator("--stall", "--stall-after", "100")
        try:
            conn = socket.create_connection(("127.0.0.1", box.info["http"]), timeout=WAIT)
            token = base64.b64encode(b"root:dreambox").decode()
            conn.sendall(("GET /web/about HTTP/1.0\r\nAuthorization: Basic %s\r\n\r\n" % token).encode())
            data = b""
            # The first 100 bytes of the body come when they come; after them, nothing.
            while len(data.partition(b"\r\n\r\n")[2]) < 100:
                chunk = conn.recv(4096)
                if not chunk:
                    break
                data += chunk
            conn.settimeout(1)
            with self.assertRaises(socket.timeout):
                while True:
                    chunk = conn.recv(4096)
                    if not chunk:
                        break
                    data += chunk
            body = data.partition(b"\r\n\r\n")[2]
            self.assertEqual(len(body), 100)
            conn.close()
        finally:
            box.stop()

    def test_serves_at_its_own_address(self):
        # Any 127.x address is on loopback, so the tests' private network has it too.
        box = Emulator("--address", "127.0.0.2")
        try:
            self.assertEqual(box.info["address"], "127.0.0.2")
            about = box.text("/web/about")
            self.assertEqual(tags(about, "e2lanip"), ["127.0.0.2"])
            m3u = box.text("/web/stream.m3u?ref=" + ARD)
            self.assertIn("http://127.0.0.2:%d/%s\n" % (box.info["stream"], ARD), m3u)
            for name in ("http", "ftp", "telnet", "stream"):
                socket.create_connection(("127.0.0.2", box.info[name]), timeout=WAIT).close()
                # Asked of the box's own sockets: another test's program may listen on 127.0.0.1
                # at the same port meanwhile.
                self.assertEqual(listening_addresses(box.proc.pid, box.info[name]), {"127.0.0.2"}, name)
            ftp = ftplib.FTP()
            ftp.connect("127.0.0.2", box.info["ftp"], timeout=WAIT)
            ftp.login("root", "dreambox")
            self.assertIn("lamedb", ftp.nlst("/etc/enigma2"))  # over a passive data connection
            ftp.quit()
        finally:
            box.stop()

    def test_stops_on_stdin_close_and_sigterm(self):
        box = Emulator()
        root = box.info["root"]
        box.proc.stdin.close()
        self.assertEqual(box.proc.wait(WAIT), 0)
        self.assertFalse(os.path.exists(root))
        box.stop()
        box = Emulator()
        box.proc.send_signal(signal.SIGTERM)
        self.assertEqual(box.proc.wait(WAIT), 0)
        box.stop()


if __name__ == "__main__":
    unittest.main()
