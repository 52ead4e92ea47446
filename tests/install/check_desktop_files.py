#!/usr/bin/env python3
"""Installs the desktop component of a configured build folder into a scratch prefix and checks
what a desktop finds there: the entry, the icons at their sizes, the catalogue metainfo, the
manual page; then validates the entry and the metainfo with the freedesktop tools.

Usage: check_desktop_files.py BUILD_DIR WORK_DIR
"""
import os
import re
import shutil
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET

APP_ID = "com.corvanta.studio"
ICON_SIZES = {"32x32": 32, "128x128": 128, "256x256": 256}


def cache_value(build, name):
    with open(os.path.join(build, "CMakeCache.txt")) as f:
        for line in f:
            key, _, value = line.rstrip("\n").partition("=")
            if key.partition(":")[0] == name:
                return value
    raise KeyError(name)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def desktop_keys(path):
    keys, group = {}, None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line.startswith("["):
                group = line
            elif "=" in line and group == "[Desktop Entry]":
                key, _, value = line.partition("=")
                keys[key] = value
    return keys


def validator_complaints(argv):
    """Errors and warnings of a validator (hints and informational notes pass)."""
    result = subprocess.run(argv, capture_output=True, text=True)
    said = (result.stdout + result.stderr).strip()
    bad = [line for line in said.splitlines() if re.search(r"\b(error|warning)\b", line, re.I)
           or re.match(r"^[EW]: ", line)]
    if result.returncode != 0 and not bad:
        bad = [f"exit status {result.returncode}: {said}"]
    return bad


def main(build, work):
    prefix = os.path.join(work, "usr")
    shutil.rmtree(work, ignore_errors=True)
    subprocess.run(["cmake", "--install", build, "--component", "desktop", "--prefix", prefix],
                   check=True, capture_output=True)
    share = os.path.join(prefix, "share")
    failures = []

    def check(condition, message):
        if not condition:
            failures.append(message)

    entry = os.path.join(share, "applications", f"{APP_ID}.desktop")
    metainfo = os.path.join(share, "metainfo", f"{APP_ID}.metainfo.xml")
    for path in (entry, metainfo, os.path.join(share, "man", "man1", "corvanta-studio.1")):
        check(os.path.isfile(path), f"not installed: {os.path.relpath(path, prefix)}")
    for folder, side in ICON_SIZES.items():
        icon = os.path.join(share, "icons", "hicolor", folder, "apps", f"{APP_ID}.png")
        size = png_size(icon) if os.path.isfile(icon) else "missing"
        check(size == (side, side), f"icon {folder}: {size}, expected a {side}x{side} PNG")
    if failures:
        return failures

    keys = desktop_keys(entry)
    expected = {"Type": "Application", "Name": "Corvanta", "Exec": "corvanta-studio", "Icon": APP_ID,
                "Terminal": "false"}
    for key, value in expected.items():
        check(keys.get(key) == value, f"desktop entry {key}={keys.get(key)!r}, expected {value!r}")
    check(re.fullmatch(r"[A-Za-z][\w.-]*", keys.get("StartupWMClass", "")) is not None,
          f"desktop entry StartupWMClass={keys.get('StartupWMClass')!r}")
    categories = set(filter(None, keys.get("Categories", "").split(";")))
    check(categories & {"Development", "Graphics"}, f"desktop entry Categories={keys.get('Categories')!r}")

    root = ET.parse(metainfo).getroot()
    text = lambda tag: (root.findtext(tag) or "").strip()  # noqa: E731
    releases = [r.get("version") for r in root.iter("release")]
    version = cache_value(build, "CMAKE_PROJECT_VERSION")
    for tag, value in (("id", APP_ID), ("name", "Corvanta"), ("summary", "A Nuvet App"),
                       ("project_license", "LicenseRef-proprietary"), ("metadata_license", "CC0-1.0")):
        check(text(tag) == value, f"metainfo <{tag}> {text(tag)!r}, expected {value!r}")
    check(releases[:1] == [version], f"metainfo releases {releases}, expected {version} first")
    launchable = root.find("launchable")
    check(launchable is not None and launchable.text == os.path.basename(entry),
          f"metainfo launchable {None if launchable is None else launchable.text!r}")

    for problem in validator_complaints(["desktop-file-validate", entry]):
        failures.append(f"desktop-file-validate: {problem}")
    for problem in validator_complaints(["appstreamcli", "validate", "--no-net", "--pedantic", metainfo]):
        failures.append(f"appstreamcli: {problem}")
    return failures


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        sys.exit(2)
    problems = main(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]))
    for problem in problems:
        print("FAILED:", problem)
    print("FAILED" if problems else "PASSED", "desktop files")
    sys.exit(1 if problems else 0)
