"""The telnet session's shell as a receiver runs it: a real interactive shell on a pseudo-terminal,
so the terminal's line discipline and the shell's line editor act on what is typed, as busybox
telnetd's pty and the receiver's ash do.

The shell runs in a chroot of the root folder (busybox for every tool, dash copied in with its
libraries), so it reaches the receiver's files only. A chroot needs root; another user gets it in a
user namespace of its own (unshare --map-root-user).
"""

import os
import re
import select
import shutil
import stat
import subprocess
import termios

SHELLS = ("dash", "busybox")
_IAC = 255
_IUTF8 = getattr(termios, "IUTF8", 0o40000)  # Linux's value; Python's module has it from 3.12 on


def _host_program(name):
    path = shutil.which(name, path="/usr/bin:/bin:/usr/sbin:/sbin")
    if not path:
        raise RuntimeError("fakebox: --telnet-pty needs %s on this machine" % name)
    return os.path.realpath(path)


def _copy_into(root, host_path, as_path=None):
    target = os.path.join(root, (as_path or host_path).lstrip("/"))
    if not os.path.exists(target):
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copy2(host_path, target)
    return target


def _copy_with_libraries(root, program, as_path):
    _copy_into(root, program, as_path)
    ldd = subprocess.run(["ldd", program], capture_output=True, text=True)
    for lib in re.findall(r"(/\S+) \(0x", ldd.stdout):
        _copy_into(root, os.path.realpath(lib), lib)


def prepare(root):
    """Puts busybox (with a link for each of its tools) and dash into the root folder, where they
    are not yet."""
    busybox = _host_program("busybox")
    _copy_with_libraries(root, busybox, "/bin/busybox")
    tools = subprocess.run([busybox, "--list"], capture_output=True, text=True, check=True).stdout.split()
    for tool in tools:
        link = os.path.join(root, "bin", tool)
        if not os.path.lexists(link):
            os.symlink("busybox", link)
    _copy_with_libraries(root, _host_program("dash"), "/bin/dash")
    null = os.path.join(root, "dev", "null")
    if not os.path.exists(null):
        os.makedirs(os.path.dirname(null), exist_ok=True)
        try:
            os.mknod(null, 0o666 | stat.S_IFCHR, os.makedev(1, 3))
            os.chmod(null, 0o666)
        except PermissionError:
            pass  # a user of no privilege: commands cannot send output to /dev/null then


def _set_terminal(fd, utf8):
    # As busybox telnetd sets its pty: echo, CR read as NL, LF written as CR LF, tabs expanded.
    iflag, oflag, cflag, lflag, ispeed, ospeed, cc = termios.tcgetattr(fd)
    iflag = (iflag | termios.ICRNL) & ~termios.IXOFF
    iflag = iflag | _IUTF8 if utf8 else iflag & ~_IUTF8
    oflag |= termios.OPOST | termios.ONLCR | termios.TAB3
    lflag |= termios.ECHO
    termios.tcsetattr(fd, termios.TCSANOW, [iflag, oflag, cflag, lflag, ispeed, ospeed, cc])


def run(conn, box, user):
    """The shell session after the login, until the shell ends or the client goes."""
    opts = box.opts
    shell = ["/bin/dash", "-i"] if opts.telnet_pty == "dash" else ["/bin/busybox", "sh", "-i"]
    # The session starts in the home folder, as after a login.
    shell = ["/bin/busybox", "sh", "-c", 'cd /home/root; exec "$0" "$@"', *shell]
    env = {
        "PATH": "/bin:/sbin:/usr/bin:/usr/sbin",
        "HOME": "/home/root",
        "USER": user,
        "PS1": "%s@%s:~# " % (user, opts.model),
        "LANG": opts.telnet_locale,
        "LC_ALL": opts.telnet_locale,
    }
    master, slave = os.openpty()
    _set_terminal(slave, "utf" in opts.telnet_locale.lower())
    argv = [_host_program("setsid"), "--ctty", _host_program("chroot"), box.root, *shell]
    if os.geteuid() != 0:
        argv = [_host_program("unshare"), "--map-root-user", *argv]
    proc = subprocess.Popen(argv, stdin=slave, stdout=slave, stderr=slave, env=env, close_fds=True)
    os.close(slave)
    lines = LineLog(box)
    try:
        _relay(conn, master, lines)
    finally:
        lines.flush()
        if proc.poll() is None:
            proc.kill()
        proc.wait()
        os.close(master)


class LineLog:
    """Logs each line typed at the shell, as its bytes came."""

    def __init__(self, box):
        self.box = box
        self.line = bytearray()

    def add(self, data):
        for b in data:
            if b in (13, 10):
                self.flush()
            else:
                self.line.append(b)

    def flush(self):
        if self.line:
            self.box.log.write("telnet", line=self.line.decode("utf-8", "surrogateescape"))
            self.line = bytearray()


def _relay(conn, master, lines):
    """Client to terminal and back until either ends; the terminal is written only when it takes
    more, so its echo is read meanwhile."""
    sock = conn.sock
    sock.settimeout(None)
    os.set_blocking(master, False)
    to_terminal = bytearray()
    after_cr = False
    while True:
        ready, writable, _ = select.select([sock, master], [master] if to_terminal else [], [],
                                           0 if conn.buf else None)
        if master in ready:
            try:
                out = os.read(master, 4096)
            except BlockingIOError:
                out = None
            except OSError:  # EIO: the shell has ended
                return
            if out == b"":
                return
            if out:
                sock.sendall(out.replace(bytes([_IAC]), bytes([_IAC, _IAC])))
        if master in writable:
            try:
                del to_terminal[:os.write(master, bytes(to_terminal))]
            except BlockingIOError:
                pass
        if sock in ready or conn.buf:
            if sock in ready:
                data = sock.recv(4096)
                if not data:
                    return
                conn.buf.extend(data)
            typed = bytearray()
            while conn.buf:
                b = conn.buf.pop(0)
                if b == _IAC:
                    b = conn._command()
                    if b is None:
                        continue
                # What telnetd does: CR LF and CR NUL reach the terminal as CR.
                if after_cr and b in (10, 0):
                    after_cr = False
                    continue
                after_cr = b == 13
                typed.append(b)
            lines.add(typed)
            to_terminal.extend(typed)
