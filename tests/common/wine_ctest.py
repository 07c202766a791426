#!/usr/bin/env python3
"""Runs CTest on a build whose tests run under Wine. Now and then Wine fails to start a program at
all: the test then fails with no output at all, in about no time. Such a test, and only such a test,
is started once more, and named in the output whatever its second start gives. Any other failure
stands, and so does a test that fails its second start.

    wine_ctest.py <build folder> <ctest options...>

Exits with 0 when every test passed, at its first start or at its second. The tests that failed
are also added to the file VOROVI_FAILED_TESTS names, when it is set.
"""
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

# The longest a start Wine failed may take (CTest's time includes starting Wine itself).
MOST_SECONDS_OF_A_FAILED_START = 1.0

# Not run, yet no failure: the test skipped itself, or is disabled.
NOT_RUN_BUT_FINE = {"SKIP_REGULAR_EXPRESSION_MATCHED", "Disabled"}


class Result:
    def __init__(self, case):
        self.name = case.get("name")
        self.seconds = float(case.get("time") or 0.0)
        self.output = case.findtext("system-out") or ""
        skipped = case.find("skipped")
        status = case.get("status")
        self.failed = not (status == "run" or status == "disabled"
                           or (status == "notrun" and skipped is not None
                               and skipped.get("message") in NOT_RUN_BUT_FINE))

    def failed_to_start(self):
        return self.failed and not self.output.strip() and self.seconds <= MOST_SECONDS_OF_A_FAILED_START


def run_ctest(build, options):
    """CTest's status and the result of every test it ran."""
    with tempfile.TemporaryDirectory() as folder:
        junit = os.path.join(folder, "results.xml")
        sys.stdout.flush()
        status = subprocess.run(["ctest", "--test-dir", build, "--output-on-failure", "--output-junit", junit,
                                 *options]).returncode
        results = []
        if os.path.exists(junit):
            results = [Result(case) for case in ElementTree.parse(junit).getroot().iter("testcase")]
    return status, results


def exactly(names):
    """A CTest regular expression matching exactly these test names."""
    return "^(" + "|".join(re.sub(r"([][^$.|()*+?\\])", r"\\\1", name) for name in names) + ")$"


def note_failures(names):
    if names and os.environ.get("VOROVI_FAILED_TESTS"):
        with open(os.environ["VOROVI_FAILED_TESTS"], "a") as listing:
            listing.writelines(name + "\n" for name in names)


def main():
    build, options = sys.argv[1], sys.argv[2:]
    status, results = run_ctest(build, options)
    failed = [r for r in results if r.failed]
    not_started = [r for r in failed if r.failed_to_start()]
    if status != 0 and not failed:
        print(f"CTest failed ({status}) with no failed test to show for it")
        note_failures([f"ctest {' '.join(options)} (exit {status})"])
        return 1
    if not not_started:
        note_failures([r.name for r in failed])
        return 1 if failed else 0

    print(f"\nWine failed to start {len(not_started)} test(s) (no output, failed after at most "
          f"{MOST_SECONDS_OF_A_FAILED_START:g} s); each is started once more:")
    for r in not_started:
        print(f"    {r.name} (failed after {r.seconds:.2f} s)")
    _, second = run_ctest(build, ["-R", exactly(r.name for r in not_started)])
    passed_second = {r.name for r in second if not r.failed}
    print("Tests started a second time, since Wine failed to start them the first time:")
    for r in not_started:
        print(f"    {r.name}: {'passed' if r.name in passed_second else 'FAILED'} on its second start")
    still_failed = [r for r in failed if r not in not_started or r.name not in passed_second]
    note_failures([r.name for r in still_failed])
    return 1 if still_failed else 0


if __name__ == "__main__":
    sys.exit(main())
