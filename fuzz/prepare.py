#!/usr/bin/env python3
"""Seed corpora and dictionaries for the fuzz targets.

prepare.py SOURCE_DIR WORK_DIR writes WORK_DIR/corpus/TARGET/ (seeds from the golden
transcripts and the shipped data files) and WORK_DIR/TARGET.dict (the literals of the code that
reads each input: the line forms the parsers look for, the keys the readers know).
"""
import pathlib
import re
import sys

TARGETS = ["server_lines", "pipeline", "client_lines", "substitution", "readers", "data_files",
           "scenario"]

# The sources whose string literals are the words each input is made of.
DICT_SOURCES = {
    "server_lines": ["net/server_line.cpp", "net/text_line.cpp", "net/whisper_replies.cpp",
                     "net/map_names.cpp"],
    "pipeline": ["net/server_line.cpp", "net/text_line.cpp", "net/whisper_replies.cpp",
                 "net/map_names.cpp", "script/substitute_variables.cpp"],
    "client_lines": ["net/session.cpp"],
    "substitution": ["script/substitute_variables.cpp"],
    "readers": ["profile/profile_file.cpp", "bot/settings_file.cpp", "profile/startup_file.cpp",
                "net/session.cpp", "editor/command_list.cpp", "bot/bot_profile.cpp"],
    "data_files": ["effects/effects_data_files.cpp", "script/data_files.cpp"],
    "scenario": ["sim/scenario.cpp", "sim/bot_lines.cpp"],
}
EXTRA_WORDS = {
    "server_lines": ["\n", "(", "/", "<", "]", ";", "6", "7", "]s", "]t", "]%1", "]%0", "]f",
                     "]-#A", "]-#B", "]q", "]va", "]vb", "(* Current players: ", ", "],
    "pipeline": ["\n", "(", "]s", "]t", "(* Current players: ", ", "],
    "client_lines": ["\n", "connect ", "color ", "desc ", "\"&", "\"", "wh "],
    "substitution": ["[", "]", "{", "}", "\n", "\r"],
    "readers": ["\r\n", "\n", "[General]", "=", "[Server]", "[Limits]"],
    "data_files": ["\r\n", "\r", "\n", "[", "]", "=", "{", "}"],
    "scenario": ["\n", "\x00", "\"", " within ", "expect the bot ", "repeat ", "end", "wait ",
                 "player ", "ms", "s", "wh ", "\"", ":", "-"],
}

LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')


def unescape(s):
    return bytes(s, "latin-1").decode("unicode_escape").encode("latin-1", "replace")


def dict_entry(word):
    out = []
    for b in word:
        if b in (0x22, 0x5C):
            out.append("\\" + chr(b))
        elif 0x20 <= b < 0x7F:
            out.append(chr(b))
        else:
            out.append("\\x%02X" % b)
    return '"' + "".join(out) + '"'


def transcript_unescape(text):
    out = bytearray()
    i = 0
    while i < len(text):
        c = text[i]
        if c == "\\" and i + 1 < len(text):
            n = text[i + 1]
            if n == "x" and i + 3 < len(text):
                out.append(int(text[i + 2:i + 4], 16))
                i += 4
                continue
            out += {"n": b"\n", "r": b"\r", "t": b"\t", "\\": b"\\"}.get(n, n.encode("latin-1"))
            i += 2
            continue
        out += c.encode("latin-1", "replace")
        i += 1
    return bytes(out)


def main():
    source, work = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    corpus = {t: work / "corpus" / t for t in TARGETS}
    for folder in corpus.values():
        folder.mkdir(parents=True, exist_ok=True)

    def seed(target, name, data):
        if data:
            (corpus[target] / re.sub(r"[^A-Za-z0-9._-]", "_", name)).write_bytes(data)

    readers_kind = {".twm": 0, "settings.ini": 1, "twyrel.cfg": 2, ".ws": 4}
    for transcript in sorted((source / "tests/fixtures/transcripts").glob("*.txt")):
        server, client, files, script = bytearray(), bytearray(), {}, []
        current = None
        for raw in transcript.read_text(encoding="latin-1").splitlines():
            if current is not None:
                if raw == "end":
                    current = None
                else:
                    current.append(raw)
                continue
            if raw.startswith("<< "):
                server += transcript_unescape(raw[3:])
            elif raw.startswith("< "):
                server += raw[2:].encode("latin-1") + b"\n"
            elif raw.startswith(">> "):
                client += transcript_unescape(raw[3:])
            elif raw.startswith("> "):
                client += raw[2:].encode("latin-1") + b"\n"
            elif raw == "script":
                current = script
            elif raw.startswith("file "):
                current = files.setdefault(raw[5:], [])
        stem = transcript.stem
        seed("server_lines", stem, bytes(server))
        seed("pipeline", stem, bytes(server))
        seed("client_lines", stem, bytes(client))
        for k, line in enumerate(script):
            if line.startswith("(5:"):
                seed("substitution", "%s-%d" % (stem, k), line.encode("latin-1"))
        for name, lines in files.items():
            body = "\r\n".join(lines).encode("latin-1") + b"\r\n"
            seed("data_files", stem + "-" + name, body)
            kind = next((v for k, v in readers_kind.items() if name.lower().endswith(k)), 3)
            seed("readers", stem + "-" + name, bytes([kind]) + body)
    for path in sorted((source / "data").rglob("*")):
        if not path.is_file():
            continue
        data = path.read_bytes()
        name = path.name.lower()
        kind = next((v for k, v in readers_kind.items() if name.endswith(k)), None)
        if kind is not None:
            seed("readers", "data-" + path.name, bytes([kind]) + data)
            seed("readers", "text-" + path.name, bytes([5]) + data)
        if name.endswith(".ini"):
            seed("data_files", "data-" + path.name, data)
            seed("readers", "char-" + path.name, bytes([3]) + data)
        if path.parent.name == "scenarios":
            seed("scenario", "data-" + path.name,
                 data + b"\0\"Hello, Alice!\nsit\nwh Alice Sorry\n")

    for target in TARGETS:
        words = set(w.encode("latin-1") for w in EXTRA_WORDS[target])
        for rel in DICT_SOURCES[target]:
            path = source / "src" / rel
            if not path.exists():
                continue
            for m in LITERAL.finditer(path.read_text(encoding="latin-1")):
                try:
                    word = unescape(m.group(1))
                except (UnicodeDecodeError, ValueError):
                    continue
                if 1 <= len(word) <= 40:
                    words.add(word)
        (work / (target + ".dict")).write_text(
            "".join(dict_entry(w) + "\n" for w in sorted(words)), encoding="ascii")


if __name__ == "__main__":
    main()
