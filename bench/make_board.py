#!/usr/bin/env python3
"""Makes a board for the benchmark: a configuration file and a player directory.

    make_board.py DIRECTORY PLAYERS [--lower-case]

DIRECTORY is emptied first. The same arguments always make the same bytes, so runs on
different machines or days measure the same board. Player files are named in capitals, as
the game writes them; --lower-case names them in small letters instead, so that every open
goes through the case-insensitive lookup.
"""

import argparse
import pathlib
import runpy
import shutil

# The sample board's generator knows the bytes of a configuration and of a player file.
SAMPLE_BOARD = runpy.run_path(
    str(pathlib.Path(__file__).resolve().parent.parent / "examples" / "make_board.py"),
    run_name="sample_board")

SYLLABLES = ["ka", "ri", "mo", "ve", "th", "an", "sol", "qu", "il", "dor", "en", "ash"]
TITLES = ["", " the Bold", " of Olvane", " Quill", " the Grey", " Stormborn"]


class Sequence:
    """A small linear congruential generator, so the board never depends on Python's own."""

    def __init__(self, seed):
        self.state = seed

    def next(self, bound):
        self.state = (self.state * 6364136223846793005 + 1442695040888963407) % 2**64
        return (self.state >> 33) % bound


def player_name(number, sequence):
    stem = "".join(SYLLABLES[sequence.next(len(SYLLABLES))] for _ in range(2 + number % 2))
    return stem.capitalize() + TITLES[sequence.next(len(TITLES))]


DIGITS = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"
LARGEST_BOARD = 36**5 - 1


def base36(number, width):
    digits = ""
    for _ in range(width):
        number, digit = divmod(number, 36)
        digits = DIGITS[digit] + digits
    return digits


def file_stem(number, name):
    """Unique 8.3 stems: three letters of the name and the player's number in five base-36
    digits, so that a board of millions of players still fits eight characters."""
    letters = "".join(c for c in name.upper() if c.isalpha())[:3]
    return letters + base36(number, 5)


def make_board(directory, players, lower_case):
    if directory.exists():
        if any(directory.iterdir()) and not (directory / "bulletin.cfg").exists():
            raise SystemExit(f"make_board.py: {directory} holds files but no board; left alone")
        shutil.rmtree(directory)
    users = directory / "users"
    users.mkdir(parents=True)
    (directory / "bulletin.cfg").write_bytes(SAMPLE_BOARD["CONFIGURATION"])
    sequence = Sequence(players)
    for number in range(1, players + 1):
        name = player_name(number, sequence)
        file_name = file_stem(number, name) + ".DAT"
        if lower_case:
            file_name = file_name.lower()
        experience = sequence.next(32768)
        level = 1 + sequence.next(99)
        gold = sequence.next(32768)
        data = SAMPLE_BOARD["player_file"](name.encode("ascii"), experience, level, gold,
                                           SAMPLE_BOARD["FULL_LENGTH"])
        (users / file_name).write_bytes(data)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("directory", type=pathlib.Path)
    parser.add_argument("players", type=int)
    parser.add_argument("--lower-case", action="store_true")
    arguments = parser.parse_args()
    if not 1 <= arguments.players <= LARGEST_BOARD:
        parser.error(f"PLAYERS must be 1 to {LARGEST_BOARD:,}, so that every stem fits 8 "
                     "characters")
    make_board(arguments.directory, arguments.players, arguments.lower_case)


if __name__ == "__main__":
    main()
