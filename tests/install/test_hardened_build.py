"""The sources that call what glibc's fortified headers mark "use the result" (ftruncate, write,
read, chdir, ...) compile without a warning under the package's flags (hardening=+all), as
scripts/package builds them. The ordinary build has no _FORTIFY_SOURCE, so it never sees these."""
import concurrent.futures
import json
import os
import pathlib
import re
import shlex
import subprocess
import unittest

BUILD = pathlib.Path(os.environ["VELTRANO_BUILD_TREE"])
TOP = pathlib.Path(__file__).resolve().parents[2]
CHECKED = re.compile(r"::(ftruncate|write|read|pread|pwrite|chdir|fchdir|fchown|chown|lchown|setuid|"
                     r"setgid|pipe|pipe2|dup|fread|fwrite|realpath|getcwd|system)\(")


def package_flags():
    env = dict(os.environ, DEB_BUILD_MAINT_OPTIONS="hardening=+all", DEB_CFLAGS_MAINT_STRIP="-g",
               DEB_CXXFLAGS_MAINT_STRIP="-g")
    flags = []
    for name in ("CPPFLAGS", "CXXFLAGS"):
        got = subprocess.run(["dpkg-buildflags", "--get", name], capture_output=True, text=True,
                             env=env, cwd=TOP, timeout=60, check=True)
        flags += shlex.split(got.stdout)
    return flags


def target_of(source):
    """The CMake target a source of src/ is built in: one per folder, the program for main.cpp."""
    parts = source.relative_to(TOP / "src").parts
    return "veltrano" if len(parts) == 1 else "veltrano_" + parts[0]


class HardenedBuild(unittest.TestCase):
    def test_results_the_fortified_headers_ask_for_are_used(self):
        commands = json.loads((BUILD / "compile_commands.json").read_text())
        by_target, by_file = {}, {}
        for entry in commands:
            by_file[os.path.realpath(entry["file"])] = entry
            found = re.search(r"-o CMakeFiles/([A-Za-z0-9_]+)\.dir/", entry["command"])
            if found:
                by_target.setdefault(found.group(1), entry)
        sources = sorted(p for p in (TOP / "src").rglob("*.cpp")
                         if CHECKED.search(p.read_text(encoding="utf-8", errors="replace")))
        self.assertTrue(sources)
        hardening = package_flags()

        def check(source):
            # The file's own command where it has one: a source may carry definitions of its own.
            entry = by_file.get(os.path.realpath(source)) or by_target[target_of(source)]
            words = shlex.split(entry["command"])
            # The target's own flags, for this one file; the package's flags after them win.
            kept, skip = [], False
            for word in words:
                if skip:
                    skip = False
                    continue
                if word in ("-o", "-c"):
                    skip = True
                    continue
                if word in ("-g", "-Winvalid-pch"):
                    continue
                kept.append(word)
            # The warning comes with the code, not from a syntax check alone.
            run = subprocess.run(kept + hardening + ["-c", str(source), "-o", os.devnull], capture_output=True,
                                 text=True, cwd=entry["directory"], timeout=600,
                                 stdin=subprocess.DEVNULL)
            return source, run.returncode, run.stderr

        with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
            for source, code, said in pool.map(check, sources):
                with self.subTest(source=str(source.relative_to(TOP))):
                    self.assertEqual(code, 0, said)
                    self.assertNotIn("warning:", said)


if __name__ == "__main__":
    unittest.main()
