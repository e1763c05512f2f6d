"""FTP sessions cut, or a command refused, at a chosen command, once each.

--ftp-cut-before CMD:PATTERN ends the session when the command CMD arrives on a receiver path
matching the pattern (shell wildcards over the whole path, "*" crossing "/"), before it runs.
--ftp-cut-after CMD:PATTERN runs the command and then ends the session without its answer, so the
client cannot tell whether it happened. --ftp-refuse-once CMD:PATTERN answers the command 550
without running it. For RNTO the path is the new name. Each rule acts on the first command it
matches only, so that a client's next try goes through. A cut logs {"proto": "ftp", "event": "cut",
"cmd": CMD, "arg": path}, a refusal the same with "event": "refused".
--ftp-cut-armed CMD:FILE ends the session when the command CMD arrives while FILE exists, before it
runs, and removes FILE: a test arms it for the one command it means (a keep-alive's PWD)."""

import fnmatch
import os


def _rule(box, option, cmd, path):
    """The virtual path, when a rule of the option not yet used matches; it is used up then."""
    done = box.__dict__.setdefault("_ftp_rules_done", set())
    for index, rule in enumerate(getattr(box.opts, option, None) or []):
        want, _, pattern = rule.partition(":")
        if want.upper() != cmd.upper() or (option, index) in done:
            continue
        try:
            vpath = box.rootfs.virtual(path)
        except Exception:
            vpath = path
        if fnmatch.fnmatchcase(vpath, pattern):
            done.add((option, index))
            return vpath
    return None


def take_armed(box, option, cmd):
    """True when a CMD:FILE rule of the option (ftp_cut_armed, ftp_busy_armed) for the command has
    its file; the file goes, so that the rule acts once for each arming."""
    for rule in getattr(box.opts, option, None) or []:
        want, _, trigger = rule.partition(":")
        if want.upper() != cmd.upper() or not trigger:
            continue
        try:
            os.remove(trigger)
        except FileNotFoundError:
            continue
        return True
    return False


class CutCommands:
    """Mixin of the FTP handler; the box's options ftp_cut_before, ftp_cut_after and
    ftp_refuse_once hold the rules."""

    box = None
    _unanswered = False

    def process_command(self, cmd, *args, **kwargs):
        path = args[0] if args and isinstance(args[0], str) else ""
        if take_armed(self.box, "ftp_cut_armed", cmd):
            self.box.log.write("ftp", event="cut", cmd=cmd, arg=path)
            self.close()
            return None
        before = _rule(self.box, "ftp_cut_before", cmd, path)
        if before is not None:
            self.box.log.write("ftp", event="cut", cmd=cmd, arg=before)
            self.close()
            return None
        refused = _rule(self.box, "ftp_refuse_once", cmd, path)
        if refused is not None:
            self.box.log.write("ftp", event="refused", cmd=cmd, arg=refused)
            if cmd.upper() == "RNTO":
                self._rnfr = None
            self.respond("550 Permission denied.")
            return None
        after = _rule(self.box, "ftp_cut_after", cmd, path)
        if after is None:
            return super().process_command(cmd, *args, **kwargs)
        self._unanswered = True
        try:
            return super().process_command(cmd, *args, **kwargs)
        finally:
            self._unanswered = False
            self.box.log.write("ftp", event="cut", cmd=cmd, arg=after)
            self.close()

    def respond(self, resp, *args, **kwargs):
        if self._unanswered:
            self._last_response = resp  # done, but the answer never leaves
            return None
        return super().respond(resp, *args, **kwargs)
