#!/usr/bin/env python3
"""wine_ctest.py over a small CTest project whose tests fail the ways tests under Wine fail: it
starts a test once more only when it failed with no output in about no time, names it, and lets
every other failure fail the run.

    wine_ctest_test.py
"""
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

import wine_ctest

RUNNER = wine_ctest.__file__

# Each test counts its starts in <counter>.starts in the project's build.
PROJECT = textwrap.dedent("""\
    cmake_minimum_required(VERSION 3.22)
    project(wine_ctest_cases NONE)
    enable_testing()
    function(case name counter script)
        add_test(NAME ${name} COMMAND sh -c "echo >> ${counter}.starts; ${script}")
    endfunction()
    case(passes passes "echo fine")
    case(silent_once silent_once "test $(wc -l < silent_once.starts) -gt 1 || exit 1; echo fine")
    case(silent_always silent_always "exit 1")
    case(fails_with_output fails_with_output "echo Expected equality; exit 1")
    case(silent_slow silent_slow "sleep 1.5; exit 1")
    case(skips skips "echo '[  SKIPPED ]'")
    set_tests_properties(skips PROPERTIES SKIP_REGULAR_EXPRESSION "\\\\[  SKIPPED \\\\]")
    case("Suite/Case.Name/1  # GetParam() = (a|b)" parameterised
         "test $(wc -l < parameterised.starts) -gt 1 || exit 1; echo fine")
    """)

PARAMETERISED = "Suite/Case.Name/1  # GetParam() = (a|b)"

# (tests run, exit status, starts per test, lines the output must hold, tests listed as failed)
CASES = [
    (["passes", "silent_once"], 0, {"passes": 1, "silent_once": 2},
     ["silent_once: passed on its second start"], []),
    (["fails_with_output"], 1, {"fails_with_output": 1}, [], ["fails_with_output"]),
    (["silent_slow"], 1, {"silent_slow": 1}, [], ["silent_slow"]),
    (["silent_always"], 1, {"silent_always": 2}, ["silent_always: FAILED on its second start"],
     ["silent_always"]),
    (["silent_once", "fails_with_output"], 1, {"silent_once": 2, "fails_with_output": 1},
     ["silent_once: passed on its second start"], ["fails_with_output"]),
    (["skips", "passes"], 0, {"skips": 1, "passes": 1}, [], []),
    ([PARAMETERISED], 0, {"parameterised": 2}, [PARAMETERISED + ": passed on its second start"], []),
]


class WineCtest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        source = os.path.join(cls.folder.name, "source")
        cls.build = os.path.join(cls.folder.name, "build")
        os.makedirs(source)
        with open(os.path.join(source, "CMakeLists.txt"), "w") as f:
            f.write(PROJECT)
        subprocess.run(["cmake", "-S", source, "-B", cls.build], check=True, stdout=subprocess.DEVNULL)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def starts(self, name):
        try:
            with open(os.path.join(self.build, name + ".starts")) as f:
                return len(f.readlines())
        except FileNotFoundError:
            return 0

    def test_only_failed_starts_are_started_again_and_named(self):
        listing = os.path.join(self.folder.name, "failed.txt")
        for names, status, starts, lines, listed in CASES:
            with self.subTest(names=names):
                for name in starts:
                    if self.starts(name):
                        os.remove(os.path.join(self.build, name + ".starts"))
                if os.path.exists(listing):
                    os.remove(listing)
                run = subprocess.run([sys.executable, RUNNER, self.build, "-R", wine_ctest.exactly(names), "-j2"],
                                     capture_output=True, text=True,
                                     env={**os.environ, "VOROVI_FAILED_TESTS": listing})
                self.assertEqual(run.returncode, status, run.stdout)
                for name, count in starts.items():
                    self.assertEqual(self.starts(name), count, f"starts of {name}:\n{run.stdout}")
                for line in lines:
                    self.assertIn(line, run.stdout)
                if not lines:
                    self.assertNotIn("second start", run.stdout)
                with open(listing) if os.path.exists(listing) else open(os.devnull) as f:
                    self.assertEqual(sorted(f.read().splitlines()), sorted(listed))


if __name__ == "__main__":
    unittest.main()
