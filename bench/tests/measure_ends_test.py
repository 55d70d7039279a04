"""measure_play ends, and says so, when the application ends before the measure does."""

import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "e2e"))
import xsession  # noqa: E402

MEASURE = None


def shown_windows(env):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "."], env=env,
                           capture_output=True, text=True, timeout=xsession.DEADLINE)
    return found.stdout.split()


class MeasureEndsWithTheApplication(unittest.TestCase):
    def setUp(self):
        number, self.xvfb = xsession.free_display()
        self.addCleanup(xsession.stop, self.xvfb)
        self.env = dict(os.environ, DISPLAY=":%d" % number)

    def test_quit_while_measuring(self):
        for mode in ("play", "idle"):
            with self.subTest(mode=mode):
                measure = subprocess.Popen([MEASURE, mode, "600"], env=self.env,
                                           stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                           text=True)
                self.addCleanup(xsession.stop, measure)
                xsession.wait_for(lambda: shown_windows(self.env), "the game window")
                # The application's quit request, as a signal makes it.
                measure.terminate()
                _, errors = measure.communicate(timeout=xsession.DEADLINE)
                self.assertNotEqual(measure.returncode, 0)
                self.assertIn("the application ended before the measure did", errors)


if __name__ == "__main__":
    MEASURE = sys.argv.pop(1)
    unittest.main()
