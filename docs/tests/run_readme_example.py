#!/usr/bin/env python3
"""Runs the README's headless example as the README gives it.

    run_readme_example.py VN51 SOURCE_DIR

The line is taken from README.md (the indented command that starts
"build-release/VN51 --headless"), the program path put in place of
build-release/VN51, and run from a scratch copy of the source folder's
testdata/readme/, so the files it writes land there. The run must succeed and
write the coordinate file and the project the script names.
"""
import os
import pathlib
import re
import shlex
import shutil
import subprocess
import sys
import tempfile


def readme_command(source):
    text = (source / "README.md").read_text(encoding="utf-8")
    found = re.search(r"^    (build-release/VN51 --headless .*)$", text, re.M)
    if not found:
        sys.exit("README.md has no indented line starting build-release/VN51 --headless")
    return shlex.split(found.group(1))


def main():
    program, source = os.path.abspath(sys.argv[1]), pathlib.Path(sys.argv[2])
    command = readme_command(source)
    command[0] = program
    with tempfile.TemporaryDirectory() as scratch:
        shutil.copytree(source / "testdata" / "readme", pathlib.Path(scratch) / "testdata" / "readme")
        env = dict(os.environ, XDG_CONFIG_HOME=scratch + "/config", VARNEL_DATA=scratch + "/data", HOME=scratch,
                   QT_QPA_PLATFORM="offscreen")
        run = subprocess.run(command, cwd=scratch, env=env, capture_output=True, text=True, timeout=600)
        print(run.stdout)
        if run.returncode != 0:
            print(run.stderr)
            sys.exit("the README's headless example ended with %d" % run.returncode)
        missing = [name for name in ("site.xyz", "Site.VN5") if not (pathlib.Path(scratch) / name).is_file()]
        if missing:
            sys.exit("the README's headless example did not write " + ", ".join(missing))
        lines = (pathlib.Path(scratch) / "site.xyz").read_text(encoding="utf-8", errors="replace").splitlines()
        if len(lines) < 5:
            sys.exit("site.xyz holds %d lines, expected the job's points" % len(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main())
