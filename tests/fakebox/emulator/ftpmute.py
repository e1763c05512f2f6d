"""An FTP server that stalls in the middle of a session: --ftp-mute-armed CMD:FILE gives the
command CMD no answer while FILE exists, and that session answers nothing more from then on, as a
server on a hung disk does (the commands are still logged; the stall as {"event": "muted", "cmd":
CMD}). Sessions that did not reach such a command are served as ever, and new ones are too.
--ftp-busy-armed CMD:FILE answers the command CMD "450 File busy, try again later." without running
it when FILE exists, and removes FILE, so that a test arms it for the one command it means (logged
as {"event": "busy", "cmd": CMD})."""

import os

from .ftpcuts import take_armed


class MutedCommands:
    """Mixin of the FTP handler; the box's option ftp_mute_armed holds the rules."""

    box = None
    _muted = False

    def process_command(self, cmd, *args, **kwargs):
        if not self._muted:
            for rule in getattr(self.box.opts, "ftp_mute_armed", None) or []:
                want, _, trigger = rule.partition(":")
                if want.upper() == cmd.upper() and trigger and os.path.exists(trigger):
                    self._muted = True
                    self.box.log.write("ftp", event="muted", cmd=cmd)
                    break
        if self._muted:
            return None
        if take_armed(self.box, "ftp_busy_armed", cmd):
            self.box.log.write("ftp", event="busy", cmd=cmd)
            self.respond("450 File busy, try again later.")
            return None
        return super().process_command(cmd, *args, **kwargs)

    def respond(self, resp, *args, **kwargs):
        if self._muted:
            return None
        return super().respond(resp, *args, **kwargs)
