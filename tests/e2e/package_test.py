#!/usr/bin/python3
"""The Debian package: what it holds, what it declares, that lintian finds nothing in it,
and that its program runs.

Usage: package_test.py PACKAGE.deb | DIRECTORY

A directory must hold exactly one varnok_*.deb (as `cpack -G DEB` leaves it in the build
directory). The package is unpacked with dpkg-deb into a scratch folder, checked there, and
its program started under a private Xvfb, then ended with ctrl+q.
"""
import configparser
import glob
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xsession  # noqa: E402
from xsession import WHITE, Session, wait_for  # noqa: E402

# Clear of the displays the other end-to-end suites start from.
xsession.FIRST_DISPLAY = 180

APP_ID = "org.pandrillo.varnok"
DESKTOP = "usr/share/applications/%s.desktop" % APP_ID
METAINFO = "usr/share/metainfo/%s.metainfo.xml" % APP_ID
PROGRAM = "usr/games/varnok"
DOCS = ["usr/share/man/man6/varnok.6.gz", "usr/share/doc/varnok/copyright",
        "usr/share/doc/varnok/changelog.gz"]
ICONS = {
    "usr/share/icons/hicolor/48x48/apps/%s.png" % APP_ID: (48, 48),
    "usr/share/icons/hicolor/128x128/apps/%s.png" % APP_ID: (128, 128),
    "usr/share/icons/hicolor/scalable/apps/%s.svg" % APP_ID: None,
}

PACKAGE = None  # set from the command line


def find_package(path):
    if os.path.isfile(path):
        return path
    found = glob.glob(os.path.join(path, "varnok_*.deb"))
    if len(found) != 1:
        raise SystemExit("expected one varnok_*.deb in %s, found %r" % (path, found))
    return found[0]


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


class PackageTest(unittest.TestCase):
    maxDiff = 2000

    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix="varnok-package-")
        cls.root = os.path.join(cls.scratch, "root")
        subprocess.run(["dpkg-deb", "-x", PACKAGE, cls.root], check=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def path(self, relative):
        return os.path.join(self.root, relative)

    def field(self, name):
        return subprocess.run(["dpkg-deb", "-f", PACKAGE, name], check=True,
                              capture_output=True, text=True).stdout.strip()

    def test_tree(self):
        """The program with the games, its manual page, copyright and changelog, the desktop
        entry, the icons and the metainfo, where the desktop finds them, and the entry
        pointing at the program and the icons."""
        wanted = [PROGRAM, *DOCS, DESKTOP, METAINFO, *ICONS]
        self.assertEqual([p for p in wanted if not os.path.isfile(self.path(p))], [],
                         "missing from the package")
        self.assertTrue(os.access(self.path(PROGRAM), os.X_OK))
        for icon, size in ICONS.items():
            if size is not None:
                self.assertEqual(png_size(self.path(icon)), size, icon)

        entry = configparser.ConfigParser(interpolation=None)
        entry.optionxform = str
        entry.read(self.path(DESKTOP), encoding="utf-8")
        desktop = entry["Desktop Entry"]
        self.assertEqual(desktop["Exec"], "varnok")
        self.assertEqual(desktop["Icon"], APP_ID)
        self.assertEqual(desktop["Name"], "Varnok!")

        # Checks the metainfo against the tree: its launchable desktop file, among others.
        result = subprocess.run(["appstreamcli", "validate-tree", "--no-net",
                                 self.path("usr")], capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_control(self):
        self.assertEqual(self.field("Package"), "varnok")
        self.assertEqual(self.field("Section"), "games")
        depends = [d.strip().split()[0] for d in self.field("Depends").split(",")]
        # The font by hand, the libraries by dpkg-shlibdeps.
        for package in ("fonts-dejavu-extra", "libsdl2-2.0-0", "libfreetype6", "libc6"):
            self.assertIn(package, depends)

    def test_lintian_finds_nothing(self):
        """Debian's own checks: no error, no warning (notes are not findings)."""
        result = subprocess.run(["lintian", "--fail-on", "error,warning", PACKAGE],
                                capture_output=True, text=True)
        findings = [line for line in result.stdout.splitlines() if line[:2] in ("E:", "W:")]
        self.assertEqual(findings, [])
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_unpacked_program_runs_and_quits(self):
        shots = os.path.join(self.scratch, "shots")
        session = Session(self.path(PROGRAM), shots)
        self.addCleanup(session.close)
        try:
            session.find_window()
            # Keys sent before the window is drawn might reach no one.
            wait_for(lambda: session.shot().arena_colours() == {WHITE}, "the idle arena")
            session.focus()
            session.key("ctrl+q")
            self.assertEqual(session.exit_code(), 0)
        except BaseException:
            # The scratch folder goes at the end; the program's output is all that is kept.
            session.close()
            with open(os.path.join(shots, "varnok.log"), errors="replace") as f:
                sys.stderr.write("--- the program's output ---\n" + f.read())
            raise


if __name__ == "__main__":
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    PACKAGE = find_package(sys.argv[1])
    unittest.main(argv=[sys.argv[0], "-v", *sys.argv[2:]])
