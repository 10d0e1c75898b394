#!/usr/bin/env python3
"""Every command keyword the README or the user's guide names is registered.

    check_keywords.py VN51 SOURCE_DIR

A keyword is written in the docs as a lower-case word in double quotes
("rebuild"); other quoted texts start with a capital or hold a blank, a dot or
a sign. Each such word must be among what `VN51 --list-keywords` prints.
"""
import os
import pathlib
import re
import subprocess
import sys
import tempfile

QUOTED_KEYWORD = re.compile(r'"([a-z][a-z0-9]*)"')


def named_keywords(source):
    """{keyword: [file:line, ...]} for every quoted lower-case word."""
    files = [source / "README.md"] + sorted((source / "docs" / "guide").glob("*.md"))
    named = {}
    for path in files:
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            for word in QUOTED_KEYWORD.findall(line):
                named.setdefault(word, []).append("%s:%d" % (path.relative_to(source), number))
    return named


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


def main():
    program, source = sys.argv[1], pathlib.Path(sys.argv[2])
    registered = registered_keywords(program)
    if len(registered) < 100:
        sys.exit("VN51 --list-keywords printed only %d keywords" % len(registered))
    named = named_keywords(source)
    unknown = {word: where for word, where in named.items() if word not in registered}
    for word, where in sorted(unknown.items()):
        print('"%s" is named in %s but is not a registered keyword' % (word, ", ".join(where)))
    print("%d keywords named, %d registered" % (len(named), len(registered)))
    return 1 if unknown else 0


if __name__ == "__main__":
    sys.exit(main())
