"""dosbox.CrashRetryRunner: a test in which the emulator crashed on its own runs once more and that run decides; a
crash is never counted as a pass, and a test that only crashed, twice, ends the script as not run."""
import io
import unittest

import dosbox


def scripted_case(outcomes):
    """A test case whose runs go as `outcomes` says, one entry per run: "pass", "crash", "fail", or a list of those
    for subtests."""
    runs = []

    class Scripted(unittest.TestCase):
        def test_scripted(self):
            outcome = outcomes[len(runs)]
            runs.append(outcome)
            for part in outcome if isinstance(outcome, list) else [outcome]:
                with self.subTest(part=part):
                    if part == "crash":
                        raise dosbox.EmulatorCrash("DOSBox-X crashed on its own: RuntimeError: unreachable")
                    self.assertEqual(part, "pass")

    return Scripted("test_scripted"), runs


class CrashRetryRunnerTest(unittest.TestCase):
    def test_outcomes(self):
        # (runs as scripted, runs made, passed, the script's exit code)
        crashed_twice = dosbox.EMULATOR_CRASHED_TWICE
        cases = [
            (["pass"], 1, True, 0),
            (["fail"], 1, False, 1),
            (["crash", "pass"], 2, True, 0),
            (["crash", "crash"], 2, False, crashed_twice),
            (["crash", "fail"], 2, False, 1),
            ([["pass", "crash"], ["pass", "pass"]], 2, True, 0),
            ([["fail", "crash"], ["pass", "pass"]], 2, True, 0),
            ([["crash", "fail"], ["pass", "crash"]], 2, False, crashed_twice),
            ([["crash", "fail"], ["fail", "crash"]], 2, False, 1),
        ]
        for outcomes, made, passed, code in cases:
            with self.subTest(outcomes=outcomes):
                case, runs = scripted_case(outcomes)
                stream = io.StringIO()
                result = dosbox.CrashRetryRunner(stream=stream).run(unittest.TestSuite([case]))
                self.assertEqual(len(runs), made)
                self.assertEqual(result.wasSuccessful(), passed, stream.getvalue())
                self.assertEqual(dosbox.exit_code(result), code, stream.getvalue())


if __name__ == "__main__":
    unittest.main()
