"""How scripts/package configures the package's build: Debian's hardening flags, and the
maintainer field from the variables Debian's tools read, the usual ones, or git's settings.

cmake, cpack and git are stand-ins that record their arguments, and lintian one that passes;
dpkg-buildflags is Debian's own."""
import os
import pathlib
import shlex
import subprocess
import tempfile
import unittest

TOP = pathlib.Path(__file__).resolve().parents[2]

STUBS = {
    "dpkg-query": 'echo "install ok installed"\n',
    "cmake": 'for a in "$@"; do printf "%s\\n" "$a"; done >>"$STUB_LOG"\n',
    "cpack": 'touch veltrano_0.1.0_amd64.deb\n',
    "lintian": 'exit 0\n',
    # git's settings, as the test gives them.
    "git": 'case "$*" in *user.name*) [ -n "$GIT_NAME" ] && echo "$GIT_NAME" ;; '
           '*user.email*) [ -n "$GIT_EMAIL" ] && echo "$GIT_EMAIL" ;; esac\n'
           '[ -n "$GIT_NAME$GIT_EMAIL" ]\n',
}


def configure(**env):
    """The cmake arguments scripts/package configures with, and what it said."""
    with tempfile.TemporaryDirectory() as d:
        d = pathlib.Path(d)
        (d / "stubs").mkdir()
        for name, body in STUBS.items():
            stub = d / "stubs" / name
            stub.write_text("#!/bin/sh\n" + body)
            stub.chmod(0o755)
        log = d / "cmake-args"
        base = {"PATH": f"{d / 'stubs'}:/usr/bin:/bin", "HOME": str(d), "STUB_LOG": str(log),
                "VELTRANO_PACKAGE_DIR": str(d / "build"), "GIT_NAME": "", "GIT_EMAIL": ""}
        (d / "build").mkdir()
        r = subprocess.run(["/bin/bash", str(TOP / "scripts/package")], env={**base, **env},
                           capture_output=True, text=True, timeout=120, stdin=subprocess.DEVNULL)
        if r.returncode != 0:
            raise AssertionError(r.stderr)
        args = log.read_text().splitlines()
        return {a.split("=", 1)[0][2:]: a.split("=", 1)[1] for a in args if a.startswith("-D") and "=" in a}, r.stderr


class PackageBuildTest(unittest.TestCase):
    def test_the_build_uses_debians_hardening_flags(self):
        defs, _ = configure(DEBEMAIL="jane@example.org")
        cxx = shlex.split(defs["CMAKE_CXX_FLAGS"])
        for flag in ["-fstack-protector-strong", "-D_FORTIFY_SOURCE=2", "-Werror=format-security"]:
            self.assertIn(flag, cxx)
        for name in ["CMAKE_EXE_LINKER_FLAGS", "CMAKE_SHARED_LINKER_FLAGS"]:
            self.assertIn("-Wl,-z,relro", defs[name])
            self.assertIn("-Wl,-z,now", defs[name])

    def test_the_maintainer_comes_from_the_first_source_that_names_one(self):
        cases = [
            ({"DEBFULLNAME": "Jane Doe", "DEBEMAIL": "jane@example.org"}, "Jane Doe <jane@example.org>"),
            ({"DEBEMAIL": "Jane Doe <jane@example.org>"}, "Jane Doe <jane@example.org>"),
            ({"NAME": "Jim Roe", "EMAIL": "jim@example.org"}, "Jim Roe <jim@example.org>"),
            ({"DEBEMAIL": "jane@example.org", "GIT_NAME": "Git Name"}, "Git Name <jane@example.org>"),
            ({"GIT_NAME": "Git Name", "GIT_EMAIL": "git@example.org"}, "Git Name <git@example.org>"),
            ({"EMAIL": "only@example.org"}, "Veltrano <only@example.org>"),
        ]
        for env, maintainer in cases:
            with self.subTest(env=env):
                defs, said = configure(**env)
                self.assertEqual(defs["VELTRANO_PACKAGE_MAINTAINER"], maintainer)
                self.assertNotIn("no maintainer address", said)

    def test_without_any_address_it_says_so(self):
        defs, said = configure()
        self.assertEqual(defs["VELTRANO_PACKAGE_MAINTAINER"], "Veltrano <veltrano@localhost>")
        self.assertIn("no maintainer address given", said)


if __name__ == "__main__":
    unittest.main()
