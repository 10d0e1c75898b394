#!/usr/bin/env python3
"""The user's guide (and the README) name only what the program has.

    check_guide.py VN51 SOURCE_DIR      check the docs of SOURCE_DIR
    check_guide.py VN51 SOURCE_DIR --self-check
                                        check that a planted fault is found

Three checks, each naming the file and line at fault:

- Keywords. A keyword is written as a lower-case word in double quotes
  ("rebuild"); each must be among what `VN51 --list-keywords` prints. A quoted
  command line ("importstn FILE") starts with one.
- Captions and texts. Every other double-quoted text of the guide (a window's
  caption, a menu or button entry, a tab, a message) must be one the program
  shows: found in the product's sources (the command table, the windows, the
  messages) or in its menus (resources/menu.tb2), menu mnemonics ("&") aside.
  "N" and "..." in a quoted text stand for what the program fills in; file
  names (a text with an extension or a folder) are the user's own and are
  left alone.
- Files. Every file a page links or shows ([text](file), ![picture](file))
  exists.
- Pictures. Every chapter shows at least one picture, and each picture the
  guide shows is one the program makes (docs/tests/GuidePictures.cpp names
  it), so that scripts/guide-screenshots remakes it when the program changes.
"""
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

KEYWORD = re.compile(r"[a-z][a-z0-9]*")
QUOTED = re.compile(r'"([^"\n]+)"')
LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)\)")
# A user's file or folder: a name with an extension, a path, or a wildcard.
FILE_NAME = re.compile(r"(^|[\s/])[\w*.-]*\.[A-Za-z0-9]{1,5}$|/")
# What the program fills into a message: a number, an ellipsis.
PLACEHOLDER = re.compile(r"\bN\b|\.\.\.|…")
PRODUCT_SOURCES = ("*.cpp", "*.h", "resources/*")


def doc_files(source):
    return [source / "README.md"] + sorted((source / "docs" / "guide").glob("*.md"))


def paragraphs(path):
    """(first line number, text) of each paragraph: a quote may run over a line end."""
    lines = path.read_text(encoding="utf-8").splitlines()
    block, start = [], 0
    for number, line in enumerate(lines + [""], 1):
        if line.strip():
            if not block:
                start = number
            block.append(line.strip())
        elif block:
            yield start, " ".join(block)
            block = []


def quoted_texts(source, files):
    """{text: [file:line, ...]} for every double-quoted text outside code spans."""
    named = {}
    for path in files:
        for number, text in paragraphs(path):
            text = re.sub(r"`[^`]*`", "", text)
            for quoted in QUOTED.findall(text):
                named.setdefault(quoted, []).append("%s:%d" % (path.relative_to(source), number))
    return named


def keyword_of(text, registered):
    """The keyword a quoted text names: the text itself when it is one
    lower-case word, the first word of a command line ("importstn FILE");
    None when the text is no command."""
    if KEYWORD.fullmatch(text):
        return text
    first = text.split(" ", 1)[0]
    return first if first in registered else None


def registered_keywords(program):
    with tempfile.TemporaryDirectory() as home:
        env = dict(os.environ, XDG_CONFIG_HOME=home + "/config", VARNEL_DATA=home + "/data", HOME=home,
                   QT_QPA_PLATFORM="offscreen")
        run = subprocess.run([os.path.abspath(program), "--list-keywords"], capture_output=True, text=True, env=env,
                             cwd=home, timeout=120)
    if run.returncode != 0:
        sys.exit("%s --list-keywords failed (%d): %s" % (program, run.returncode, run.stderr))
    # Start-up may print lines of its own; a keyword is one lower-case word a line.
    return {line for line in run.stdout.splitlines() if line and line == line.lower() and " " not in line}


def program_texts(source):
    """The product's sources and menus as one text, literals joined as the compiler joins them."""
    listed = subprocess.run(["git", "ls-files", *PRODUCT_SOURCES], cwd=source, capture_output=True, text=True)
    names = [n for n in listed.stdout.split() if "/tests/" not in n and not n.startswith(("testdata/", "bench/"))]
    if not names:  # not a git checkout: the files as they lie
        names = [str(p.relative_to(source)) for pattern in ("**/*.cpp", "**/*.h") for p in source.glob(pattern)
                 if "tests" not in p.parts and "build" not in p.parts[0]]
        names += [str(p.relative_to(source)) for p in (source / "resources").glob("*")]
    parts = []
    for name in names:
        try:
            parts.append((source / name).read_text(encoding="utf-8", errors="replace"))
        except (IsADirectoryError, FileNotFoundError):
            pass
    text = "\n".join(parts)
    text = re.sub(r'"\s*\n\s*"', "", text)  # "one " "literal" over two lines
    text = text.replace("&amp;", "&").replace("&&", "\0")
    text = re.sub(r"&(?=\w)", "", text)  # menu mnemonics
    return text.replace("\0", "&").replace('\\"', '"')


def shown_by_program(text, texts):
    """Whether the program shows the text. In an example message ("..." or "N"
    for what it fills in), a piece may hold values too (names, numbers): a run
    of four of its words in the program's texts is enough for it."""
    pieces = [p.strip() for p in PLACEHOLDER.split(text)]
    if len(pieces) == 1:
        return text in texts
    for piece in pieces:
        words = piece.split()
        if len(piece) < 3 or piece in texts:
            continue
        runs = (" ".join(words[i:i + 4]) for i in range(len(words) - 3))
        if not any(run in texts for run in runs):
            return False
    return True


def missing_links(source, files):
    faults = []
    for path in files:
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            for target in LINK.findall(line):
                if re.match(r"[a-z]+:", target):
                    continue  # a web address
                if not (path.parent / target.split("#")[0]).exists():
                    faults.append("%s:%d links %s, which does not exist" % (path.relative_to(source), number, target))
    return faults


def picture_faults(source):
    guide = source / "docs" / "guide"
    maker = source / "docs" / "tests" / "GuidePictures.cpp"
    made = maker.read_text(encoding="utf-8") if maker.exists() else ""
    faults = []
    for page in sorted(guide.glob("[0-9]*.md")):
        shown = re.findall(r"!\[[^\]]*\]\(([^)\s]+)\)", page.read_text(encoding="utf-8"))
        if not shown:
            faults.append("%s shows no picture" % page.relative_to(source))
        for picture in shown:
            if '"%s"' % pathlib.Path(picture).name not in made:
                faults.append("%s shows %s, which docs/tests/GuidePictures.cpp does not make"
                              % (page.relative_to(source), picture))
    return faults


def check(program, source, registered=None):
    """The faults found, one line each."""
    registered = registered if registered is not None else registered_keywords(program)
    if len(registered) < 100:
        sys.exit("VN51 --list-keywords printed only %d keywords" % len(registered))
    files = doc_files(source)
    texts = program_texts(source)
    faults = []
    for quoted, where in sorted(quoted_texts(source, files).items()):
        keyword = keyword_of(quoted, registered)
        if keyword is not None:
            if keyword not in registered:
                faults.append('"%s" is named in %s but is not a registered keyword' % (keyword, ", ".join(where)))
        elif FILE_NAME.search(quoted) or all(w.startswith("README") for w in where):
            continue  # a user's file; the README's texts are its own (its keywords are checked)
        elif not shown_by_program(quoted, texts):
            faults.append('"%s" is named in %s but the program shows no such caption or text'
                          % (quoted, ", ".join(where)))
    faults += missing_links(source, files)
    faults += picture_faults(source)
    return faults


def self_check(program, source):
    """A copy of the docs with one fault of each kind planted must fail with each named."""
    registered = registered_keywords(program)
    planted = {
        '"nosuchkeyword"': "nosuchkeyword",
        '"Nosuch Window Caption"': "Nosuch Window Caption",
        "![a picture](../images/no-such-picture.png)": "no-such-picture.png",
    }
    with tempfile.TemporaryDirectory() as scratch:
        copy = pathlib.Path(scratch)
        shutil.copy(source / "README.md", copy / "README.md")
        shutil.copytree(source / "docs" / "guide", copy / "docs" / "guide")
        shutil.copytree(source / "docs" / "images", copy / "docs" / "images")
        shutil.copytree(source / "docs" / "tests", copy / "docs" / "tests")
        for folder in ("core", "resources", "shell"):  # enough of the program for its texts
            shutil.copytree(source / folder, copy / folder)
        page = copy / "docs" / "guide" / "04-coded-drawing.md"
        page.write_text(page.read_text(encoding="utf-8") + "\nPlanted: %s.\n" % ", ".join(planted), encoding="utf-8")
        faults = check(program, copy, registered)
    found = {name: any(name in f and "04-coded-drawing.md" in f for f in faults) for name in planted.values()}
    for name, seen in found.items():
        print("planted %s: %s" % (name, "found" if seen else "NOT FOUND"))
    return 0 if all(found.values()) else 1


def main():
    program, source = sys.argv[1], pathlib.Path(sys.argv[2]).resolve()
    if "--self-check" in sys.argv[3:]:
        return self_check(program, source)
    faults = check(program, source)
    for fault in faults:
        print(fault)
    print("%d fault(s) in the guide and README" % len(faults))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
