"""Interactive commands of the telnet shell: passwd (busybox on Enigma2, the Enigma1 image's
own tool) and enigma2 run in the foreground, printing its log until Ctrl-C."""

import select
import time

E2_LINES = [
    "[eDVBResourceManager] scanning for frontends..",
    "[eDVBLocalTimerHandler] time update to 12:00:00",
    "\x1b[6n[Skin] processing screen InfoBar",
    "[eDVBServicePMTHandler] ok ... now we start!!",
    "[EPGC] start caching events",
]


def handles(line):
    words = line.split()
    return bool(words) and words[0] in ("passwd", "enigma2")


def run(conn, box, user, line):
    words = line.split()
    if words[0] == "passwd":
        _passwd(conn, box, user, words[1:])
    else:
        _enigma2(conn, box)


def _read_secret(conn):
    conn.echo = False
    try:
        return conn.read_line()
    finally:
        conn.echo = True
        conn.send("\n")


def _passwd(conn, box, user, args):
    target = args[0] if args else user
    e1 = box.opts.generation == "e1"
    if target != user and user != "root":
        conn.send("passwd: %s: permission denied\n" % target)
        return
    if not e1:
        conn.send("Changing password for %s\n" % target)
    conn.send("Enter new password: " if e1 else "New password: ")
    first = _read_secret(conn)
    conn.send("Re-enter new password: " if e1 else "Retype password: ")
    second = _read_secret(conn)
    box.log.write("telnet", event="passwd", user=target, ok=first == second)
    if first != second:
        conn.send("Passwords don't match.\n" if e1 else "passwd: passwords don't match\n")
        return
    if box.opts.telnet_cut_passwd == "before":
        box.log.write("telnet", event="cut")
        raise EOFError()
    if target == box.opts.user:
        box.opts.password = first
        authorizer = getattr(box, "ftp_authorizer", None)
        if authorizer is not None and authorizer.has_user(target):
            authorizer.user_table[target]["pwd"] = first
    if box.opts.telnet_cut_passwd == "after":
        box.log.write("telnet", event="cut")
        raise EOFError()
    conn.send("Password changed.\n" if e1 else "passwd: password for %s changed by %s\n" % (target, user))


def _enigma2(conn, box):
    """Prints the GUI's log lines until Ctrl-C (byte 3) arrives."""
    box.log.write("telnet", event="enigma2-start")
    n = 0
    while True:
        if conn.buf and 3 in conn.buf:
            del conn.buf[:conn.buf.index(3) + 1]
            break
        ready, _, _ = select.select([conn.sock], [], [], 0.1)
        if ready:
            data = conn.sock.recv(4096)
            if not data:
                raise EOFError()
            conn.buf.extend(data)
            continue
        conn.send(E2_LINES[n % len(E2_LINES)] + "\n")
        n += 1
        time.sleep(0.05)
    conn.send("^C\n")
    box.log.write("telnet", event="enigma2-stop", lines=n)
