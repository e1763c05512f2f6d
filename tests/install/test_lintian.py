"""The Debian package made from this build tree: Debian's package checker finds no error and no
warning in it, and its fields name what the program needs besides its libraries. scripts/package
runs the same check, with nothing left out, over the package it builds in a tree of its own
(prefix /usr, the maintainer it is given)."""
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
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        made = subprocess.run(
            ["cpack", "-G", "DEB", "--config", str(BUILD / "CPackConfig.cmake"), "-B", cls.folder.name,
             "-D", f"CPACK_DEBIAN_PACKAGE_MAINTAINER={MAINTAINER}"],
            capture_output=True, text=True, timeout=600, stdin=subprocess.DEVNULL)
        cls.made = made.stdout + made.stderr if made.returncode != 0 else ""
        cls.debs = sorted(pathlib.Path(cls.folder.name).glob("veltrano_*.deb"))

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def deb(self):
        self.assertEqual(self.made, "")
        self.assertEqual(len(self.debs), 1)
        return self.debs[0]

    def test_the_package_has_no_error_and_no_warning(self):
        checked = subprocess.run(
            ["lintian", "--fail-on", "error,warning", "--tag-display-limit", "0",
             "--suppress-tags", ",".join(THIS_TREE_ONLY), str(self.deb())],
            capture_output=True, text=True, timeout=600, stdin=subprocess.DEVNULL)
        said = checked.stdout + checked.stderr
        self.assertEqual(checked.returncode, 0, said)
        self.assertNotRegex(said, r"(?m)^[EW]: ")

    def test_it_recommends_what_opens_its_documents_and_shows_it_on_wayland(self):
        # xdg-open on a desktop that names no environment reads a file's type from the shared
        # MIME database through libfile-mimeinfo-perl's mimetype; without it a .vlt is plain text.
        field = subprocess.run(["dpkg-deb", "--field", str(self.deb()), "Recommends"],
                               capture_output=True, text=True, timeout=120, stdin=subprocess.DEVNULL)
        self.assertEqual(field.returncode, 0, field.stderr)
        recommended = {p.strip().split(" ")[0] for p in field.stdout.split(",")}
        self.assertLessEqual({"xdg-utils", "libfile-mimeinfo-perl"}, recommended, field.stdout)
        # A Wayland session without XWayland shows the program only through Qt's Wayland platform.
        self.assertIn("qt6-wayland", recommended, field.stdout)


if __name__ == "__main__":
    unittest.main()
