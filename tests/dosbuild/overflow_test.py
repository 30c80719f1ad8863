"""Builds a DOS program with code and data of chosen sizes: the build prints the size report and succeeds while
both segments fit 64 KiB, and fails, naming the segment, when one of them passes it."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

PROJECT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "overflow")

# (code bytes, data bytes, message expected in the build output, whether the build succeeds)
CASES = [
    (60000, 30000, "OVERFLOW.EXE: code ", True),
    (70000, 16, "code segment of", False),
    (16, 40000, "data segment of", False),
]


class OverflowTest(unittest.TestCase):
    def test_segment_limits(self):
        work = tempfile.mkdtemp(prefix="quorva-overflow-")
        try:
            for code, data, message, succeeds in CASES:
                with self.subTest(code=code, data=data):
                    build = os.path.join(work, "%d-%d" % (code, data))
                    subprocess.run(["cmake", "-S", PROJECT, "-B", build, "-DCODE_BYTES=%d" % code,
                                    "-DDATA_BYTES=%d" % data], check=True, capture_output=True)
                    result = subprocess.run(["cmake", "--build", build], capture_output=True, text=True)
                    output = result.stdout + result.stderr
                    self.assertIn(message, output)
                    self.assertEqual(result.returncode == 0, succeeds, output)
                    self.assertEqual(os.path.exists(os.path.join(build, "dos", "OVERFLOW.EXE")), succeeds)
        finally:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    unittest.main()
