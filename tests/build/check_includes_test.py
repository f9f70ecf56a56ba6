#!/usr/bin/env python3
"""The include check on small trees: what it lets through and what it refuses."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(__file__), "..", "..", "cmake", "check_includes.py")

# low <- mid <- high, and src/app on high.
MODULES = """module low
file platform/low/Low.h
module mid
depends low
file platform/mid/Mid.h
file platform/mid/Mid.cpp
module high
depends mid
file platform/high/High.h
module app
depends high
file src/app/App.cpp
"""


def run(files, modules=MODULES):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)
        map_file = os.path.join(root, "modules.txt")
        with open(map_file, "w", encoding="utf-8") as f:
            f.write(modules)
        result = subprocess.run(
            [sys.executable, CHECKER, "--root", root, "--map", map_file],
            capture_output=True, text=True, check=False)
        return result.returncode, result.stderr


def tree(**overrides):
    files = {
        "platform/low/Low.h": "#pragma once\n#include <vector>\n",
        "platform/mid/Mid.h": '#pragma once\n#include "platform/low/Low.h"\n',
        "platform/mid/Mid.cpp": '#include "platform/mid/Mid.h"\n#include "Mid.h"\n',
        "platform/high/High.h": '#pragma once\n#include "platform/mid/Mid.h"\n',
        "src/app/App.cpp": '#include "platform/low/Low.h"\n#include "app/App.cpp"\n',
    }
    files.update(overrides)
    return files


class IncludeCheck(unittest.TestCase):
    def test_includes_along_the_directions_pass(self):
        code, err = run(tree())
        self.assertEqual(code, 0, err)

    def test_refused_includes_name_the_file_line_and_modules(self):
        cases = [
            ("upward", {"platform/low/Low.h": '#pragma once\n\n#include "platform/mid/Mid.h"\n'},
             'platform/low/Low.h:3: includes platform/mid/Mid.h of module mid, '
             'but low stands on nothing'),
            ("two levels up", {"platform/mid/Mid.cpp": '#include "platform/high/High.h"\n'},
             "platform/mid/Mid.cpp:1: includes platform/high/High.h of module high, "
             "but mid stands on low only"),
            ("from src, relative to src/",
             {"platform/high/High.h": '#include "app/App.cpp"\n'},
             "includes app/App.cpp of module app"),
            ("a file no module owns", {"platform/mid/Extra.h": "#pragma once\n"},
             "platform/mid/Extra.h belongs to no module"),
        ]
        for name, override, expected in cases:
            with self.subTest(name):
                code, err = run(tree(**override))
                self.assertEqual(code, 1)
                self.assertIn(expected, err)

    def test_refuses_modules_in_a_circle(self):
        circle = MODULES.replace("module low\n", "module low\ndepends high\n")
        code, err = run(tree(), circle)
        self.assertEqual(code, 1)
        self.assertIn("circle", err)


if __name__ == "__main__":
    unittest.main()
