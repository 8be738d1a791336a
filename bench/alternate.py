#!/usr/bin/env python3
"""Times commands in alternation, so that a change in the machine's load while they run falls
on each of them alike.

    alternate.py [--drop-caches] RESULTS RUNS WARMUP NAME=COMMAND...

Each round runs every command once, starting with a different one each round. With
--drop-caches the page cache is written back and dropped before each run, untimed (as root). Each COMMAND is
split at blanks and started without a shell; standard output goes to /dev/null. The wall-clock
times go to RESULTS/NAME.json as {"results": [{"times": [seconds, ...]}]}.
"""

import json
import os
import pathlib
import subprocess
import sys
import time


def drop_caches():
    os.sync()
    with open("/proc/sys/vm/drop_caches", "w") as control:
        control.write("3")


def run_once(arguments, cold):
    if cold:
        drop_caches()
    start = time.perf_counter()
    subprocess.run(arguments, stdout=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start


def main():
    arguments = sys.argv[1:]
    cold = arguments[0] == "--drop-caches"
    if cold:
        arguments = arguments[1:]
    results = pathlib.Path(arguments[0])
    runs, warmup = int(arguments[1]), int(arguments[2])
    commands = [entry.split("=", 1) for entry in arguments[3:]]
    times = {name: [] for name, _ in commands}
    for round_number in range(warmup + runs):
        shift = round_number % len(commands)
        for name, command in commands[shift:] + commands[:shift]:
            took = run_once(command.split(), cold)
            if round_number >= warmup:
                times[name].append(took)
    for name, measured in times.items():
        (results / f"{name}.json").write_text(json.dumps({"results": [{"times": measured}]}))


if __name__ == "__main__":
    os.environ.pop("COMSPEC", None)
    main()
