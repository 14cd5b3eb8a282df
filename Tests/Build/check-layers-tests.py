#!/usr/bin/env python3
"""The layer checker on small trees: what it refuses, and the file and line it names."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-layers")


class Tree:
    """A scratch repository with a MorvaneCore of the given files and rules."""

    def __init__(self, rules, files):
        self.scratch = tempfile.TemporaryDirectory()
        self.root = self.scratch.name
        self.write("MorvaneCore/layers.txt", rules)
        for path, text in files.items():
            self.write(path, text)

    def write(self, path, text):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)

    def check(self):
        try:
            done = subprocess.run([sys.executable, CHECKER, self.root], capture_output=True, text=True, timeout=60)
        finally:
            self.scratch.cleanup()
        return done.returncode, done.stdout


# Base <- Mid <- Top, each with a header.
RULES = "# levels\nBase:\nMid: Base\nTop: Base Mid\n"
FILES = {
    "MorvaneCore/Base/Base.h": "#pragma once\n#include <string>\n",
    "MorvaneCore/Mid/Mid.h": '#pragma once\n#include "MorvaneCore/Base/Base.h"\n',
    "MorvaneCore/Mid/Mid.cpp": '#include "MorvaneCore/Mid/Mid.h"\n\n#include "MorvaneCore/Base/Base.h"\n',
    "MorvaneCore/Top/Top.cpp": '#include "MorvaneCore/Mid/Mid.h"\n#include "MorvaneCore/Base/Base.h"\n',
}


class CheckLayersTests(unittest.TestCase):
    def test_a_tree_that_keeps_its_rules_passes(self):
        code, out = Tree(RULES, FILES).check()
        self.assertEqual(code, 0, out)

    def test_faults_are_named_by_file_and_line(self):
        cases = [
            ("an upward include",
             RULES, {"MorvaneCore/Base/Base.cpp": '#include "MorvaneCore/Base/Base.h"\n\n#include "MorvaneCore/Top/Top.h"\n'},
             "MorvaneCore/Base/Base.cpp:3: includes MorvaneCore/Top/Top.h: Base may not include Top"),
            ("a folder below that is not on the line",
             "Base:\nMid:\nTop: Base Mid\n", {},
             "MorvaneCore/Mid/Mid.h:2: includes MorvaneCore/Base/Base.h: Mid may not include Base"),
            ("Kit from Core",
             RULES, {"MorvaneCore/Mid/Uses.cpp": '// one\n  #  include "MorvaneKit/Agent/Loop.h"\n'},
             "MorvaneCore/Mid/Uses.cpp:2: includes MorvaneKit/Agent/Loop.h: MorvaneCore includes nothing of MorvaneKit"),
            ("Mac from Core, in angle brackets",
             RULES, {"MorvaneCore/Top/View.h": "#include <MorvaneMac/UI/View.h>\n"},
             "MorvaneCore/Top/View.h:1: includes MorvaneMac/UI/View.h: MorvaneCore includes nothing of MorvaneMac"),
            ("a path beside the file that climbs into another folder",
             RULES, {"MorvaneCore/Base/Near.cpp": '#include "../Top/Top.h"\n', "MorvaneCore/Top/Top.h": "#pragma once\n"},
             "MorvaneCore/Base/Near.cpp:1: includes ../Top/Top.h: Base may not include Top"),
            ("a folder with no line",
             RULES, {"MorvaneCore/Extra/Extra.h": "#pragma once\n"},
             "MorvaneCore/Extra: the folder has no line in MorvaneCore/layers.txt"),
            ("rules that loop",
             "Base: Top\nMid: Base\nTop: Base Mid\n", {},
             "MorvaneCore/layers.txt:1: the rules loop: Base -> Top -> Base"),
            ("a line for a folder that is gone",
             RULES + "Gone: Base\n", {},
             "MorvaneCore/layers.txt:5: Gone is no folder of MorvaneCore"),
            ("an arrow to a folder with no line",
             "Base:\nMid: Base Nowhere\nTop: Base Mid\n", {},
             "MorvaneCore/layers.txt:2: Mid may include Nowhere, which has no line of its own"),
            ("a second line for a folder",
             RULES + "Mid: Base Top\n", {},
             "MorvaneCore/layers.txt:5: Mid has a second line (the first is line 3)"),
            ("a line that is no rule",
             RULES + "Top -> Base\n", {},
             'MorvaneCore/layers.txt:5: a rule is "Folder: Other Other…", not "Top -> Base"'),
        ]
        for name, rules, extra, expected in cases:
            with self.subTest(name):
                code, out = Tree(rules, {**FILES, **extra}).check()
                self.assertEqual(code, 1, out)
                self.assertTrue(any(line.startswith(expected) for line in out.splitlines()), out)

    def test_a_longer_loop_is_shown_whole(self):
        code, out = Tree("Base: Top\nMid: Base\nTop: Mid\n", FILES).check()
        self.assertEqual(code, 1, out)
        self.assertIn("the rules loop: Base -> Top -> Mid -> Base", out)

    def test_every_fault_is_listed_not_only_the_first(self):
        extra = {"MorvaneCore/Base/A.cpp": '#include "MorvaneCore/Mid/Mid.h"\n#include "MorvaneKit/K.h"\n',
                 "MorvaneCore/Mid/B.cpp": '#include "MorvaneCore/Top/T.h"\n'}
        code, out = Tree(RULES, {**FILES, **extra}).check()
        self.assertEqual(code, 1, out)
        self.assertEqual([line.split(": ")[0] for line in out.splitlines()],
                         ["MorvaneCore/Base/A.cpp:1", "MorvaneCore/Base/A.cpp:2", "MorvaneCore/Mid/B.cpp:1"])

    def test_includes_inside_a_folder_and_of_libraries_are_free(self):
        extra = {"MorvaneCore/Base/Own.cpp": '#include "MorvaneCore/Base/Base.h"\n#include <nlohmann/json.hpp>\n#include "Own.h"\n',
                 "MorvaneCore/Base/Notes.txt": '#include "MorvaneCore/Top/Top.h"\n'}
        code, out = Tree(RULES, {**FILES, **extra}).check()
        self.assertEqual(code, 0, out)


if __name__ == "__main__":
    unittest.main()
