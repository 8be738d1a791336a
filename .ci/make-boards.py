#!/usr/bin/env python3
"""Writes the boards that the cross-build check runs on every architecture into DIRECTORY, one
board a folder: its configuration file and its player directory `users`. The same boards on
every run, so that each architecture's outputs can be compared byte for byte with the native
ones.

Among them a sparse player file of 3 GiB and one dated 2040, which a build with 32-bit file
offsets or times loses."""

import argparse
import os
import pathlib
import random
import shutil
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "examples"))
import make_board  # noqa: E402  (the sample board and the player file's layout)

FULL = make_board.FULL_LENGTH
MOMENT_2040 = 2222222222  # 2040-06-02 UTC: past the end of a 32-bit time_t
GIB = 1 << 30


def player(users, file_name, name, experience, level, gold, length=FULL):
    (users / file_name).write_bytes(make_board.player_file(name, experience, level, gold, length))


def random_players(users, count, seed, names=None):
    chance = random.Random(seed)
    for n in range(count):
        name = bytes(chance.randrange(32, 256) for _ in range(chance.randrange(0, 30)))
        player(users, names(n) if names else f"P{n:07d}.DAT", name,
               chance.randrange(-32768, 32768), chance.randrange(-32768, 32768),
               chance.randrange(-32768, 32768), chance.choice([FULL, FULL, FULL, 0, 2, 600, 700]))


def sample(users):
    for file_name, name, experience, level, gold, length in make_board.PLAYERS:
        player(users, file_name, name, experience, level, gold, length)


def large_and_late(users):
    sample(users)
    # Records 1 to 7, then a hole up to 3 GiB: no disk is spent on it.
    with open(users / "GIANT.DAT", "wb") as giant:
        giant.write(make_board.player_file(b"Giant of the Deep", 3000, 40, 4000, FULL))
        giant.truncate(3 * GIB)
    player(users, "LATE.DAT", b"Late Comer", 2500, 19, 12)
    os.utime(users / "LATE.DAT", (MOMENT_2040, MOMENT_2040))
    os.utime(users / "KESTREL.DAT", (MOMENT_2040, MOMENT_2040))


def ties(users):
    for n, stem in enumerate(["ZED", "ABE", "MOE", "KAI", "LIV", "ODA", "PIA", "REX", "SAL", "TEO",
                              "UNA", "VIC"]):
        player(users, stem + ".DAT", stem.title().encode(), 500, n, n * 10)


def every_byte(users):
    for first in range(0, 256, 16):
        name = bytes(range(max(first, 1), first + 16))
        player(users, f"B{first:03d}.DAT", name, first * 10, first, -first)
    player(users, "MARKUP.DAT", b"<b>&amp;\"'</b>", 32767, 1, 1)


def names_of_every_kind(users):
    player(users, "kestrel.dat", b"Kestrel lower", 10, 1, 1)
    player(users, "KESTREL.DAT", b"Kestrel upper", 20, 2, 2)  # a case twin: one 8.3 name
    player(users, "Mara Q.Dat", b"Mara", 30, 3, 3)
    player(users, "longplayer.dat", b"Too long for 8.3", 40, 4, 4)
    player(users, "two.dots.dat", b"Two dots", 50, 5, 5)
    player(users, "NOTES.TXT", b"Not a player", 60, 6, 6)
    player(users, "A.DAT", b"A", 70, 7, 7)
    player(users, "LONGNAME.DAT", b"Eight letters", 80, 8, 8)


def short_files(users):
    for length in [0, 1, 2, 3, 127, 128, 129, 513, 640, 641, 642, 767, 768, 769, FULL, FULL + 9]:
        player(users, f"L{length:04d}.DAT", b"Length %d" % length, 100 + length, length, 7, length)


BOARDS = {
    "sample": sample,
    "empty": lambda users: None,
    "one": lambda users: player(users, "ONLY.DAT", b"The Only One", 1, 1, 1),
    "large-and-late": large_and_late,
    "ties": ties,
    "every-byte": every_byte,
    "names": names_of_every_kind,
    "short-files": short_files,
    "negative": lambda users: [player(users, f"N{n}.DAT", b"Neg %d" % n, -n - 1, -n, -n)
                               for n in range(12)],
    "extremes": lambda users: [player(users, f"X{n}.DAT", b"X" * 126, e, e, e)
                               for n, e in enumerate([32767, -32768, 0, 1, -1, 32766])],
    "full-table": lambda users: random_players(users, 500, 1),
    "over-full": lambda users: random_players(users, 520, 2),
}
BOARDS.update({f"random-{seed}": (lambda s: lambda users: random_players(users, 40, s))(seed)
               for seed in range(10, 20)})


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("directory", type=pathlib.Path, help="made afresh")
    top = parser.parse_args().directory
    if top.exists():
        shutil.rmtree(top)
    for name, fill in BOARDS.items():
        users = top / name / "users"
        users.mkdir(parents=True)
        (top / name / "bulletin.cfg").write_bytes(make_board.CONFIGURATION)
        fill(users)


if __name__ == "__main__":
    main()
