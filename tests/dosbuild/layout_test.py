"""Builds a probe DOS program with code and data of chosen sizes: the build prints the size report and succeeds
while both segments fit 64 KiB, and fails, naming the segment, when one of them passes it. In the image, kernel
code and .kernel data lie below ResidentBoundary, a .boundary function starts exactly at it, the rest above."""
import os
import shutil
import subprocess
import tempfile
import unittest

PROJECT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "probe")

# (code bytes, data bytes, message expected in the build output, whether the build succeeds)
CASES = [
    (60000, 30000, "PROBE.EXE: code ", True),
    (70000, 16, "code segment of", False),
    (16, 40000, "data segment of", False),
]


def build(work, code, data):
    folder = os.path.join(work, "%d-%d" % (code, data))
    subprocess.run(["cmake", "-S", PROJECT, "-B", folder, "-DCODE_BYTES=%d" % code, "-DDATA_BYTES=%d" % data],
                   check=True, capture_output=True)
    result = subprocess.run(["cmake", "--build", folder], capture_output=True, text=True)
    return folder, result.returncode, result.stdout + result.stderr


def symbols(folder):
    values = {}
    with open(os.path.join(folder, "probe.dos", "probe.sym")) as f:
        for line in f:
            parts = line.split()
            if len(parts) == 3:
                values[parts[2]] = int(parts[0], 16)
    return values


class LayoutTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="quorva-layout-")

    def tearDown(self):
        shutil.rmtree(self.work, ignore_errors=True)

    def test_segment_limits(self):
        for code, data, message, succeeds in CASES:
            with self.subTest(code=code, data=data):
                folder, status, output = build(self.work, code, data)
                self.assertIn(message, output)
                self.assertEqual(status == 0, succeeds, output)
                self.assertEqual(os.path.exists(os.path.join(folder, "dos", "PROBE.EXE")), succeeds)

    def test_kernel_region_and_boundary(self):
        folder, status, output = build(self.work, 16, 16)
        self.assertEqual(status, 0, output)
        s = symbols(folder)
        boundary = s["ResidentBoundary"]
        self.assertEqual(s["__kernel_start"], 0)
        self.assertGreater(boundary, 0)
        self.assertEqual(boundary % 16, 0)
        self.assertLess(s["ProbeKernelBlock"], boundary)
        self.assertLess(s["_Z18ProbeKernelRoutinei"], boundary)
        self.assertEqual(s["_Z20ProbeBoundaryRoutinei"], boundary)
        for name in ("main", "_start", "CodeFiller"):
            self.assertGreater(s[name], boundary, name)
        self.assertIn("(below ResidentBoundary %d)" % boundary, output)
        with open(os.path.join(folder, "dos", "PROBE.EXE"), "rb") as f:
            header = f.read(32)
        self.assertEqual(int.from_bytes(header[0x14:0x16], "little"), s["_start"])
        self.assertEqual(int.from_bytes(header[0x0E:0x10], "little"), s["__code_end"] // 16)


if __name__ == "__main__":
    unittest.main()
