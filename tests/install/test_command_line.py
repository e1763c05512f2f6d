"""Asked for help or a version, the program and the scripts answer and end: no display, no
preference file, no package installed, nothing built."""
import os
import pathlib
import subprocess
import tempfile
import unittest

TOP = pathlib.Path(__file__).resolve().parents[2]
PROGRAM = os.environ.get("VELTRANO_BINARY", "")

# Every outside program a script could start to install or build: each records that it ran.
RECORDED = ["apt-get", "sudo", "dpkg-query", "npm", "cmake", "ninja", "cpack", "dpkg-buildflags",
            "unshare", "python3", "ctest"]


class Home:
    """An empty home, a PATH whose installers and build tools record their calls, no display."""

    def __init__(self, d):
        self.dir = pathlib.Path(d)
        self.stubs = self.dir / "stubs"
        self.stubs.mkdir()
        self.calls = self.dir / "calls"
        for name in RECORDED:
            stub = self.stubs / name
            stub.write_text(f'#!/bin/sh\necho "{name} $*" >>"{self.calls}"\nexit 1\n')
            stub.chmod(0o755)
        self.env = {
            "PATH": f"{self.stubs}:/usr/bin:/bin",
            "HOME": str(self.dir / "home"),
            "XDG_CONFIG_HOME": str(self.dir / "home/.config"),
            "XDG_RUNTIME_DIR": str(self.dir / "run"),
            # Starting for real would need this display, which is not there.
            "QT_QPA_PLATFORM": "xcb",
            "VELTRANO_BUILD_DIR": str(self.dir / "build"),
            "VELTRANO_PACKAGE_DIR": str(self.dir / "build-package"),
        }
        (self.dir / "home").mkdir()

    def run(self, *command):
        return subprocess.run(command, env=self.env, capture_output=True, text=True, timeout=120,
                              stdin=subprocess.DEVNULL)

    def untouched(self, test):
        test.assertFalse(self.calls.exists(), self.calls.read_text() if self.calls.exists() else "")
        test.assertEqual(list((self.dir / "home").iterdir()), [])
        test.assertFalse((self.dir / "build").exists())
        test.assertFalse((self.dir / "build-package").exists())


@unittest.skipUnless(PROGRAM, "VELTRANO_BINARY names the built program")
class ProgramTest(unittest.TestCase):
    def test_help_and_version_end_without_a_display(self):
        for args, first in [(["--help"], "Usage: veltrano [OPTION...] [FILE...]"),
                            (["-h"], "Usage: veltrano [OPTION...] [FILE...]"),
                            (["some.vlt", "--help"], "Usage: veltrano [OPTION...] [FILE...]"),
                            (["--version"], "Veltrano ")]:
            with self.subTest(args=args), tempfile.TemporaryDirectory() as d:
                home = Home(d)
                r = home.run(PROGRAM, *args)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertTrue(r.stdout.startswith(first), r.stdout)
                self.assertEqual(r.stderr, "")
                home.untouched(self)

    def test_help_names_every_option(self):
        with tempfile.TemporaryDirectory() as d:
            out = Home(d).run(PROGRAM, "--help").stdout
        for option in ["--debug-logging", "--help", "--version", ".vlt", ".vltc"]:
            self.assertIn(option, out)

    def test_demo_says_where_the_emulated_receiver_is(self):
        with tempfile.TemporaryDirectory() as d:
            home = Home(d)
            r = home.run(PROGRAM, "--demo")
            self.assertEqual(r.returncode, 2)
            self.assertEqual(r.stdout, "")
            self.assertIn("scripts/run --demo", r.stderr)
            home.untouched(self)


class ScriptsTest(unittest.TestCase):
    def test_help_prints_the_usage_and_ends(self):
        for script, args in [("run", ["--help"]), ("run", ["-h"]), ("run", ["--demo", "--help"]),
                             ("test", ["--help"]), ("test", ["-h"]), ("package", ["--help"]),
                             ("bench", ["--help"]), ("bench", ["listbox", "-h"]), ("fuzz", ["--help"]),
                             ("fuzz", ["-h"])]:
            with self.subTest(script=script, args=args), tempfile.TemporaryDirectory() as d:
                home = Home(d)
                r = home.run("/bin/bash", str(TOP / "scripts" / script), *args)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertTrue(r.stdout.startswith(f"Usage: scripts/{script}"), r.stdout)
                home.untouched(self)

    def test_run_names_where_the_programs_options_are_told_before_anything_is_built(self):
        # What it names is there in a fresh clone; the program's own help only once it is built.
        with tempfile.TemporaryDirectory() as d:
            out = Home(d).run("/bin/bash", str(TOP / "scripts" / "run"), "--help").stdout
        for line in out.splitlines():
            if "build/src/veltrano" in line:
                self.assertIn("Once scripts/run has built the program", line)
        pages = [word.rstrip(".") for word in out.split() if word.endswith(".1") or word.endswith(".1.")]
        self.assertTrue(pages, out)
        for page in pages:
            self.assertTrue((TOP / page).is_file(), page)

    def test_unknown_arguments_are_refused_before_anything_runs(self):
        # scripts/run hands the program's options on: one that neither takes is refused too,
        # before any option or file after it.
        for script, args in [("test", ["--frobnicate"]), ("package", ["--frobnicate"]),
                             ("bench", ["--frobnicate"]), ("fuzz", ["--frobnicate"]),
                             ("run", ["--frobnicate"]), ("run", ["--demo", "--frobnicate"]),
                             ("run", ["--debug-logging", "-style", "Fusion", "a.vlt", "--frobnicate"])]:
            with self.subTest(script=script, args=args), tempfile.TemporaryDirectory() as d:
                home = Home(d)
                r = home.run("/bin/bash", str(TOP / "scripts" / script), *args)
                self.assertEqual(r.returncode, 2)
                self.assertIn("unknown argument --frobnicate", r.stderr)
                self.assertIn(f"Usage: scripts/{script}", r.stderr)
                home.untouched(self)

    def test_run_hands_the_programs_options_on(self):
        for args in [["--debug-logging"], ["-platform", "offscreen", "--style=Fusion", "a.vlt"],
                     ["--reverse", "--", "--frobnicate"], ["--demo", "--debug-logging"]]:
            with self.subTest(args=args), tempfile.TemporaryDirectory() as d:
                home = Home(d)
                r = home.run("/bin/bash", str(TOP / "scripts" / "run"), *args)
                self.assertNotIn("unknown argument", r.stderr)
                # On to the installation, which the stand-in installers fail.
                self.assertTrue(home.calls.exists(), r.stderr)


if __name__ == "__main__":
    unittest.main()
