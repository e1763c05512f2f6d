"""The Debian package made from this build tree: Debian's package checker finds no error and no
warning in it. scripts/package runs the same check, with nothing left out, over the package it
builds in a tree of its own (prefix /usr, the maintainer it is given)."""
import os
import pathlib
import subprocess
import tempfile
import unittest

BUILD = pathlib.Path(os.environ["VELTRANO_BUILD_TREE"])
# A real address: the package of a build with none names veltrano@localhost, which the checker
# rightly calls an error, and scripts/package says so when it builds one.
MAINTAINER = "Jane Doe <jane@example.org>"
# What this tree's own configuration gives its package and the package build's tree does not: the
# changelog written at configure time with the default maintainer, and, for the /usr/local layout
# of a test tree, the web view module in /usr/lib itself, for which the package runs ldconfig.
THIS_TREE_ONLY = ["bogus-mail-host-in-debian-changelog", "maintscript-calls-ldconfig"]


class Lintian(unittest.TestCase):
    def test_the_package_has_no_error_and_no_warning(self):
        with tempfile.TemporaryDirectory() as d:
            made = subprocess.run(
                ["cpack", "-G", "DEB", "--config", str(BUILD / "CPackConfig.cmake"), "-B", d,
                 "-D", f"CPACK_DEBIAN_PACKAGE_MAINTAINER={MAINTAINER}"],
                capture_output=True, text=True, timeout=600, stdin=subprocess.DEVNULL)
            self.assertEqual(made.returncode, 0, made.stdout + made.stderr)
            debs = sorted(pathlib.Path(d).glob("veltrano_*.deb"))
            self.assertEqual(len(debs), 1, made.stdout)
            checked = subprocess.run(
                ["lintian", "--fail-on", "error,warning", "--tag-display-limit", "0",
                 "--suppress-tags", ",".join(THIS_TREE_ONLY), str(debs[0])],
                capture_output=True, text=True, timeout=600, stdin=subprocess.DEVNULL)
            said = checked.stdout + checked.stderr
            self.assertEqual(checked.returncode, 0, said)
            self.assertNotRegex(said, r"(?m)^[EW]: ")


if __name__ == "__main__":
    unittest.main()
