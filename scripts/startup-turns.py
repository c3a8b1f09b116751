#!/usr/bin/env python3
"""The real program's start-up, measured from outside: the boot trace's times and the longest passes of
the GUI thread's event loop.

The program runs under strace, which notes when the GUI thread enters and leaves each poll of its event
loop (and nothing else, so that it slows the program as little as it can). A turn is the time between leaving one poll and entering
the next: the work of one pass of the loop, which holds the window still. The first turn runs from the
start of the process to its first poll. Each turn over the threshold is listed with the boot lines written
during it (and the last one before it, by the lines' own times), so that it can be told what it was doing.

It runs the program over the data folder of MORVIK_DATA_DIR (bench_startup_data_folder makes one) on the
display of DISPLAY, lets it run some seconds more once the desktop services have started and the master
data have loaded, then closes its window as a user does (test_programs/x_close_window); the close request
ends the start-up. The program's output and strace's log stay in the output folder (--report-only reads
them again).

  Xvfb :91 -screen 0 1600x1000x24 & XVFB=$!
  DISPLAY=:91 MORVIK_DATA_DIR=/tmp/startup-400k scripts/startup-turns.py --out /tmp/startup-run
  kill $XVFB

The first start on a new data folder also makes the desk's own files (its sign-in store, push token and
keys), with a few synchronous writes; --starts 4 measures that first start and three later ones.

TMPDIR is set to a folder of the run's own, so that the program's single-instance socket does not meet a
copy that someone else runs on the machine.
"""

import argparse
import os
import re
import signal
import subprocess
import sys
import time
from datetime import datetime, timedelta

DESKTOP_STARTED = ("post-frame: AFTER DesktopBootstrap.ensureInitialized ok", "post-frame: DesktopBootstrap FAILED")
MASTER_DATA_READY = "MasterDataLoader ready"
BOOT_LINE = re.compile(r"\[BOOT (\S+)\] (.*)")
STRACE_LINE = re.compile(r"^(\d+)\s+(\d+\.\d+) (.*)$")
DURATION = re.compile(r"<(\d+\.\d+)>$")


def parse_strace(path):
    """When the process started and the GUI thread's polls as (entered, left), in seconds since the epoch."""
    main_thread = None
    polls = []
    started = None
    pending = None  # the poll the GUI thread entered and has not left yet
    with open(path, encoding="utf-8", errors="replace") as log:
        for line in log:
            match = STRACE_LINE.match(line.rstrip("\n"))
            if not match:
                continue
            thread, stamp, call = int(match.group(1)), float(match.group(2)), match.group(3)
            if main_thread is None:
                main_thread = thread
            if thread != main_thread:
                continue
            if call.startswith("execve("):
                started = started or stamp
                continue
            duration = DURATION.search(call)
            if call.startswith(("poll(", "ppoll(")):
                if call.endswith("<unfinished ...>"):
                    pending = stamp
                elif duration:
                    polls.append((stamp, stamp + float(duration.group(1))))
            elif re.match(r"<\.\.\. p?poll resumed>", call) and pending is not None:
                polls.append((pending, stamp))
                pending = None
    return started, polls


def turns_of(started, polls, until):
    """(begin, end) of each pass of the loop before `until`: from leaving a poll to entering the next."""
    turns = []
    left = started if started is not None else (polls[0][0] if polls else 0.0)
    for entered, exited in polls:
        if left >= until:
            break
        turns.append((left, entered))
        left = exited
    return turns


def boot_lines(output):
    """The boot trace's lines as (seconds since the epoch, text): their own times are local times, and the
    program's local zone is this machine's, as this script's is."""
    lines = []
    with open(output, encoding="utf-8", errors="replace") as written:
        for line in written:
            match = BOOT_LINE.match(line.rstrip("\n"))
            if match:
                lines.append((boot_time(match.group(1)).timestamp(), match.group(2)))
    return lines


def boot_time(text):
    date, _, fraction = text.partition(".")
    return datetime.fromisoformat(date) + timedelta(microseconds=int(fraction.ljust(6, "0")[:6]) if fraction else 0)


def report(started, polls, lines, threshold_ms, until, out):
    turns = turns_of(started, polls, until)
    first = next((stamp for stamp, text in lines if text == "main() ENTER"), None)
    origin = started if started is not None else (polls[0][0] if polls else 0.0)
    print("Boot trace (seconds after the process's start, after \"main() ENTER\"):", file=out)
    for stamp, text in lines:
        print(f"  {stamp - origin:8.3f}  {stamp - first:8.3f}  {text[:110]}", file=out)
    longest = max(turns, key=lambda t: t[1] - t[0], default=(0.0, 0.0))
    print(f"\nTurns: {len(turns)}; longest {1e3 * (longest[1] - longest[0]):.1f} ms", file=out)
    print(f"Turns over {threshold_ms} ms (start after the process's start, length, boot lines in it):", file=out)
    for begin, end in turns:
        length = 1e3 * (end - begin)
        if length <= threshold_ms:
            continue
        before = [text for stamp, text in lines if stamp < begin]
        inside = [text for stamp, text in lines if begin <= stamp <= end]
        print(f"  {begin - origin:8.3f} s  {length:8.1f} ms", file=out)
        if before:
            print(f"      after: {before[-1][:100]}", file=out)
        for text in inside:
            print(f"      in:    {text[:100]}", file=out)


def run(program, out_folder, settle, limit):
    """Runs the program until it has started (desktop services and master data) and `settle` seconds
    more, then closes its window as a user does; the time of the close request ends the start-up."""
    os.makedirs(out_folder, exist_ok=True)
    private_tmp = os.path.join(out_folder, "tmp")
    os.makedirs(private_tmp, exist_ok=True)
    trace = os.path.join(out_folder, "strace.log")
    output = os.path.join(out_folder, "stdout.log")
    environment = dict(os.environ, TMPDIR=private_tmp)
    command = ["strace", "-f", "--seccomp-bpf", "-ttt", "-T", "-e", "trace=execve,poll,ppoll",
               "-o", trace, program]
    closer = os.path.join(os.path.dirname(program), "test_programs", "x_close_window")
    with open(output, "w") as stdout, open(os.path.join(out_folder, "stderr.log"), "w") as stderr:
        tracer = subprocess.Popen(command, stdout=stdout, stderr=stderr, env=environment)
        deadline = time.monotonic() + limit
        ready_at = None
        while tracer.poll() is None and time.monotonic() < deadline:
            time.sleep(0.2)
            if ready_at is None:
                with open(output, encoding="utf-8", errors="replace") as written:
                    text = written.read()
                if any(line in text for line in DESKTOP_STARTED) and MASTER_DATA_READY in text:
                    ready_at = time.monotonic()
            elif time.monotonic() - ready_at >= settle:
                break
        closed_at = time.time()
        program_pid = first_thread(trace)
        if tracer.poll() is None and os.environ.get("DISPLAY") and os.path.exists(closer):
            subprocess.run([closer, "Morvik School ERP"], env=environment, check=False)
        try:
            tracer.wait(timeout=30)
        except subprocess.TimeoutExpired:
            if program_pid:
                os.kill(program_pid, signal.SIGTERM)
            tracer.wait()
    if ready_at is None:
        print("the program did not finish starting within the time limit", file=sys.stderr)
    return trace, closed_at


def first_thread(trace):
    with open(trace, encoding="utf-8", errors="replace") as log:
        for line in log:
            match = STRACE_LINE.match(line)
            if match:
                return int(match.group(1))
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", default=os.path.join(os.path.dirname(__file__), "..", "build",
                                                          "morvik_school_erp"))
    parser.add_argument("--out", required=True, help="folder for the program's output and strace's log")
    parser.add_argument("--starts", type=int, default=1,
                        help="starts one after the other on the same data folder, each in <out>/start-<n>")
    parser.add_argument("--settle", type=float, default=5.0,
                        help="seconds to keep running once the desktop services have started")
    parser.add_argument("--limit", type=float, default=60.0, help="seconds before giving up")
    parser.add_argument("--threshold", type=float, default=50.0, help="list turns longer than this (ms)")
    parser.add_argument("--report-only", action="store_true", help="read the logs of an earlier run in --out")
    arguments = parser.parse_args()
    if not arguments.report_only and not os.environ.get("MORVIK_DATA_DIR"):
        parser.error("MORVIK_DATA_DIR names the data folder to start on")
    for start in range(1, arguments.starts + 1):
        out = os.path.join(arguments.out, f"start-{start}") if arguments.starts > 1 else arguments.out
        trace = os.path.join(out, "strace.log")
        closed_file = os.path.join(out, "closed-at")
        if not arguments.report_only:
            trace, closed_at = run(os.path.abspath(arguments.program), out, arguments.settle, arguments.limit)
            with open(closed_file, "w") as closed:
                closed.write(f"{closed_at:.6f}\n")
        with open(closed_file) as closed:
            closed_at = float(closed.read())
        started, polls = parse_strace(trace)
        lines = boot_lines(os.path.join(out, "stdout.log"))
        if arguments.starts > 1:
            print(f"== start {start}")
        report(started, polls, lines, arguments.threshold, closed_at, sys.stdout)


if __name__ == "__main__":
    main()
