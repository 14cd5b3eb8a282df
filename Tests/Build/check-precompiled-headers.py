#!/usr/bin/env python3
"""Checks that the compiler reads each target's precompiled header instead of parsing its headers
again: a header is precompiled for nothing when anything else is read before it."""
import collections
import json
import os
import shlex
import subprocess
import sys
import tempfile

build, compiler = sys.argv[1], sys.argv[2]
with open(os.path.join(build, "compile_commands.json")) as f:
    entries = json.load(f)

# One source per precompiled header; the header's own compile is not a user of it.
users = collections.OrderedDict()
for entry in entries:
    words = shlex.split(entry["command"])
    pch = next((w for w in words if w.endswith("cmake_pch.hxx")), None)
    if pch and not entry["file"].endswith(".hxx.cxx"):
        users.setdefault(pch, (entry, words))
if not users:
    sys.exit("no source reads a precompiled header")

failed = []
scratch = tempfile.TemporaryDirectory()
empty = os.path.join(scratch.name, "empty.cpp")
open(empty, "w").close()
for pch, (entry, words) in users.items():
    # The compiler alone, its dependency file and output left out: -H lists what it reads and
    # marks a precompiled header it uses with "!".
    words = words[words.index(compiler):]
    # An empty source in place of the file: what is read before it is all that matters here.
    words = [empty if w == entry["file"] else w for w in words]
    command = []
    skip = False
    for w in words:
        if skip:
            skip = False
            continue
        if w in ("-o", "-MT", "-MF"):
            skip = True
            continue
        if w == "-MD":
            continue
        command.append(w)
    result = subprocess.run(command + ["-fsyntax-only", "-H"], cwd=entry["directory"],
                            capture_output=True, text=True)
    read = [line for line in result.stderr.splitlines() if line.startswith(("! ", ". "))]
    if result.returncode != 0 or not read or not read[0].startswith("! ") or not read[0].endswith(".gch"):
        why = f"first read: {read[0]}" if read else result.stderr.strip()[-400:] if result.returncode else "its headers are parsed again"
        failed.append(f"{entry['file']}: does not use {pch}.gch; {why}")

for line in failed:
    print(line)
sys.exit(1 if failed else 0)
