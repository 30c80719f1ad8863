#!/usr/bin/env python3
"""Cases of the layer rule, and a small tree with one include running up that the check must name."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import include_layers  # noqa: E402


class RuleTest(unittest.TestCase):
    def test_cases(self):
        cases = [
            ("viewer/search.cpp", "screen/window.h", None),
            ("viewer/search.cpp", "viewer/search.h", None),
            ("kernel/kernel_init.cpp", "runtime/files.h", None),
            ("runtime/console_output.cpp", "video/video.h", None),
            ("guide/dump/guide_dump.cpp", "platform/host/simulated_pc.h", None),
            ("programs/ngdump/main.cpp", "guide/dump/guide_dump.h", None),
            ("tests/viewer/viewer_fixture.cpp", "startup/command_line.h", None),
            ("kernel/kernel_init.cpp", "viewer/popup_entry.h", "not below"),
            ("kernel/kernel_init.cpp", "startup/command_line.h", "not below"),
            ("runtime/console_output.cpp", "screen/window.h", "not below"),
            ("screen/window.cpp", "guide/entries.h", "not below"),
            ("platform/dos/runtime_platform.cpp", "runtime/console.h", "not below"),
            ("viewer/search.cpp", "programs/ngdump/main.h", "from programs/"),
            ("guide/reader.cpp", "tests/support/temp_folder.h", "from tests/"),
            ("viewer/key_loop.cpp", "tobrak/pack_block.h", "own stack"),
            ("tobrak/pack_block.cpp", "runtime/heap.h", "own stack"),
            ("guide/reader.cpp", "docs/notes.h", "outside every layer"),
        ]
        for source, included, expected in cases:
            with self.subTest(source=source, included=included):
                why = include_layers.violation(source, included)
                if expected is None:
                    self.assertIsNone(why)
                else:
                    self.assertIn(expected, why or "")

    def test_tree_with_an_upward_include(self):
        with tempfile.TemporaryDirectory() as root:
            for path, text in [("screen/window.h", "#pragma once\n"),
                               ("runtime/console.cpp", '#include "screen/window.h"\n#include <stdint.h>\n'),
                               ("runtime/heap.cpp", '#include "runtime/missing.h"\n')]:
                os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                with open(os.path.join(root, path), "w") as f:
                    f.write(text)
            faults = include_layers.check(root)
            self.assertEqual(len(faults), 2, faults)
            self.assertTrue(any(f.startswith("runtime/console.cpp: includes screen/window.h") for f in faults))
            self.assertTrue(any("runtime/missing.h, which is not a path" in f for f in faults))


if __name__ == "__main__":
    unittest.main()
