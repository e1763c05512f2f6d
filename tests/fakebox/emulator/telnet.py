"""Telnet server: option negotiation as busybox telnetd starts it, the login dialogue of
/bin/login ("<model> login: ", "Password: ", "Login incorrect") and a shell prompt.
Every line is logged except the password line."""

import socket
import socketserver
import time

from .serving import LoopbackServer
from . import console, ptyshell
from .shell import Shell, continues

IAC, DONT, DO, WONT, WILL, SB, SE = 255, 254, 253, 252, 251, 250, 240
ECHO, SGA, NAWS = 1, 3, 31
# what busybox telnetd sends first
GREETING = bytes([IAC, DO, ECHO, IAC, DO, NAWS, IAC, WILL, ECHO, IAC, WILL, SGA])


class TelnetConnection:
    def __init__(self, sock, box):
        self.sock = sock
        self.box = box
        self.buf = bytearray()
        self.echo = True

    def send(self, text):
        # Names are bytes, as on a receiver: one read in bytes that are not UTF-8 goes out as those bytes.
        data = text.replace("\r\n", "\n").replace("\n", "\r\n").encode("utf-8", "surrogateescape")
        self.sock.sendall(data.replace(bytes([IAC]), bytes([IAC, IAC])))

    def _recv(self):
        data = self.sock.recv(4096)
        if not data:
            raise EOFError()
        return data

    def read_line(self):
        """One input line with telnet commands removed; echoes it when echo is on."""
        line = bytearray()
        while True:
            if not self.buf:
                self.buf.extend(self._recv())
            b = self.buf.pop(0)
            if b == IAC:
                b = self._command()
                if b is None:
                    continue
            if b in (13, 10):
                if b == 13 and self._peek_byte() in (10, 0):
                    self.buf.pop(0)
                if self.echo:
                    self.sock.sendall(b"\r\n")
                return line.decode("utf-8", "surrogateescape")
            if b in (8, 127):
                if line:
                    line.pop()
                    if self.echo:
                        self.sock.sendall(b"\b \b")
                continue
            if b == 0:
                continue
            if b == 4 and not line:  # Ctrl-D on an empty line
                raise EOFError()
            if b == 3:  # Ctrl-C: the shell drops the line and prompts again
                if self.echo:
                    self.sock.sendall(b"^C\r\n")
                return None
            line.append(b)
            if self.echo:
                self.sock.sendall(bytes([b]))

    def _peek_byte(self):
        if not self.buf:
            self.sock.settimeout(0.05)
            try:
                self.buf.extend(self._recv())
            except (socket.timeout, BlockingIOError):
                return None
            finally:
                self.sock.settimeout(self.box.opts.telnet_timeout)
        return self.buf[0] if self.buf else None

    def _need(self, n):
        while len(self.buf) < n:
            self.buf.extend(self._recv())

    def _command(self):
        """Handles the telnet command after an IAC; the data byte 255 when it was an escaped one."""
        self._need(1)
        cmd = self.buf.pop(0)
        if cmd == IAC:
            return IAC
        if cmd in (DO, DONT, WILL, WONT):
            self._need(1)
            opt = self.buf.pop(0)
            if cmd == DO and opt not in (ECHO, SGA):
                self.sock.sendall(bytes([IAC, WONT, opt]))
            elif cmd == WILL and opt not in (NAWS,):
                self.sock.sendall(bytes([IAC, DONT, opt]))
            return
        if cmd == SB:
            while True:
                self._need(2)
                if self.buf[0] == IAC and self.buf[1] == SE:
                    del self.buf[:2]
                    return
                self.buf.pop(0)


class TelnetHandler(socketserver.BaseRequestHandler):
    def handle(self):
        box = self.server.box
        sock = self.request
        sock.settimeout(box.opts.telnet_timeout)
        conn = TelnetConnection(sock, box)
        box.log.write("telnet", event="connect")
        try:
            sock.sendall(GREETING)
            if box.opts.telnet_mute == "login":
                self._ignore(conn, log=False)  # what comes may be a login typed blindly
                return
            user = self._login(conn)
            if user is None:
                return
            if box.opts.telnet_mute == "shell":
                # A shell that hangs on what it is given (a dead network mount): its prompt, then nothing.
                conn.send(Shell(box).prompt())
                self._ignore(conn)
                return
            if box.opts.telnet_pty:
                ptyshell.run(conn, box, user)
                return
            shell = Shell(box)
            self._late()
            conn.send(shell.prompt())
            lines_read = 0
            while not shell.closed:
                line = conn.read_line()
                if line is None:
                    box.log.write("telnet", event="interrupt")
                    conn.send(shell.prompt())
                    continue
                box.log.write("telnet", line=line)
                # A line that ends in a backslash goes on in the next, as sh reads it; Ctrl-C
                # there drops the whole command.
                while line is not None and continues(line):
                    conn.send("> ")
                    more = conn.read_line()
                    if more is not None:
                        box.log.write("telnet", line=more)
                    line = None if more is None else line[:-1] + more
                if line is None:
                    box.log.write("telnet", event="interrupt")
                    conn.send(shell.prompt())
                    continue
                lines_read += 1
                if box.opts.telnet_cut_after and lines_read >= box.opts.telnet_cut_after:
                    box.log.write("telnet", event="cut")
                    return
                if console.handles(line):
                    console.run(conn, box, user, line)
                    conn.send(shell.prompt())
                    continue
                output = shell.run(line)
                self._late()
                if output:
                    conn.send(output)
                if shell.closed:
                    break
                conn.send(shell.prompt())
        except (EOFError, OSError, socket.timeout):
            pass
        finally:
            box.log.write("telnet", event="close")

    def _late(self):
        """A slow receiver takes its time before each answer."""
        if self.server.box.opts.telnet_delay > 0:
            time.sleep(self.server.box.opts.telnet_delay)

    def _ignore(self, conn, log=True):
        """Takes every line and answers none, not even with an echo, until the client goes."""
        conn.echo = False
        while True:
            line = conn.read_line()
            if log and line is not None:
                self.server.box.log.write("telnet", line=line)

    def _login(self, conn):
        box = self.server.box
        opts = box.opts
        for _ in range(3):
            self._late()
            conn.send("\n%s login: " % opts.model)
            conn.echo = True
            user = (conn.read_line() or "").strip()
            box.log.write("telnet", line=user, prompt="login")
            password = ""
            if opts.password or user != opts.user:
                self._late()
                conn.send("Password: ")
                conn.echo = False
                password = conn.read_line() or ""
                conn.echo = True
                conn.send("\n")
                box.log.write("telnet", prompt="password")
            if user == opts.user and password == opts.password:
                box.log.write("telnet", event="login", user=user, ok=True)
                return user
            box.log.write("telnet", event="login", user=user, ok=False)
            time.sleep(0.2)
            self._late()
            conn.send("Login incorrect\n")
        return None


class TelnetServer(LoopbackServer, socketserver.ThreadingTCPServer):
    def __init__(self, box, port):
        self.box = box
        super().__init__((box.address, port), TelnetHandler)
