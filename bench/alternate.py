#!/usr/bin/env python3
"""Times commands in alternation, so that a change in the machine's load while they run falls
on each of them alike.

    alternate.py RESULTS RUNS WARMUP NAME=COMMAND...

Each round runs every command once, starting with a different one each round. Each COMMAND is
split at blanks and started without a shell; standard output goes to /dev/null. The wall-clock
times go to RESULTS/NAME.json as {"results": [{"times": [seconds, ...]}]}.
"""

import json
import os
import pathlib
import subprocess
import sys
import time


def run_once(arguments):
    start = time.perf_counter()
    subprocess.run(arguments, stdout=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start


def main():
    results = pathlib.Path(sys.argv[1])
    runs, warmup = int(sys.argv[2]), int(sys.argv[3])
    commands = [entry.split("=", 1) for entry in sys.argv[4:]]
    times = {name: [] for name, _ in commands}
    for round_number in range(warmup + runs):
        shift = round_number % len(commands)
        for name, command in commands[shift:] + commands[:shift]:
            took = run_once(command.split())
            if round_number >= warmup:
                times[name].append(took)
    for name, measured in times.items():
        (results / f"{name}.json").write_text(json.dumps({"results": [{"times": measured}]}))


if __name__ == "__main__":
    os.environ.pop("COMSPEC", None)
    main()
