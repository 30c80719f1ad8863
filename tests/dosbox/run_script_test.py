"""scripts/run.py, the second half of scripts/run: with a display that does not answer it says so and runs headless
(the DOS screen with the banner and the install message, and how to read the manual with quorva-term); with a
display that answers it opens DOSBox in a window. Either way nothing of DOSBox's own reaches the terminal (no
sound-driver messages) and nothing is written into the user's home.

Usage: run_script_test.py BUILD"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

import dosbox

BUILD = sys.argv.pop(1) if len(sys.argv) > 1 else "build"
RUN_PY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "run.py")
DOSBOX_NOISE = ("ALSA", "DOSBox version", "CONFIG:", "MIXER:", "SDL")


class RunScriptTest(unittest.TestCase):
    def setUp(self):
        self.home = tempfile.mkdtemp(prefix="quorva-home-")

    def tearDown(self):
        shutil.rmtree(self.home, ignore_errors=True)

    def environment(self, display):
        env = dict(os.environ, HOME=self.home, DISPLAY=display)
        env.pop("SDL_VIDEODRIVER", None)
        env.pop("SDL_AUDIODRIVER", None)
        return env

    def check_quiet(self, output):
        for noise in DOSBOX_NOISE:
            self.assertNotIn(noise, output)
        self.assertEqual(os.listdir(self.home), [])

    def test_display_that_does_not_answer(self):
        result = subprocess.run([sys.executable, RUN_PY, BUILD], env=self.environment(":987"), capture_output=True,
                                text=True, timeout=120, stdin=subprocess.DEVNULL)
        self.assertEqual(result.returncode, 0, result.stderr)
        output = result.stdout + result.stderr
        lines = output.splitlines()
        self.assertEqual(lines[0], "The display :987 does not answer: running headless instead.")
        screen = [line[len("  | "):] for line in lines if line.startswith("  | ")]
        self.assertTrue(screen[0].startswith("Quorva v3.01"), screen)
        self.assertIn("To activated the Lexivor : LeftShift-F1", screen)
        self.assertRegex(lines[-1], r"^To read the manual in this terminal: \S*quorva-term \S*QUORVA\.NG$")
        self.check_quiet(output)

    def test_display_that_answers(self):
        with dosbox.DosBox(os.path.join(BUILD, "dos")) as display:
            display.start_display()
            env = self.environment(display.display)
            run = subprocess.Popen([sys.executable, RUN_PY, BUILD], env=env, stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT, text=True, stdin=subprocess.DEVNULL)
            try:
                window = subprocess.run(["xdotool", "search", "--sync", "--class", "dosbox"], env=env,
                                        capture_output=True, text=True, timeout=60).stdout.split()[-1]
                subprocess.run(["xdotool", "windowfocus", "--sync", window], env=env, timeout=10)
                time.sleep(1)  # QUORVA.EXE goes resident and the prompt comes back
                display.keys("e", "x", "i", "t", "Return")
                output, _ = run.communicate(timeout=60)
            finally:
                if run.poll() is None:
                    run.kill()
                    run.wait()
        self.assertEqual(run.returncode, 0, output)
        self.assertTrue(output.startswith("DOSBox: C: is "), output)
        self.assertEqual(len(output.splitlines()), 1, output)
        self.check_quiet(output)
        self.assertTrue(os.path.isfile(os.path.join(BUILD, "dosbox-home", "quorva.conf")))


if __name__ == "__main__":
    unittest.main()
