#!/usr/bin/env python3
"""Cases of the module circle check: a chain passes, a circle through three modules is named."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import module_cycles  # noqa: E402


def tree(root, files):
    for path, text in files:
        os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
        with open(os.path.join(root, path), "w") as f:
            f.write(text)


class CircleTest(unittest.TestCase):
    def test_chain_and_circle(self):
        chain = [("viewer/a.cpp", '#include "viewer/a.h"\n#include "viewer/b.h"\n#include "screen/c.h"\n'),
                 ("viewer/a.h", "#pragma once\n"),
                 ("viewer/b.cpp", '#include "viewer/b.h"\n#include "viewer/c.h"\n'),
                 ("viewer/c.h", '#include "viewer/d.h"\n')]
        with tempfile.TemporaryDirectory() as root:
            tree(root, chain)
            self.assertIsNone(module_cycles.circle(module_cycles.graph(root, "viewer")))
            tree(root, [("viewer/d.cpp", '#include "viewer/d.h"\n#include "viewer/a.h"\n')])
            found = module_cycles.circle(module_cycles.graph(root, "viewer"))
            self.assertEqual(found, ["a", "b", "c", "d", "a"])


if __name__ == "__main__":
    unittest.main()
