#!/usr/bin/env python3
"""The default build (what make run builds) reads no source of the tests' own."""
import os
import subprocess
import sys

root, build = (os.path.realpath(a) for a in sys.argv[1:3])
tests = os.path.join(root, "Tests") + os.sep
inputs = subprocess.run(["ninja", "-C", build, "-t", "inputs", "all"],
                        capture_output=True, text=True, check=True).stdout.splitlines()
read = sorted(p for p in inputs if os.path.realpath(os.path.join(build, p)).startswith(tests))
if read:
    print(f"the default build reads {len(read)} files of the tests, e.g.:")
    print("\n".join(read[:10]))
    sys.exit(1)
print("ok")
