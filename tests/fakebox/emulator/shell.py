"""A small busybox-like command interpreter over the receiver's root folder.

It knows the commands receivers are sent (ls, cat, cp, mv, rm, mkdir, df, find, echo,
if [ -f|-d ... ], init, killall, reboot, wget, opkg, ...); anything else answers
"-sh: NAME: not found". Every path is resolved inside the root folder: nothing run here
touches the real machine's files.
"""

import codecs
import fnmatch
import io
import os
import re
import shlex
import shutil
import stat
import tarfile
import time
import urllib.request

from .rootfs import PathError

STDERR_NULL = "\x00stderr-null\x00"
STDERR_OUT = "\x00stderr-out\x00"
KNOWN_PROCESSES = {"enigma2", "telnetd", "vsftpd", "smbd", "nmbd", "dropbear", "crond", "automount"}


class ExitShell(Exception):
    pass


# Marks for what lexing must not see, from the private-use area: a name may hold any control byte.
DOLLAR, BACKQUOTE = "\ue001", "\ue002"
# "$?" outside single quotes: the status of the last command, filled in when the word runs
LAST_STATUS = "\ue003"
# Pattern characters that were quoted or escaped: the characters themselves, never a pattern.
QUOTED_GLOB = {"*": "\ue004", "?": "\ue005", "[": "\ue006"}

# "$(printf 'FORMAT')": the one command substitution receivers are sent, for bytes that cannot be
# typed at a terminal.
_PRINTF_SUBST = re.compile(r"\$\(printf '([^']*)'\)")
_PRINTF_ESCAPES = {"a": 7, "b": 8, "f": 12, "n": 10, "r": 13, "t": 9, "v": 11, "\\": 92}


def printf_bytes(fmt):
    """What busybox printf writes for a format without conversions: octal escapes \\ooo (one to
    three digits) and the usual letters; "%%" is "%". Bytes stay bytes (surrogateescape)."""
    raw = fmt.encode("utf-8", "surrogateescape")
    out, i = bytearray(), 0
    while i < len(raw):
        c = raw[i]
        if c == 0x5C and i + 1 < len(raw):
            m = re.match(rb"[0-7]{1,3}", raw[i + 1:i + 4])
            if m:
                out.append(int(m.group(0), 8) & 0xFF)
                i += 1 + len(m.group(0))
                continue
            letter = chr(raw[i + 1])
            if letter in _PRINTF_ESCAPES:
                out.append(_PRINTF_ESCAPES[letter])
                i += 2
                continue
        if c == 0x25 and raw[i + 1:i + 2] == b"%":
            i += 1
        out.append(c)
        i += 1
    return bytes(out).decode("utf-8", "surrogateescape")


def _substitute_printf(line):
    """Runs the "$(printf '...')" pieces outside single quotes. Inside double quotes the output is
    escaped for them; unquoted it is taken as one quoted word (it holds no blank the receivers'
    lines would split on). A trailing line break is dropped, as sh drops it."""
    result, quote, i = [], None, 0
    while i < len(line):
        c = line[i]
        if quote != "'" and c == "$":
            m = _PRINTF_SUBST.match(line, i)
            if m:
                text = printf_bytes(m.group(1)).rstrip("\n")
                if quote == '"':
                    text = re.sub(r'([\\"$`])', r"\\\1", text)
                else:
                    text = "'" + text.replace("'", "'\\''") + "'"
                result.append(text)
                i = m.end()
                continue
        if c == "\\" and quote != "'" and i + 1 < len(line):
            result.append(line[i:i + 2])
            i += 2
            continue
        if quote is None and c in "'\"":
            quote = c
        elif c == quote:
            quote = None
        result.append(c)
        i += 1
    return "".join(result)


def continues(line):
    """Whether the line ends in the backslash that joins it to the next (outside single quotes and
    comments), as sh reads it."""
    quote, i, word_start = None, 0, True
    while i < len(line):
        c = line[i]
        if quote == "'":
            if c == "'":
                quote = None
        elif c == "\\":
            if i + 1 == len(line):
                return True
            i += 1
        elif quote is None and c == "#" and word_start:
            return False
        elif quote is None and c in "'\"":
            quote = c
        elif quote == '"' and c == '"':
            quote = None
        word_start = quote is None and c in " \t;&|()<>"
        i += 1
    return False


def _literal(word):
    for c, mark in QUOTED_GLOB.items():
        word = word.replace(mark, c)
    return word


def _as_pattern(part):
    """A word part as an fnmatch pattern: its quoted pattern characters match only themselves."""
    for c, mark in QUOTED_GLOB.items():
        part = part.replace(mark, "[%s]" % c)
    return part


def _unescape_in_double_quotes(line):
    """Inside double quotes sh takes \\$ and \\` as the plain characters; shlex would keep the
    backslash. They become placeholders here and the plain characters again after lexing. Quoted
    or escaped "*", "?" and "[" become placeholders too: sh expands no pattern in them."""
    result, quote, i = [], None, 0
    while i < len(line):
        c = line[i]
        if quote is None and c in "'\"":
            quote = c
        elif c == quote:
            quote = None
        elif quote is not None and c in QUOTED_GLOB:
            result.append(QUOTED_GLOB[c])
            i += 1
            continue
        elif c == "\\" and quote is None and line[i + 1:i + 2] in QUOTED_GLOB:
            result.append(QUOTED_GLOB[line[i + 1]])
            i += 2
            continue
        elif c == "$" and quote != "'" and line[i + 1:i + 2] == "?":
            result.append(LAST_STATUS)
            i += 2
            continue
        elif c == "\\" and quote is None and i + 1 < len(line):
            result.append(line[i:i + 2])
            i += 2
            continue
        elif c == "\\" and quote == '"' and i + 1 < len(line):
            nxt = line[i + 1]
            result.append(DOLLAR if nxt == "$" else BACKQUOTE if nxt == "`" else line[i:i + 2])
            i += 2
            continue
        result.append(c)
        i += 1
    return "".join(result)


def _fmt_mode(mode):
    kind = "d" if stat.S_ISDIR(mode) else "l" if stat.S_ISLNK(mode) else "-"
    bits = ""
    for who in (6, 3, 0):
        m = (mode >> who) & 7
        bits += ("r" if m & 4 else "-") + ("w" if m & 2 else "-") + ("x" if m & 1 else "-")
    return kind + bits


def read_ipk_control(data):
    """Fields of an .ipk's control file (ar or tar.gz container)."""
    def parse(text):
        fields = {}
        for line in text.splitlines():
            k, sep, v = line.partition(":")
            if sep and not line.startswith(" "):
                fields[k.strip()] = v.strip()
        return fields

    def from_control_tar(blob):
        with tarfile.open(fileobj=io.BytesIO(blob), mode="r:*") as t:
            for m in t.getmembers():
                if m.name.endswith("control") and m.isfile():
                    return parse(t.extractfile(m).read().decode("utf-8", "replace"))
        return {}

    try:
        if data.startswith(b"!<arch>\n"):
            pos = 8
            while pos + 60 <= len(data):
                name = data[pos:pos + 16].decode("ascii", "replace").strip().rstrip("/")
                size = int(data[pos + 48:pos + 58].decode("ascii").strip())
                body = data[pos + 60:pos + 60 + size]
                if name.startswith("control.tar"):
                    return from_control_tar(body)
                pos += 60 + size + (size & 1)
        else:
            with tarfile.open(fileobj=io.BytesIO(data), mode="r:*") as outer:
                for m in outer.getmembers():
                    if "control.tar" in m.name:
                        return from_control_tar(outer.extractfile(m).read())
    except (tarfile.TarError, ValueError, OSError, EOFError):
        pass
    return {}


class Shell:
    def __init__(self, box):
        self.box = box
        self.fs = box.rootfs
        self.cwd = "/home/root"
        self.status = 0
        self.closed = False

    # -- entry -----------------------------------------------------------------------------

    def prompt(self):
        where = "~" if self.cwd == "/home/root" else self.cwd
        return "%s@%s:%s# " % (self.box.opts.user or "root", self.box.opts.model, where)

    def run(self, line):
        """Runs one command line; returns its output (LF line ends)."""
        line = _unescape_in_double_quotes(_substitute_printf(line))
        line = re.sub(r"(^|\s)2>\s*/dev/null", r"\1 %s " % STDERR_NULL, line)
        line = re.sub(r"(^|\s)2>&1", r"\1 %s " % STDERR_OUT, line)
        try:
            lex = shlex.shlex(line, posix=True, punctuation_chars=";&|<>")
            lex.whitespace_split = True
            lex.commenters = "#"
            tokens = [t.replace(DOLLAR, "$").replace(BACKQUOTE, "`") for t in lex]
        except ValueError as exc:
            self.status = 2
            return "-sh: syntax error: %s\n" % exc
        self._tokens = tokens
        self._pos = 0
        out = []
        try:
            tree = self._parse_list(())
            self._exec_list(tree, out)
        except ExitShell:
            self.closed = True
        except _Syntax as exc:
            self.status = 2
            out.append("-sh: syntax error: unexpected %s\n" % exc)
        return "".join(out)

    # -- parsing ---------------------------------------------------------------------------

    def _peek(self):
        return self._tokens[self._pos] if self._pos < len(self._tokens) else None

    def _next(self):
        tok = self._peek()
        self._pos += 1
        return tok

    def _parse_list(self, stops):
        items = []
        while True:
            tok = self._peek()
            if tok is None or tok in stops:
                return items
            if tok == ";":
                self._next()
                continue
            before = self._pos
            items.append(self._parse_and_or(stops))
            if self._pos == before:
                raise _Syntax(tok)

    def _parse_and_or(self, stops):
        first = self._parse_pipeline(stops)
        rest = []
        while self._peek() in ("&&", "||"):
            op = self._next()
            rest.append((op, self._parse_pipeline(stops)))
        return ("andor", first, rest)

    def _parse_pipeline(self, stops):
        cmds = [self._parse_command(stops)]
        while self._peek() == "|":
            self._next()
            cmds.append(self._parse_command(stops))
        return ("pipe", cmds)

    def _parse_command(self, stops):
        if self._peek() == "if":
            self._next()
            cond = self._parse_list(("then",))
            if self._next() != "then":
                raise _Syntax("end of line, expecting then")
            then = self._parse_list(("else", "elif", "fi"))
            other = []
            tok = self._next()
            if tok == "else":
                other = self._parse_list(("fi",))
                tok = self._next()
            if tok != "fi":
                raise _Syntax("end of line, expecting fi")
            return ("if", cond, then, other)
        words, redirects = [], []
        while True:
            tok = self._peek()
            if tok is None or tok in (";", "&&", "||", "|") or (tok in stops and not words):
                break
            self._next()
            if tok in (">", ">>"):
                target = self._next()
                if target is None:
                    raise _Syntax("newline")
                redirects.append((tok, _literal(target)))
            elif tok == "<":
                redirects.append(("<", _literal(self._next() or "")))
            elif tok == "&":
                continue
            else:
                words.append(tok)
        return ("simple", words, redirects)

    # -- execution -------------------------------------------------------------------------

    def _exec_list(self, items, out):
        for item in items:
            self._exec_and_or(item, out)

    def _exec_and_or(self, node, out):
        _, first, rest = node
        self._exec_pipeline(first, out)
        for op, pipe in rest:
            if (op == "&&" and self.status == 0) or (op == "||" and self.status != 0):
                self._exec_pipeline(pipe, out)

    def _exec_pipeline(self, node, out):
        data = None
        cmds = node[1]
        for i, cmd in enumerate(cmds):
            buf = []
            self._exec_command(cmd, buf, data)
            if i == len(cmds) - 1:
                out.extend(buf)
            else:
                data = "".join(buf)

    def _exec_command(self, node, out, stdin):
        if node[0] == "if":
            _, cond, then, other = node
            self._exec_list(cond, [])
            self._exec_list(then if self.status == 0 else other, out)
            return
        _, words, redirects = node
        if not words:
            return
        quiet_err = STDERR_NULL in words
        words = [w for w in words if w not in (STDERR_NULL, STDERR_OUT)]
        words = [w.replace(LAST_STATUS, str(self.status)) for w in words]
        words = self._expand(words)
        for op, target in redirects:
            if op == "<":
                try:
                    with open(self._real(target), "r", encoding="utf-8", errors="surrogateescape") as f:
                        stdin = f.read()
                except (OSError, PathError):
                    out.append("-sh: can't open '%s': No such file or directory\n" % target)
                    self.status = 1
                    return
        res_out, res_err = [], []
        name = words[0]
        func = getattr(self, "cmd_" + name.replace("-", "_").replace("[", "test"), None)
        if name == "[":
            func = self.cmd_test
        if func is None:
            res_err.append("-sh: %s: not found\n" % name)
            self.status = 127
        else:
            try:
                self.status = func(words[1:], res_out, res_err, stdin) or 0
            except ExitShell:
                raise
            except PathError as exc:
                res_err.append("%s: %s\n" % (name, exc))
                self.status = 1
        text = "".join(res_out)
        outputs = [o for o in redirects if o[0] in (">", ">>")]
        if outputs:
            op, target = outputs[-1]
            if target != "/dev/null":
                try:
                    real = self._real(target)
                    with open(real, "a" if op == ">>" else "w", encoding="utf-8", errors="surrogateescape") as f:
                        f.write(text)
                except (OSError, PathError):
                    res_err.append("-sh: can't create %s: nonexistent directory\n" % target)
                    self.status = 1
            text = ""
        out.append(text)
        if not quiet_err:
            out.extend(res_err)

    # -- paths -----------------------------------------------------------------------------

    def _real(self, path, follow=True):
        return self.fs.real(path, self.cwd, follow)

    def _virtual(self, path):
        return self.fs.resolve(path, self.cwd)[0]

    def _expand(self, words):
        result = []
        for w in words:
            if any(c in w for c in "*?[") and not w.startswith("-"):
                matches = self._glob(w)
                result.extend(matches if matches else [_literal(w)])
            else:
                result.append(_literal(w))
        return result

    def _glob(self, pattern):
        absolute = pattern.startswith("/")
        parts = [p for p in pattern.split("/") if p]
        found = ["/" if absolute else ""]
        for part in parts:
            nxt = []
            for base in found:
                if any(c in part for c in "*?["):
                    try:
                        real = self._real(base or ".")
                        names = sorted(os.listdir(real))
                    except (OSError, PathError):
                        continue
                    for n in names:
                        if fnmatch.fnmatchcase(n, _as_pattern(part)) and (not n.startswith(".") or part.startswith(".")):
                            nxt.append(base.rstrip("/") + "/" + n if base else n)
                else:
                    nxt.append(base.rstrip("/") + "/" + _literal(part) if base else _literal(part))
            found = nxt
        return [f for f in found if self._exists(f)]

    def _exists(self, path):
        try:
            return os.path.lexists(self._real(path, follow=False))
        except PathError:
            return False

    # -- commands --------------------------------------------------------------------------

    @staticmethod
    def _flags(args):
        flags, rest = set(), []
        for a in args:
            if a.startswith("-") and len(a) > 1 and not rest:
                flags.update(a[1:])
            else:
                rest.append(a)
        return flags, rest

    def cmd_true(self, args, out, err, stdin):
        return 0

    def cmd_false(self, args, out, err, stdin):
        return 1

    def cmd_exit(self, args, out, err, stdin):
        raise ExitShell()

    cmd_logout = cmd_exit

    def cmd_pwd(self, args, out, err, stdin):
        out.append(self.cwd + "\n")

    def cmd_cd(self, args, out, err, stdin):
        target = args[0] if args else "/home/root"
        vpath, real = self.fs.resolve(target, self.cwd)
        if not os.path.isdir(real):
            err.append("-sh: cd: can't cd to %s: No such file or directory\n" % target)
            return 2
        self.cwd = vpath
        return 0

    def cmd_echo(self, args, out, err, stdin):
        newline = True
        if args and args[0] == "-n":
            newline, args = False, args[1:]
        if args and args[0] == "-e":
            # Escapes are taken from the bytes, which stay as they are otherwise.
            args = [codecs.escape_decode(a.encode("utf-8", "surrogateescape"))[0].decode("utf-8", "surrogateescape")
                    for a in args[1:]]
        out.append(" ".join(args) + ("\n" if newline else ""))

    def cmd_ls(self, args, out, err, stdin):
        flags, paths = self._flags(args)
        long = "l" in flags
        show_all = "a" in flags or "A" in flags
        status = 0
        paths = paths or ["."]
        for i, p in enumerate(paths):
            try:
                real = self._real(p, follow=not long or p.endswith("/"))
            except PathError:
                real = None
            if real is None or not os.path.lexists(real):
                err.append("ls: %s: No such file or directory\n" % p)
                status = 1
                continue
            if os.path.isdir(real) and (not long or not os.path.islink(real) or p.endswith("/")):
                if len(paths) > 1:
                    out.append(("\n" if i else "") + "%s:\n" % p)
                names = sorted(n for n in os.listdir(real) if show_all or not n.startswith("."))
                for n in names:
                    out.append(self._ls_line(os.path.join(real, n), n) if long else n + "\n")
            else:
                out.append(self._ls_line(real, p) if long else p + "\n")
        return status

    def _ls_line(self, real, name):
        st = os.lstat(real)
        when = time.localtime(st.st_mtime)
        if time.time() - st.st_mtime > 180 * 86400:
            stamp = time.strftime("%b %e  %Y", when)
        else:
            stamp = time.strftime("%b %e %H:%M", when)
        line = "%s %4d %-8s %-8s %9d %s %s" % (_fmt_mode(st.st_mode), st.st_nlink, "root", "root",
                                                st.st_size, stamp, name)
        if stat.S_ISLNK(st.st_mode):
            line += " -> " + os.readlink(real)
        return line + "\n"

    def cmd_cat(self, args, out, err, stdin):
        if not args:
            out.append(stdin or "")
            return 0
        status = 0
        for p in args:
            try:
                real = self._real(p)
                with open(real, "r", encoding="utf-8", errors="surrogateescape", newline="") as f:
                    out.append(f.read())
            except IsADirectoryError:
                err.append("cat: read error: Is a directory\n")
                status = 1
            except (OSError, PathError):
                err.append("cat: can't open '%s': No such file or directory\n" % p)
                status = 1
        return status

    def cmd_head(self, args, out, err, stdin):
        return self._head_tail(args, out, err, stdin, True)

    def cmd_tail(self, args, out, err, stdin):
        return self._head_tail(args, out, err, stdin, False)

    def _head_tail(self, args, out, err, stdin, head):
        n = 10
        files = []
        it = iter(args)
        for a in it:
            if a == "-n":
                n = int(next(it, "10"))
            elif re.fullmatch(r"-\d+", a):
                n = int(a[1:])
            else:
                files.append(a)
        text = stdin or ""
        if files:
            buf = []
            if self.cmd_cat(files, buf, err, None):
                return 1
            text = "".join(buf)
        lines = text.splitlines(True)
        out.extend(lines[:n] if head else lines[-n:] if n else [])

    def cmd_grep(self, args, out, err, stdin):
        flags, rest = self._flags(args)
        if not rest:
            err.append("grep: no pattern\n")
            return 2
        pattern = re.compile(rest[0], re.IGNORECASE if "i" in flags else 0)
        text = stdin or ""
        if rest[1:]:
            buf = []
            self.cmd_cat(rest[1:], buf, err, None)
            text = "".join(buf)
        hits = [l for l in text.splitlines(True) if bool(pattern.search(l)) != ("v" in flags)]
        if "c" in flags:
            out.append("%d\n" % len(hits))
        elif "q" not in flags:
            out.extend(l if l.endswith("\n") else l + "\n" for l in hits)
        return 0 if hits else 1

    def cmd_wc(self, args, out, err, stdin):
        text = stdin or ""
        flags, files = self._flags(args)
        if files:
            buf = []
            self.cmd_cat(files, buf, err, None)
            text = "".join(buf)
        if "l" in flags:
            out.append("%d\n" % text.count("\n"))
        else:
            out.append("%7d %7d %7d\n" % (text.count("\n"), len(text.split()), len(text.encode("utf-8"))))

    def cmd_touch(self, args, out, err, stdin):
        for p in args:
            real = self._real(p)
            if not os.path.isdir(os.path.dirname(real)):
                err.append("touch: %s: No such file or directory\n" % p)
                return 1
            with open(real, "a"):
                os.utime(real, None)

    def cmd_mkdir(self, args, out, err, stdin):
        flags, paths = self._flags(args)
        status = 0
        for p in paths:
            real = self._real(p)
            try:
                if "p" in flags:
                    os.makedirs(real, exist_ok=True)
                else:
                    os.mkdir(real)
            except FileExistsError:
                err.append("mkdir: can't create directory '%s': File exists\n" % p)
                status = 1
            except OSError:
                err.append("mkdir: can't create directory '%s': No such file or directory\n" % p)
                status = 1
        return status

    def cmd_rmdir(self, args, out, err, stdin):
        for p in args:
            try:
                os.rmdir(self._real(p))
            except OSError:
                err.append("rmdir: '%s': Directory not empty\n" % p)
                return 1

    def cmd_rm(self, args, out, err, stdin):
        flags, paths = self._flags(args)
        status = 0
        for p in paths:
            real = self._real(p, follow=False)
            if real.rstrip("/") == self.fs.root:
                err.append("rm: can't remove '/'\n")
                status = 1
                continue
            if not os.path.lexists(real):
                if "f" not in flags:
                    err.append("rm: can't remove '%s': No such file or directory\n" % p)
                    status = 1
                continue
            if os.path.isdir(real) and not os.path.islink(real):
                if "r" not in flags and "R" not in flags:
                    err.append("rm: '%s' is a directory\n" % p)
                    status = 1
                    continue
                shutil.rmtree(real)
            else:
                os.remove(real)
        return status

    def cmd_cp(self, args, out, err, stdin):
        flags, paths = self._flags(args)
        if len(paths) < 2:
            err.append("BusyBox v1.36.1 multi-call binary.\n\nUsage: cp [-arPLHpfinlsTu] SOURCE DEST\n")
            return 1
        dst = self._real(paths[-1])
        status = 0
        for p in paths[:-1]:
            try:
                src = self._real(p)
            except PathError:
                src = None
            if not src or not os.path.exists(src):
                err.append("cp: can't stat '%s': No such file or directory\n" % p)
                status = 1
                continue
            target = os.path.join(dst, os.path.basename(src)) if os.path.isdir(dst) else dst
            if os.path.isdir(src):
                if not flags & {"r", "R", "a"}:
                    err.append("cp: omitting directory '%s'\n" % p)
                    status = 1
                    continue
                shutil.copytree(src, target, symlinks=True, dirs_exist_ok=True)
            elif self.box.opts.telnet_copy_hold and not os.path.isdir(target):
                self._held_copy(src, target, paths[-1], "p" in flags)
            elif "p" in flags:
                shutil.copy2(src, target)  # -p keeps the date and the mode
            else:
                shutil.copyfile(src, target)
        return status

    HELD_COPY_BYTES = 1024 * 1024

    def _held_copy(self, src, target, shown, keep):
        """--telnet-copy-hold: the first MiB lands in the target, then the copy waits for the release
        file, as a slow disk makes a test see a copy under way."""
        with open(src, "rb") as fin, open(target, "wb") as fout:
            fout.write(fin.read(self.HELD_COPY_BYTES))
            fout.flush()
            self.box.log.write("telnet", event="held", arg=shown)
            release = self.box.opts.telnet_copy_hold
            while not os.path.exists(release) and not self.box.stopping.is_set():
                time.sleep(0.05)
            shutil.copyfileobj(fin, fout)
        if keep:
            shutil.copystat(src, target)

    def cmd_mv(self, args, out, err, stdin):
        _, paths = self._flags(args)
        if len(paths) < 2:
            err.append("BusyBox v1.36.1 multi-call binary.\n\nUsage: mv [-fin] SOURCE DEST\n")
            return 1
        dst = self._real(paths[-1])
        status = 0
        for p in paths[:-1]:
            src = self._real(p, follow=False)
            if not os.path.lexists(src):
                err.append("mv: can't rename '%s': No such file or directory\n" % p)
                status = 1
                continue
            target = os.path.join(dst, os.path.basename(src)) if os.path.isdir(dst) else dst
            shutil.move(src, target)
        return status

    def cmd_ln(self, args, out, err, stdin):
        flags, paths = self._flags(args)
        if "s" not in flags or len(paths) != 2:
            err.append("ln: only symbolic links are supported here\n")
            return 1
        link = self._real(paths[1], follow=False)
        if os.path.isdir(link) and not os.path.islink(link):
            link = os.path.join(link, os.path.basename(paths[0]))
        if os.path.lexists(link):
            if "f" not in flags:
                err.append("ln: %s: File exists\n" % paths[1])
                return 1
            os.remove(link)
        os.symlink(paths[0], link)  # resolved inside the root whenever it is followed

    def cmd_chmod(self, args, out, err, stdin):
        flags, rest = self._flags(args)
        if len(rest) < 2 or not re.fullmatch(r"[0-7]{3,4}", rest[0]):
            err.append("chmod: invalid mode\n")
            return 1
        for p in rest[1:]:
            real = self._real(p)
            if not os.path.exists(real):
                err.append("chmod: %s: No such file or directory\n" % p)
                return 1
            os.chmod(real, int(rest[0], 8))

    def cmd_test(self, args, out, err, stdin):
        if args and args[-1] == "]":
            args = args[:-1]
        negate = False
        if args and args[0] == "!":
            negate, args = True, args[1:]
        result = False
        if len(args) == 2 and args[0] in ("-f", "-d", "-e", "-s", "-L", "-x", "-r", "-w"):
            try:
                real = self._real(args[1], follow=args[0] != "-L")
            except PathError:
                real = None
            op = args[0]
            if real:
                result = {"-f": os.path.isfile, "-d": os.path.isdir, "-e": os.path.exists,
                          "-s": lambda r: os.path.isfile(r) and os.path.getsize(r) > 0,
                          "-L": os.path.islink, "-x": lambda r: os.access(r, os.X_OK),
                          "-r": os.path.exists, "-w": os.path.exists}[op](real)
        elif len(args) == 2 and args[0] in ("-z", "-n"):
            result = (args[1] == "") == (args[0] == "-z")
        elif len(args) == 3 and args[1] in ("=", "==", "!="):
            result = (args[0] == args[2]) == (args[1] != "!=")
        elif len(args) == 1:
            result = args[0] != ""
        return 0 if result != negate else 1

    # busybox prints a file-system name longer than 20 characters on a line of its own and
    # the figures on the next line.
    FILESYSTEMS = (
        # (mount point, device, 1K blocks, used, available, size/used/available for -h)
        ("/", "/dev/root", 954368, 524595, 429773, ("932.0M", "512.3M", "419.7M")),
        ("/dev", "devtmpfs", 250880, 4, 250876, ("245.0M", "4.0K", "245.0M")),
        ("/run", "tmpfs", 258048, 336, 257712, ("252.0M", "336.0K", "251.7M")),
        ("/media/hdd", "/dev/sda1", 976762584, 439563008, 537199576, ("931.5G", "419.2G", "512.3G")),
        ("/media/usb", "/dev/disk/by-label/RECORDINGS", 61049856, 12209971, 48839885, ("58.2G", "11.6G", "46.6G")),
    )

    def _df_line(self, fs, human):
        mount, device, blocks, used, avail, sizes = fs
        pct = "%d%%" % ((used * 100 + blocks - 1) // blocks if blocks else 0)
        figures = sizes if human else (str(blocks), str(used), str(avail))
        if len(device) > 20:
            return "%s\n%20s %9s %9s %9s %4s %s\n" % (device, "", figures[0], figures[1], figures[2], pct, mount)
        return "%-20s %9s %9s %9s %4s %s\n" % (device, figures[0], figures[1], figures[2], pct, mount)

    def cmd_df(self, args, out, err, stdin):
        human = "-h" in args
        paths = [a for a in args if not a.startswith("-")]
        out.append("Filesystem           %s      Used Available Use%% Mounted on\n"
                   % ("     Size" if human else "1K-blocks"))
        if not paths:
            # the mounted order of the receiver: the USB disk is not listed without a path
            for fs in self.FILESYSTEMS[:4]:
                out.append(self._df_line(fs, human))
            return 0
        status = 0
        for p in paths:
            try:
                vpath = self._virtual(p)
                exists = os.path.exists(self._real(p))
            except PathError:
                exists = False
            if not exists:
                err.append("df: %s: can't find mount point\n" % p)
                status = 1
                continue
            best = max((fs for fs in self.FILESYSTEMS
                        if vpath == fs[0] or vpath.startswith(fs[0].rstrip("/") + "/")),
                       key=lambda fs: len(fs[0]))
            out.append(self._df_line(best, human))
        return status

    def cmd_find(self, args, out, err, stdin):
        start, i = [], 0
        while i < len(args) and not args[i].startswith("-"):
            start.append(args[i])
            i += 1
        name, iname, kind, maxdepth = None, None, None, None
        while i < len(args):
            a = args[i]
            val = args[i + 1] if i + 1 < len(args) else None
            if a == "-name":
                name = val
            elif a == "-iname":
                iname = val
            elif a == "-type":
                kind = val
            elif a == "-maxdepth":
                maxdepth = int(val or 0)
            i += 2
        for s in start or ["."]:
            try:
                root = self._real(s)
            except PathError:
                root = None
            if not root or not os.path.exists(root):
                err.append("find: %s: No such file or directory\n" % s)
                self.status = 1
                continue
            for dirpath, dirnames, filenames in os.walk(root):
                rel = os.path.relpath(dirpath, root)
                depth = 0 if rel == "." else rel.count(os.sep) + 1
                if maxdepth is not None and depth >= maxdepth:
                    dirnames[:] = []
                entries = [(dirpath, True)] if depth == 0 else []
                entries += [(os.path.join(dirpath, d), True) for d in sorted(dirnames)]
                entries += [(os.path.join(dirpath, f), False) for f in sorted(filenames)]
                for path, is_dir in entries:
                    if path != dirpath or depth == 0:
                        base = os.path.basename(path)
                        if kind == "f" and is_dir or kind == "d" and not is_dir:
                            continue
                        if name and not fnmatch.fnmatchcase(base, name):
                            continue
                        if iname and not fnmatch.fnmatch(base.lower(), iname.lower()):
                            continue
                        relp = os.path.relpath(path, root)
                        shown = s.rstrip("/") if relp == "." else (s.rstrip("/") or "") + "/" + relp
                        out.append((shown or "/") + "\n")

    def cmd_init(self, args, out, err, stdin):
        st = self.box.state
        level = args[0] if args else ""
        with st.lock:
            if level in ("4", "5"):
                st.gui_running = False
            elif level == "3":
                if not st.gui_running:
                    st.gui_restarts += 1
                st.gui_running = True
            elif level == "6":
                st.reboots += 1
                raise ExitShell()
            elif level == "0":
                st.standby = st.deep_standby = True
                raise ExitShell()

    def cmd_killall(self, args, out, err, stdin):
        names = [a for a in args if not a.startswith("-")]
        status = 0
        for n in names:
            if n not in KNOWN_PROCESSES:
                err.append("killall: %s: no process killed\n" % n)
                status = 1
            elif n == "enigma2":
                self.box.state.gui_restarts += 1
        return status

    def cmd_reboot(self, args, out, err, stdin):
        self.box.state.reboots += 1
        raise ExitShell()

    def cmd_sync(self, args, out, err, stdin):
        return 0

    def cmd_sleep(self, args, out, err, stdin):
        try:
            time.sleep(min(float(args[0]), 2.0) if args else 0)
        except ValueError:
            pass

    def cmd_uname(self, args, out, err, stdin):
        if "-a" in args:
            out.append("Linux %s 4.4.35 #1 SMP PREEMPT Mon Jan 15 10:00:00 UTC 2024 armv7l GNU/Linux\n"
                       % self.box.opts.model)
        elif "-r" in args:
            out.append("4.4.35\n")
        elif "-m" in args:
            out.append("armv7l\n")
        else:
            out.append("Linux\n")

    def cmd_hostname(self, args, out, err, stdin):
        out.append(self.box.opts.model + "\n")

    def cmd_date(self, args, out, err, stdin):
        out.append(time.strftime("%a %b %e %H:%M:%S %Z %Y", time.localtime(self.box.clock.now())) + "\n")

    def cmd_ps(self, args, out, err, stdin):
        out.append("  PID USER       VSZ STAT COMMAND\n    1 root      1800 S    init\n"
                   "  412 root      2900 S    /usr/sbin/telnetd\n  530 root     98000 S    /usr/bin/enigma2\n")

    def cmd_wget(self, args, out, err, stdin):
        target, url, quiet = None, None, False
        it = iter(args)
        for a in it:
            if a == "-O":
                target = next(it, None)
            elif a == "-q":
                quiet = True
            elif not a.startswith("-"):
                url = a
        if not url:
            err.append("wget: missing URL\n")
            return 1
        m = re.match(r"https?://([^/:]+)", url)
        host = m.group(1) if m else ""
        if host not in ("127.0.0.1", "localhost", self.box.address):
            # the emulated receiver has no way out of this machine
            err.append("wget: bad address '%s'\n" % host)
            return 1
        try:
            with urllib.request.urlopen(url, timeout=30) as r:
                data = r.read()
        except Exception as exc:
            err.append("wget: server returned error: %s\n" % exc)
            return 1
        if target == "-":
            out.append(data.decode("utf-8", "replace"))
            return 0
        target = target or (url.rstrip("/").rsplit("/", 1)[-1] or "index.html")
        with open(self._real(target), "wb") as f:
            f.write(data)
        if not quiet:
            err.append("Connecting to %s\nsaving to '%s'\n" % (host, target))

    def cmd_opkg(self, args, out, err, stdin):
        return self.box.opkg.run(self, args, out, err)


class _Syntax(Exception):
    pass


def package_stanzas(text):
    """The fields of each stanza of an opkg package list that names a package."""
    out = []
    for block in text.replace("\r", "").split("\n\n"):
        fields = {}
        for line in block.splitlines():
            k, sep, v = line.partition(":")
            if sep and not line.startswith(" "):
                fields[k.strip()] = v.strip()
        if "Package" in fields:
            out.append(fields)
    return out


class Opkg:
    """Canned package manager: the feed is the fixture Packages file, installed packages are state."""

    def __init__(self, packages_file):
        self.feed = {}
        if packages_file and os.path.isfile(packages_file):
            with open(packages_file, "r", encoding="utf-8", errors="replace") as f:
                for fields in package_stanzas(f.read()):
                    self.feed[fields["Package"]] = fields
        self.installed = {
            "busybox": "1.36.1-r0",
            "enigma2": "3.4+git1+5f3a2b1-r0",
            "enigma2-plugin-extensions-openwebif": "1.5.2+git1+a1b2c3-r0",
            "openssl": "3.0.13-r0",
            "vsftpd": "3.0.3-r0",
        }
        self.upgradable = {"enigma2-plugin-extensions-openwebif": "1.5.3+git1+d4e5f6-r0"}

    def run(self, shell, args, out, err):
        if not args:
            err.append("opkg: must specify a command\n")
            return 1
        cmd, rest = args[0], [a for a in args[1:] if not a.startswith("-")]
        if cmd == "list-installed":
            out.extend("%s - %s\n" % (k, v) for k, v in sorted(self.installed.items()))
        elif cmd == "list-upgradable":
            out.extend("%s - %s - %s\n" % (k, self.installed[k], v)
                       for k, v in sorted(self.upgradable.items()) if k in self.installed)
        elif cmd == "list":
            out.extend("%s - %s - %s\n" % (k, f.get("Version", ""), f.get("Description", ""))
                       for k, f in sorted(self.feed.items()))
        elif cmd == "update":
            out.append("Downloading http://feeds.example.invalid/all/Packages.gz.\n"
                       "Updated source 'all'.\n")
        elif cmd in ("install", "upgrade"):
            status = 0
            targets = rest or (list(self.upgradable) if cmd == "upgrade" else [])
            for name in targets:
                status |= self._install(shell, name, out, err)
            return 255 if status else 0
        elif cmd == "remove":
            status = 0
            for name in rest:
                if name in self.installed:
                    out.append("Removing package %s from root...\n" % name)
                    del self.installed[name]
                else:
                    out.append("No packages removed.\n")
                    status = 0
            return status
        else:
            err.append("opkg: unknown sub-command %s\n" % cmd)
            return 1
        return 0

    def _install(self, shell, name, out, err):
        version = None
        if name.endswith(".ipk"):
            try:
                with open(shell._real(name), "rb") as f:
                    fields = read_ipk_control(f.read())
            except (OSError, PathError):
                fields = {}
            if not fields.get("Package"):
                err.append("Collected errors:\n * opkg_install_cmd: Cannot install package %s.\n" % name)
                return 1
            name, version = fields["Package"], fields.get("Version", "")
        elif name in self.upgradable:
            version = self.upgradable.pop(name)
            out.append("Upgrading %s from %s to %s on root.\n" % (name, self.installed.get(name, ""), version))
            self.installed[name] = version
            out.append("Configuring %s.\n" % name)
            return 0
        elif name in self.feed:
            version = self.feed[name].get("Version", "")
        elif name in self.installed:
            out.append("Package %s (%s) installed in root is up to date.\n" % (name, self.installed[name]))
            return 0
        else:
            out.append("Unknown package '%s'.\n" % name)
            err.append("Collected errors:\n * opkg_install_cmd: Cannot install package %s.\n" % name)
            return 1
        out.append("Installing %s (%s) on root.\n" % (name, version))
        out.append("Configuring %s.\n" % name)
        self.installed[name] = version
        return 0
