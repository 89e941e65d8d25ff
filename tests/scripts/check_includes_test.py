#!/usr/bin/env python3
"""Cases for scripts/check_includes.py, each on a small tree with its own layer table."""
import os
import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECKER = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check_includes.py"

TABLE = """# map
<!-- layers: the include check reads this table -->
| folder | layer | may include | what it holds |
|---|---|---|---|
| `engine/` | 0 | | engine |
| `kits/` | 1 | engine | kits |
| `traffic/` | 2 | engine | traffic |
| `promo/` | 2 | engine | promo |
| `game/` | 3 | engine, kits, traffic | game |
| `tools/` | 8 | every folder below | tools |

Text after the table.
"""


def run(files, table=TABLE):
    with tempfile.TemporaryDirectory() as root:
        pathlib.Path(root, "ARCHITECTURE.md").write_text(table)
        for path, text in files.items():
            pathlib.Path(root, path).parent.mkdir(parents=True, exist_ok=True)
            pathlib.Path(root, path).write_text(text)
        done = subprocess.run([sys.executable, str(CHECKER), root], capture_output=True, text=True)
        return done.returncode, done.stderr


class CheckIncludes(unittest.TestCase):
    def test_allowed_includes_pass(self):
        cases = {
            "own folder": {"game/a.cpp": '#include "game/ads/b.h"\n'},
            "listed lower folder": {"game/a.cpp": '#include "kits/b.h"\n#include "engine/core/c.h"\n'},
            "engine sub-folders are one layer": {"engine/web/a.cpp": '#include "engine/core/b.h"\n'},
            "a new tools sub-folder takes every lower folder": {"tools/soak/a.cpp": '#include "game/x.h"\n'},
            "third-party and local headers": {"kits/a.cpp": '#include <glm/vec3.hpp>\n#include "imgui.h"\n'},
            "a commented include": {"kits/a.cpp": '// #include "game/x.h"\n'},
        }
        for name, files in cases.items():
            with self.subTest(name):
                code, errors = run(files)
                self.assertEqual(code, 0, errors)

    def test_broken_rules_name_file_line_and_rule(self):
        cases = {
            "up the order": ({"kits/a.cpp": '\n#include "game/x.h"\n'},
                             'kits/a.cpp:2: #include "game/x.h": kits/ (layer 1) may not include game/ (layer 3)'),
            "across the layer": ({"promo/a.h": '#include "traffic/x.h"\n'},
                                 "promo/ may not include traffic/, beside it in layer 2"),
            "down to a folder not listed": ({"game/a.cpp": '#include "promo/x.h"\n'},
                                            "game/ may include only engine, kits, traffic, not promo/"),
            "an angle-bracket include up the order": (
                {"tools/a.cpp": '#include "tools/b.h"\n', "game/b.cpp": '#  include <tools/x.h>\n'},
                "game/ (layer 3) may not include tools/ (layer 8)"),
            "a folder without a row": ({"sim/a.cpp": "int x;\n"}, "folder 'sim/' has no row"),
            "an include of a folder without a row": ({"game/a.cpp": '#include "sim/x.h"\n', "sim/x.h": ""},
                                                      'game/a.cpp:1: #include "sim/x.h": folder \'sim/\' has no row'),
        }
        for name, (files, message) in cases.items():
            with self.subTest(name):
                code, errors = run(files)
                self.assertEqual(code, 1, errors)
                self.assertIn(message, errors)

    def test_a_bad_table_is_its_own_failure(self):
        cases = {
            "no marker": ("| folder | layer | may include |\n|---|---|---|\n| `kits/` | 1 | |\n", "no line starting"),
            "an unknown folder listed": (TABLE.replace("engine, kits, traffic", "engine, ads"), "lists 'ads', which has no row"),
            "a higher folder listed": (TABLE.replace("| 1 | engine |", "| 1 | engine, game |"), "a higher layer"),
            "a layer that is no number": (TABLE.replace("| 1 |", "| one |"), "must be a whole number"),
        }
        for name, (table, message) in cases.items():
            with self.subTest(name):
                code, errors = run({"kits/a.cpp": "int x;\n"}, table)
                self.assertEqual(code, 2, errors)
                self.assertIn(message, errors)


if __name__ == "__main__":
    unittest.main()
