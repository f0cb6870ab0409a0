#!/usr/bin/env python3
"""Checks of the source tree that the compiler cannot make.

sources: every .cpp below src/, tests/, bench/ and fuzz/ is named in the CMakeLists.txt of its
folder or of a folder above it, so that no file is left out of the build unnoticed (the build
lists its sources by name, without globbing).
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(sys.argv[2] if len(sys.argv) > 2 else __file__).resolve()
if ROOT.is_file():
    ROOT = ROOT.parents[2]


def cmake_words(folder):
    """The words of folder/CMakeLists.txt, comments dropped; None when there is no such file."""
    lists = folder / "CMakeLists.txt"
    if not lists.exists():
        return None
    text = re.sub(r"#[^\n]*", "", lists.read_text())
    return set(re.findall(r"[^\s()\"]+", text))


def named(source):
    """Whether a CMakeLists.txt on the way up from the file names it (by its path from that
    folder, or by its stem inside a foreach over names)."""
    folder = source.parent
    while folder != ROOT.parent:
        words = cmake_words(folder)
        if words is not None:
            relative = source.relative_to(folder).as_posix()
            stem = source.stem
            if relative in words or "${CMAKE_CURRENT_SOURCE_DIR}/" + relative in words:
                return True
            if source.parent == folder and (stem in words or stem.removesuffix("_test") in words):
                return True
        if folder == ROOT:
            break
        folder = folder.parent
    return False


def check_sources():
    missing = []
    for top in ("src", "tests", "bench", "fuzz"):
        for source in sorted((ROOT / top).rglob("*.cpp")):
            if not named(source):
                missing.append(source.relative_to(ROOT).as_posix())
    for path in missing:
        print(f"{path}: not named in any CMakeLists.txt above it")
    return not missing


CHECKS = {"sources": check_sources}

if __name__ == "__main__":
    which = sys.argv[1] if len(sys.argv) > 1 else "all"
    ok = all(check() for name, check in CHECKS.items() if which in ("all", name))
    sys.exit(0 if ok else 1)
