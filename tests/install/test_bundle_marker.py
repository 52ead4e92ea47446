#!/usr/bin/env python3
"""tools/bundle_marker.py against small files standing in for an executable."""
import os
import subprocess
import sys
import tempfile
import unittest

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "bundle_marker.py")
UNSET = b"__NUVET_BUNDLE_TYPE_VAR_UNK\0"
DEB = b"__NUVET_BUNDLE_TYPE_VAR_DEB\0"


def run(*args):
    return subprocess.run([sys.executable, TOOL, *args], capture_output=True, text=True).returncode


class BundleMarker(unittest.TestCase):
    def file_with(self, content):
        handle, path = tempfile.mkstemp()
        with os.fdopen(handle, "wb") as f:
            f.write(content)
        self.addCleanup(os.remove, path)
        return path

    def test_set_writes_the_kind_in_place_and_nothing_else(self):
        for kind, ending in (("deb", b"_DEB"), ("rpm", b"_RPM"), ("appimage", b"_APP"), ("msi", b"_MSI"),
                             ("nsis", b"_NSS")):
            with self.subTest(kind=kind):
                before = b"\x7fELF head\0" + UNSET + b"tail bytes"
                path = self.file_with(before)
                self.assertEqual(run("set", path, kind), 0)
                with open(path, "rb") as f:
                    after = f.read()
                self.assertEqual(after, before.replace(b"_UNK\0", ending + b"\0"))
                self.assertEqual(run("check", path, kind), 0)

    def test_refuses_files_without_exactly_one_marker_and_leaves_them_alone(self):
        cases = {
            "no marker": b"nothing here",
            "two markers": UNSET + b"gap" + UNSET,
            "a set and an unset marker": DEB + UNSET,
            "already set": DEB,
            "prefix only, the 23-byte constant": b"__NUVET_BUNDLE_TYPE_VAR\0",
        }
        for name, content in cases.items():
            with self.subTest(name):
                path = self.file_with(content)
                self.assertNotEqual(run("set", path, "deb"), 0)
                with open(path, "rb") as f:
                    self.assertEqual(f.read(), content)

    def test_check_wants_one_marker_reading_the_kind(self):
        cases = [
            (DEB, "deb", 0),
            (DEB, "rpm", 1),
            (UNSET, "deb", 1),
            (DEB + DEB, "deb", 1),
            (b"no marker", "deb", 1),
        ]
        for content, kind, status in cases:
            with self.subTest(content=content, kind=kind):
                self.assertEqual(run("check", self.file_with(content), kind), status)

    def test_unknown_kind_is_a_usage_error(self):
        self.assertEqual(run("set", self.file_with(UNSET), "zip"), 2)


if __name__ == "__main__":
    unittest.main()
