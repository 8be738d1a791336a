#!/usr/bin/env python3
"""Writes the sample board into DIRECTORY: its configuration file and the player directory
`users` with one data file per player, as the door game "Threx & Olvane" leaves them.

The output is the same on every run. The board in examples/board is committed, so rewrite it
only after changing the players below:  python3 examples/make_board.py examples/board
"""

import argparse
import pathlib
import shutil
import struct

# Three fields, CR LF after each: a field tobulletin does not use, the colour bulletin, the
# plain bulletin.
CONFIGURATION = b"reserved\r\nTOPTEN.ANS\r\nTOPTEN.ASC\r\n"

RECORD = 128  # a player data file is 128-byte records
NAME, EXPERIENCE, LEVEL, GOLD = 0, 512, 640, 768  # where each field starts
FULL_LENGTH = 7 * RECORD  # records 1 to 7: the name up to the gold

# (file name, name as CP437 bytes, experience, level, gold, file length).
# Names hold CP437 glyphs: 0x94 is ö, 0x81 ü, 0x8E Ä, 0xC9 0xCD 0xBB ╔═╗ and 0xC8 0xCD 0xBC ╚═╝.
PLAYERS = [
    ("KESTREL.DAT", b"Kestrel", 1234, 12, 250, FULL_LENGTH),
    ("mara.dat", b"Mara Quill", 3120, 21, 1830, FULL_LENGTH),  # a lower-case file name
    ("GRIMWALD.DAT", b"Grimwald the Grey", 32767, 12345, 9000, FULL_LENGTH),  # five-digit level
    ("JORG.DAT", b"J\x94rg Kr\x81ger", 5000, 30, -120, FULL_LENGTH),
    ("ASHCOMBE.DAT", b"Ashcombe", 5000, 29, 75, FULL_LENGTH),  # ties with JORG, listed first
    ("NYX.DAT", b"Nyx", 10, 1, 42, LEVEL + 2),  # ends after the level: its gold reads as 0
    ("TAMSIN.DAT", b"Tamsin Vale", 2222, 18, 32767, FULL_LENGTH),
    ("OSWIN.DAT", b"Oswin Marsh", -40, 2, 0, FULL_LENGTH),  # negative experience: never ranked
    ("EMPTY.DAT", b"", 0, 0, 0, 0),  # an empty file: no name, zeros
    ("ALFRED.DAT", b"\x8Elfred", 640, 7, -32768, FULL_LENGTH),
    ("BRAMBLE.DAT", b"Bramble", 777, 9, 300, FULL_LENGTH),
    ("ROOK.DAT", b"\xC9\xCD\xBB Rook \xC8\xCD\xBC", 1500, 15, 500, FULL_LENGTH),
    ("WREN.DAT", b"Wren Ashdown-Fairweather", 4096, 33, 1024, FULL_LENGTH),  # cut to 17
    ("PIP.DAT", b"Pip", 1, 1, 1, FULL_LENGTH),
]


def player_file(name, experience, level, gold, length):
    """The bytes of one data file: the name's length (unsigned) and the name, then the three
    numbers as signed 16-bit little-endian integers, cut to `length` bytes."""
    data = bytearray(FULL_LENGTH)
    struct.pack_into("<H", data, NAME, len(name))
    data[NAME + 2 : NAME + 2 + len(name)] = name
    struct.pack_into("<h", data, EXPERIENCE, experience)
    struct.pack_into("<h", data, LEVEL, level)
    struct.pack_into("<h", data, GOLD, gold)
    return bytes(data[:length])


def main():
    parser = argparse.ArgumentParser(
        description="Write the sample board: DIRECTORY/bulletin.cfg and DIRECTORY/users, "
        "whose earlier files are replaced.",
        epilog="The committed sample board is examples/board.",
    )
    parser.add_argument("directory", metavar="DIRECTORY", type=pathlib.Path,
                        help="where to write the board (made when missing)")
    board = parser.parse_args().directory
    users = board / "users"
    if users.exists():
        shutil.rmtree(users)
    users.mkdir(parents=True)
    (board / "bulletin.cfg").write_bytes(CONFIGURATION)
    for file_name, name, experience, level, gold, length in PLAYERS:
        assert len(name) <= RECORD - 2
        (users / file_name).write_bytes(player_file(name, experience, level, gold, length))


if __name__ == "__main__":
    main()
