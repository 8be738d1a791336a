#!/usr/bin/env python3
"""Turns the measurements bench/run.sh collected into the Markdown it prints.

    summarise.py RESULTS BOARD...
    summarise.py --cold RESULTS BOARD...

Each RESULTS/BOARD folder holds board.json (players, label, lower_case, runs), the timings
tobulletin.json, floor.json, floor-one-read.json and floor-strict.json from alternate.py, the /usr/bin/time -f %M
peaks *.rss in KiB (tobulletin and floor: the whole job, helper included; tobulletin-alone and
helper: each program alone), the strace -c reports *.calls (NAME.calls for the program alone,
NAME-run.calls with the listing helper) and files.trace, an strace -y log of one run's opens,
reads, writes and closes. With --cold, each folder holds board.json (players, label, runs,
window, the run's own, and windows) and the timings of runs on a dropped page cache: tobulletin.json, floor-one-read.json,
floor-ahead-W.json for each window W, helper.json and stat-*.json.
"""

import collections
import json
import pathlib
import re
import statistics
import sys

OPENS = {"open", "openat", "openat2", "creat"}
READS = {"read", "pread64", "readv", "preadv", "preadv2"}
CLOSES = {"close"}
STATS = {"stat", "lstat", "fstat", "newfstatat", "statx"}


def times(path):
    """Median and range of the wall-clock times, in milliseconds."""
    runs = [t * 1000 for t in json.loads(path.read_text())["results"][0]["times"]]
    return statistics.median(runs), min(runs), max(runs)


def peak_mib(path):
    return int(path.read_text().split()[-1]) / 1024


def calls(path):
    """Calls per system call name, and "total", from an strace -c -U name,calls,errors report."""
    counts = {}
    for line in path.read_text().splitlines():
        words = line.split()
        if len(words) >= 2 and words[1].isdigit():
            counts[words[0]] = int(words[1])
    return counts


def per_player(counts, names, players):
    return f"{sum(counts.get(name, 0) for name in names) / players:.2f}"


def measured(folder):
    board = json.loads((folder / "board.json").read_text())
    return {
        **board,
        "own": times(folder / "tobulletin.json"),
        "floor": times(folder / "floor.json"),
        "floor1": times(folder / "floor-one-read.json"),
        "strict": times(folder / "floor-strict.json"),
        "peak": [peak_mib(folder / f"{name}.rss")
                 for name in ("tobulletin", "floor", "tobulletin-alone", "helper")],
        "calls": {name: calls(folder / f"{name}.calls")
                  for name in ("tobulletin", "tobulletin-run", "floor", "floor-run",
                               "floor-one-read", "floor-one-read-run")
                  if (folder / f"{name}.calls").exists()},
    }


def table(headings, rows):
    lines = ["| " + " | ".join(headings) + " |",
             "|" + "|".join(["---"] + ["--:"] * (len(headings) - 1)) + "|"]
    lines += ["| " + " | ".join(cells) + " |" for cells in rows]
    return "\n".join(lines)


def time_table(boards):
    headings = ["Players", "runs", "tobulletin median (ms)", "range (ms)",
                "five-read floor median (ms)", "one-read floor median (ms)",
                "strict one-read floor median (ms)", "ratio to five-read floor",
                "ratio to one-read floor", "ratio to strict floor", "µs per player",
                "peak whole job (MiB)", "peak floor job (MiB)", "peak tobulletin alone (MiB)",
                "peak helper alone (MiB)"]
    rows = []
    for board in boards:
        own, floor, floor1, strict = board["own"], board["floor"], board["floor1"], board["strict"]
        rows.append([board["label"], str(board["runs"]), f"{own[0]:.1f}",
                     f"{own[1]:.1f}–{own[2]:.1f}", f"{floor[0]:.1f}", f"{floor1[0]:.1f}",
                     f"{strict[0]:.1f}", f"{own[0] / floor[0]:.2f}", f"{own[0] / floor1[0]:.2f}",
                     f"{own[0] / strict[0]:.2f}",
                     f"{own[0] * 1000 / board['players']:.1f}",
                     *(f"{mib:.1f}" for mib in board["peak"])])
    return table(headings, rows)


def calls_table(boards):
    headings = ["Players", "opens", "reads", "closes", "stats", "all", "five-read floor: all",
                "one-read floor: opens", "reads", "closes", "all", "with helper: tobulletin",
                "five-read floor", "one-read floor"]
    rows = []
    for board in boards:
        players, counts = board["players"], board["calls"]
        if not counts:
            continue  # not traced: too slow under strace
        own, floor1 = counts["tobulletin"], counts["floor-one-read"]
        rows.append([board["label"],
                     *(per_player(own, names, players) for names in (OPENS, READS, CLOSES, STATS)),
                     per_player(own, {"total"}, players),
                     per_player(counts["floor"], {"total"}, players),
                     *(per_player(floor1, names, players) for names in (OPENS, READS, CLOSES)),
                     per_player(floor1, {"total"}, players),
                     *(per_player(counts[f"{name}-run"], {"total"}, players)
                       for name in ("tobulletin", "floor", "floor-one-read"))])
    return table(headings, rows)


def marginal(boards, key):
    """Cost of one more player between successive sizes, in microseconds."""
    steps = []
    for small, large in zip(boards, boards[1:]):
        cost = (large[key][0] - small[key][0]) * 1000 / (large["players"] - small["players"])
        steps.append(f"{small['players']:,} → {large['players']:,}: {cost:.1f} µs")
    return ", ".join(steps)


def file_operations(trace):
    """(file name, operation, size asked for) for each call on a file of the board in the log.

    A new bulletin or listing is written unnamed (O_TMPFILE), then linked under a temporary
    name and renamed over its target; its calls are named after that target."""
    call = re.compile(r"^(?:(\d+) +)?(\w+)\((-?\d+|AT_FDCWD)<([^>]*)>(.*)\) += (.*)$")
    unnamed = {}  # (process, descriptor) of an unnamed file: its calls so far
    linked = {}  # temporary name: the calls of the unnamed file linked under it
    calls = []
    for line in trace.read_text().splitlines():
        match = call.match(line)
        if not match:
            continue
        process, operation, descriptor, path, arguments, result = match.groups()
        if operation == "linkat":
            source = re.search(r'"/proc/self/fd/(\d+)", \d+<[^>]*>, "([^"]+)"', line)
            if source and (process, source.group(1)) in unnamed:
                linked[source.group(2)] = unnamed.pop((process, source.group(1)))
            continue
        if operation == "renameat":
            names = re.search(r'"([^"]+)", \d+<[^>]*>, "([^"]+)"', line)
            if names and names.group(1) in linked:
                target = names.group(2)
                for entry in linked.pop(names.group(1)):
                    entry[0] = f"{target} (unnamed until complete)"
            continue
        if operation == "openat":
            opened = re.match(r"(\d+)<([^>]*)>", result)
            if not opened:
                continue
            descriptor, path = opened.groups()
        if path.startswith(("/usr/", "/lib", "/etc/")):
            continue
        size = re.search(r", (\d+)$", arguments)
        if path == "/dev/null":
            name = "standard output, to /dev/null"
        else:
            name = path.rsplit("/", 1)[-1]
            name = re.sub(r"^\.(.*)\.[A-Za-z0-9]{6}$", r"\1 (temporary file)", name)
        entry = [name, operation, int(size.group(1)) if size else None]
        calls.append(entry)
        if "O_TMPFILE" in arguments:
            unnamed[(process, descriptor)] = [entry]
        elif (process, descriptor) in unnamed:
            unnamed[(process, descriptor)].append(entry)
    return [tuple(entry) for entry in calls]


def is_player_file(name):
    return name.upper().endswith(".DAT")


def player_files(operations):
    """The fewest and the most times one player file saw each operation."""
    per_file = collections.defaultdict(collections.Counter)
    for name, operation, _ in operations:
        if is_player_file(name):
            per_file[name][operation] += 1
    spans = []
    for operation in sorted({op for counts in per_file.values() for op in counts}):
        seen = [counts[operation] for counts in per_file.values()]
        span = f"{min(seen)}" if min(seen) == max(seen) else f"{min(seen)}–{max(seen)}"
        spans.append(f"{operation} {span}")
    return f"- each of the {len(per_file):,} player files: " + ", ".join(spans)


def block_sizes(operations):
    """For each other file, the sizes of its reads and writes."""
    sizes = collections.defaultdict(collections.Counter)
    for name, operation, size in operations:
        if operation in ("read", "write") and not is_player_file(name):
            sizes[(name, operation)][size] += 1
    for (name, operation), counts in sizes.items():
        by_size = sorted(counts.items(), reverse=True)
        shown = ", ".join(f"{count} × {size}" for size, count in by_size)
        yield f"- `{name}`: {operation}s of {shown} bytes"


def cold_tables(results, names):
    """The cold run beside its floors, the read-ahead floor by window, and the stat pass."""
    boards = [(json.loads((results / name / "board.json").read_text()), results / name)
              for name in names]
    rows = []
    for board, folder in boards:
        own = times(folder / "tobulletin.json")
        ahead = times(folder / f"floor-ahead-{board['window']}.json")
        one = times(folder / "floor-one-read.json")
        helper = times(folder / "helper.json")
        rows.append([board["label"], str(board["runs"]), f"{own[0]:.0f}", f"{own[1]:.0f}–{own[2]:.0f}",
                     f"{ahead[0]:.0f}", f"{one[0]:.0f}", f"{own[0] / ahead[0]:.2f}",
                     f"{own[0] / one[0]:.2f}", f"{helper[0]:.0f}", f"{helper[0] / own[0]:.0%}"])
    print(table(["Players", "runs", "tobulletin median (ms)", "range (ms)",
                 f"read-ahead floor, window {boards[0][0]['window']} (ms)",
                 "one-at-a-time floor (ms)",
                 "ratio to read-ahead floor", "ratio to one-at-a-time floor",
                 "listing helper alone (ms)", "helper's share of the run"], rows))
    print()
    print("The read-ahead floor by window (median ms, cold):")
    print()
    windows = sorted(set(boards[0][0]["windows"]) | {boards[0][0]["window"]})
    print(table(["Players"] + [f"window {window}" for window in windows],
                [[board["label"]] + [f"{times(folder / f'floor-ahead-{window}.json')[0]:.0f}"
                                     for window in windows] for board, folder in boards]))
    print()
    print("The listing helper's stat pass alone, every player file stat-ed once (bench/stat_order.c;"
          " median ms, cold):")
    print()
    orders = [("stat-name", "names in byte order, as the helper"), ("stat-inode", "inode order"),
              ("stat-directory", "readdir order"), ("stat-name-16", "names in byte order, 16 at once")]
    print(table(["Players"] + [heading for _, heading in orders],
                [[board["label"]] + [f"{times(folder / f'{name}.json')[0]:.0f}" for name, _ in orders]
                 for board, folder in boards]))


def main():
    if sys.argv[1] == "--cold":
        cold_tables(pathlib.Path(sys.argv[2]), sys.argv[3:])
        return
    results = pathlib.Path(sys.argv[1])
    boards = [measured(results / board) for board in sys.argv[2:]]
    growing = [board for board in boards if not board["lower_case"]]
    print(time_table(boards))
    print()
    print(f"Cost of one more player, tobulletin: {marginal(growing, 'own')}; "
          f"five-read floor: {marginal(growing, 'floor')}; "
          f"one-read floor: {marginal(growing, 'floor1')}; "
          f"strict floor: {marginal(growing, 'strict')}.")
    print()
    print("System calls per player (strace -c; the program alone, then the whole run with the "
          "listing helper, strace -c -f):")
    print()
    print(calls_table(boards))
    print()
    trace = results / sys.argv[2] / "files.trace"
    if not trace.exists():
        return
    print(f"Files of one run of tobulletin and its helper at {boards[0]['players']:,} players "
          "(strace -f -y; sizes asked for):")
    print()
    operations = list(file_operations(trace))
    print(player_files(operations))
    print("\n".join(block_sizes(operations)))


if __name__ == "__main__":
    main()
