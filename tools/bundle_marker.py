#!/usr/bin/env python3
"""Writes or checks the bundle-type marker of a finished executable.

  bundle_marker.py set FILE KIND    overwrite the one unset marker with KIND's ending
  bundle_marker.py check FILE KIND  the file holds exactly one marker, and it reads KIND

KIND is deb, rpm, appimage, msi or nsis (the endings config/bundle_type.cpp accepts). The file
must hold exactly one 27-byte marker: none or several means the build is not the one expected,
and nothing is written then.
"""
import re
import sys

PREFIX = b"__NUVET_BUNDLE_TYPE_VAR"
UNSET = PREFIX + b"_UNK"
ENDINGS = {"deb": b"_DEB", "rpm": b"_RPM", "appimage": b"_APP", "msi": b"_MSI", "nsis": b"_NSS"}
# The prefix, any 4-byte ending and the terminating zero of the C string.
ANY_MARKER = re.compile(re.escape(PREFIX) + b"[A-Z_]{4}\0")


def markers(data):
    return [(m.start(), m.group()[:-1]) for m in ANY_MARKER.finditer(data)]


def main(argv):
    if len(argv) != 4 or argv[1] not in ("set", "check") or argv[3] not in ENDINGS:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    action, path, kind = argv[1:]
    wanted = PREFIX + ENDINGS[kind]
    with open(path, "rb") as f:
        data = bytearray(f.read())
    found = markers(data)
    if len(found) != 1:
        print(f"{path}: expected one bundle-type marker, found {len(found)}", file=sys.stderr)
        return 1
    offset, marker = found[0]
    if action == "check":
        if marker != wanted:
            print(f"{path}: the marker reads {marker.decode()}, expected {wanted.decode()}", file=sys.stderr)
            return 1
        return 0
    if marker != UNSET:
        print(f"{path}: the marker was already set ({marker.decode()})", file=sys.stderr)
        return 1
    data[offset:offset + len(wanted)] = wanted
    with open(path, "r+b") as f:
        f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
