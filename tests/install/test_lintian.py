"""The Debian package made from this build tree, as scripts/package makes it from its own:
Debian's package checker finds no error and no warning in it."""
import os
import pathlib
import subprocess
import tempfile
import unittest

BUILD = pathlib.Path(os.environ["VELTRANO_BUILD_TREE"])
# A real address: the package of a build with none names veltrano@localhost, which the checker
# rightly calls an error, and scripts/package says so when it builds one.
MAINTAINER = "Jane Doe <jane@example.org>"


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
                ["lintian", "--fail-on", "error,warning", "--no-tag-display-limit", str(debs[0])],
                capture_output=True, text=True, timeout=600, stdin=subprocess.DEVNULL)
            said = checked.stdout + checked.stderr
            self.assertEqual(checked.returncode, 0, said)
            self.assertNotRegex(said, r"(?m)^[EW]: ")


if __name__ == "__main__":
    unittest.main()
