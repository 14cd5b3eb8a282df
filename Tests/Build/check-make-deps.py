#!/usr/bin/env python3
"""make run installs only what building and running need; make test and make bench add the tests' peers."""
import subprocess
import sys

root = sys.argv[1]


def installs(target):
    out = subprocess.run(["make", "-n", "-C", root, target, "BUILD_DIR=/nonexistent-build"],
                         capture_output=True, text=True, check=True).stdout
    return [line.split()[1:] for line in out.splitlines() if line.startswith("scripts/install-deps")]


failures = []
for target, wanted in [("run", [[]]), ("build", [[]]), ("test", [["--tests"], []]), ("bench", [["--tests"], []])]:
    got = installs(target)
    if got != wanted:
        failures.append(f"make {target} runs install-deps with {got}, expected {wanted}")
print("\n".join(failures) or "ok")
sys.exit(1 if failures else 0)
