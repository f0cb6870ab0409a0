#!/usr/bin/env python3
"""Checks of the source tree that the compiler cannot make.

sources: every .cpp below src/, tests/, bench/ and fuzz/ is named in the CMakeLists.txt of its
folder or of a folder above it, so that no file is left out of the build unnoticed (the build
lists its sources by name, without globbing).

modules: every folder of src/ is one CMake library (wyrel_add_module(FOLDER ...) in its own
CMakeLists.txt), and the folders it names PUBLIC or PRIVATE are below it in LAYERS, so that the
build's own guards (each module sees and links only what it names) hold the same graph.

includes: the folders of src/ depend one way. A file may include its own folder and folders
below it in LAYERS, never one beside or above it; the engine folders and the doubles include
nothing of Qt.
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


# From the bottom up. Folders on one line are side by side and may not include each other.
LAYERS = [
    ["text"],  # the text conventions, name comparison and the pattern matcher
    ["platform"],  # the interfaces to the world
    ["bot"],  # the Bot context and the state it holds
    ["script"],  # the runner, causes, conditions, substitution, data files
    ["effects"],  # the outgoing commands, the effect table, the walker
    ["net", "lint"],  # the parsers and the session; the script checker
    ["editor"],  # the script editor's model and the command list
    ["profile"],  # the profile file (it holds the editor's script) and the startup file
    ["engine"],  # the engine assembled: a bot with the engine's own handlers and session
    # The platform interfaces on Qt, and made of doubles for the tests and wyrel-replay: both
    # plug into a Bot, and nothing in the engine may depend on either. The command line the
    # programs share beside them.
    ["qt", "testing", "cli"],
    ["app", "headless", "tools", "sim"],  # the hosts
]
ENGINE = {"text", "platform", "bot", "script", "effects", "net", "lint", "editor", "profile",
          "engine", "testing"}
RANK = {folder: rank for rank, folders in enumerate(LAYERS) for folder in folders}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
QT_HEADER = re.compile(r"^(Q[A-Za-z]|qt|Qt)")


def folder_of(path):
    """The layer folder of a path below src/: its top-level folder."""
    parts = path.split("/")
    return parts[0] if len(parts) > 1 else None


def check_includes():
    src = ROOT / "src"
    faults = []
    for source in sorted(list(src.rglob("*.cpp")) + list(src.rglob("*.h"))):
        relative = source.relative_to(src).as_posix()
        own = folder_of(relative)
        if own not in RANK:
            faults.append(f"src/{relative}: folder {own} has no place in LAYERS")
            continue
        for number, line in enumerate(source.read_text().splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            kind, target = match.groups()
            where = f"src/{relative}:{number}: {kind}{target}"
            if kind == "<":
                if own in ENGINE and QT_HEADER.match(target):
                    faults.append(f"{where}: the engine includes nothing of Qt")
                continue
            other = folder_of(target)
            if other is None or other == own:
                continue
            if other not in RANK:
                faults.append(f"{where}: folder {other} has no place in LAYERS")
            elif RANK[other] >= RANK[own]:
                side = "beside" if RANK[other] == RANK[own] else "above"
                faults.append(f"{where}: {other} is {side} {own}")
    for fault in faults:
        print(fault)
    return not faults


MODULE_CALL = re.compile(r"wyrel_add_module\(\s*([a-z_]+)([^)]*)\)")


def check_modules():
    faults = []
    for folder in sorted(path for path in (ROOT / "src").iterdir() if path.is_dir()):
        own = folder.name
        lists = folder / "CMakeLists.txt"
        text = re.sub(r"#[^\n]*", "", lists.read_text()) if lists.exists() else ""
        calls = [call for call in MODULE_CALL.finditer(text) if call.group(1) == own]
        if len(calls) != 1:
            faults.append(f"src/{own}: its CMakeLists.txt has no wyrel_add_module({own} ...)")
            continue
        named, section = [], None
        for word in calls[0].group(2).split():
            if word in ("SOURCES", "PUBLIC", "PRIVATE"):
                section = word
            elif section in ("PUBLIC", "PRIVATE") and re.fullmatch(r"[a-z_]+", word):
                named.append(word)
        for other in named:
            if other not in RANK or own not in RANK:
                faults.append(f"src/{own}: module {other} or {own} has no place in LAYERS")
            elif RANK[other] >= RANK[own]:
                side = "beside" if RANK[other] == RANK[own] else "above"
                faults.append(f"src/{own}/CMakeLists.txt: names {other}, which is {side} {own}")
    for fault in faults:
        print(fault)
    return not faults


CHECKS = {"sources": check_sources, "modules": check_modules, "includes": check_includes}

if __name__ == "__main__":
    which = sys.argv[1] if len(sys.argv) > 1 else "all"
    ok = all(check() for name, check in CHECKS.items() if which in ("all", name))
    sys.exit(0 if ok else 1)
