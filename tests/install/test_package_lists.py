"""The Debian packages each script asks apt-get for, on a machine that has none of them.

The scripts run with stand-ins for dpkg-query (nothing is installed), sudo and apt-get (which
records the packages asked for and refuses, so the script stops there)."""
import os
import pathlib
import subprocess
import tempfile
import unittest

TOP = pathlib.Path(__file__).resolve().parents[2]

# What only the tests, the benchmarks or fuzzing use: someone who only runs the program never
# needs them.
TEST_ONLY = {"libgtest-dev", "libgmock-dev", "chromium", "nodejs", "npm", "wrk", "xvfb", "xauth", "openbox",
             "fonts-dejavu-core", "desktop-file-utils", "clang-14", "libclang-rt-14-dev"}
# Debian's package checker: the tests and scripts/package run it.
CHECKER = {"lintian"}
EMULATOR = {"python3-pyftpdlib", "python3-openssl"}
PROGRAM = {"qt6-base-dev", "libcurl4-openssl-dev", "vlc-bin", "vlc-plugin-qt", "ffmpeg"}
VLC = {"vlc-bin", "vlc-plugin-base", "vlc-plugin-qt"}

STUBS = {
    "dpkg-query": "exit 1\n",
    "sudo": 'exec "$@"\n',
    "apt-get": 'case "$*" in *install*) printf "%s\\n" "$@" >"$STUB_LOG"; exit 100 ;; esac\n',
}


def requested(script, *args):
    """The packages script asks apt-get to install."""
    with tempfile.TemporaryDirectory() as d:
        for name, body in STUBS.items():
            stub = pathlib.Path(d, name)
            stub.write_text("#!/bin/sh\n" + body)
            stub.chmod(0o755)
        log = pathlib.Path(d, "apt-get.log")
        env = dict(os.environ, PATH=d + ":" + os.environ["PATH"], STUB_LOG=str(log))
        # Should a script get past its packages, it builds in the scratch folder.
        for var in ("VELTRANO_BUILD_DIR", "VELTRANO_BENCH_DIR", "VELTRANO_FUZZ_DIR", "VELTRANO_PACKAGE_DIR"):
            env[var] = str(pathlib.Path(d, "build"))
        done = subprocess.run([str(TOP / "scripts" / script), *args], env=env, cwd=d,
                              stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=120)
        assert done.returncode != 0, f"{script} went on without its packages:\n{done.stderr}"
        assert log.exists(), f"{script} asked apt-get for nothing:\n{done.stderr}"
        packages = log.read_text().split()
        return {p for p in packages if not p.startswith("-") and p != "install"}


class PackageLists(unittest.TestCase):
    def test_each_script_asks_for_its_own_packages(self):
        cases = [
            # script and arguments, packages it needs, packages it must not install
            (("run",), PROGRAM, TEST_ONLY | EMULATOR),
            (("run", "--demo"), PROGRAM | EMULATOR, TEST_ONLY),
            (("test",), PROGRAM | EMULATOR | CHECKER | {"libgtest-dev", "chromium", "desktop-file-utils", "xvfb", "openbox"},
             {"wrk", "clang-14"}),
            # The part-file benchmark runs against the receiver emulator.
            (("bench",), {"qt6-base-dev", "wrk"} | EMULATOR, VLC | {"libgtest-dev", "chromium", "nodejs"}),
            (("fuzz",), {"qt6-base-dev", "clang-14", "libclang-rt-14-dev"},
             VLC | EMULATOR | {"libgtest-dev", "chromium", "nodejs", "wrk"}),
            (("package",), {"qt6-base-dev", "dpkg-dev"} | CHECKER, TEST_ONLY | EMULATOR),
        ]
        for command, needed, unwanted in cases:
            with self.subTest(command=" ".join(command)):
                got = requested(*command)
                self.assertLessEqual(needed, got)
                self.assertFalse(got & unwanted, f"asks for {sorted(got & unwanted)}")


if __name__ == "__main__":
    unittest.main()
