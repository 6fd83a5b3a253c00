#!/usr/bin/env python3
"""Writes the headless game scripts under tests/game/fixtures and what their shots
must show.

Two-player games come from an independent model of the game's rules (a 10 by 10
Reversi board with passes by P): random games are searched for full boards with the
wanted result, their keys are written as a script, and the expected shots as probe
tables (.expect) computed by the model alone.

One-player games depend on the computer's random squares, which follow the virtual
clock; they are grown move by move by running the program itself on the script so far
(--binary) and reading the board back from a shot. Every Red move seen is checked
against the model (a legal square, the right flips); the shots of the finished script
are then kept as golden pictures. Regenerate everything with

    python3 tests/game/tools/make_fixtures.py --binary build/test/src/taverin

and inspect the golden pictures by eye before committing them. With --check the
fixtures are generated into a temporary folder and compared with the committed ones
instead: the run fails, naming every file that differs, unless each is reproduced
byte for byte.
"""

import argparse
import filecmp
import os
import random
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "support"))
from paletted_png import read_png  # noqa: E402  (the PNG reader the tests share)
FIXTURES = os.path.join(os.path.dirname(HERE), "fixtures")

BLUE, RED, EMPTY = "B", "R", "."
COLOUR = {BLUE: 9, RED: 12}
DIRECTIONS = [(1, 0), (-1, 0), (0, -1), (0, 1), (1, 1), (-1, -1), (-1, 1), (1, -1)]


# --- The model: a board of text, squares named (column, row) from 1 ---------------

def start_board():
    board = {(c, r): EMPTY for c in range(1, 11) for r in range(1, 11)}
    board[(5, 5)] = board[(6, 6)] = BLUE
    board[(6, 5)] = board[(5, 6)] = RED
    return board


def other(side):
    return RED if side == BLUE else BLUE


def flips(board, square, side):
    """The squares a disc of `side` on `square` turns over (empty when illegal)."""
    if board[square] != EMPTY:
        return []
    turned = []
    for dc, dr in DIRECTIONS:
        line = []
        c, r = square[0] + dc, square[1] + dr
        while (c, r) in board and board[(c, r)] == other(side):
            line.append((c, r))
            c, r = c + dc, r + dr
        if line and (c, r) in board and board[(c, r)] == side:
            turned += line
    return turned


def legal_moves(board, side):
    return [s for s in sorted(board) if flips(board, s, side)]


def play(board, square, side):
    after = dict(board)
    for s in flips(board, square, side) + [square]:
        after[s] = side
    return after


def count(board, side):
    return sum(1 for v in board.values() if v == side)


def rows_of(board):
    return ["".join(board[(c, r)] for c in range(1, 11)) for r in range(1, 11)]


# --- Scripts ------------------------------------------------------------------------

class Script:
    """Tokens of a headless script, with the cursor the keys move."""

    def __init__(self, header):
        self.lines = ["# " + line for line in header]
        self.cursor = (5, 5)

    def add(self, tokens, comment=None):
        self.lines.append(" ".join(tokens) + (f"  # {comment}" if comment else ""))

    def walk(self, square):
        tokens = []
        dc = square[0] - self.cursor[0]
        dr = square[1] - self.cursor[1]
        for steps, plus, minus in ((dc, "Right", "Left"), (dr, "Down", "Up")):
            if steps:
                key = plus if steps > 0 else minus
                tokens.append(key if abs(steps) == 1 else f"{key}*{abs(steps)}")
        self.cursor = square
        return tokens

    def text(self):
        return "\n".join(self.lines) + "\n"


# --- Expected shots from the model --------------------------------------------------

def expect_board(mode, board, cursor, to_move, extra=()):
    lines = ["# derived from an independent model of the rules, not from the program",
             f"mode {mode}", f"board {cursor[0]} {cursor[1]}"]
    lines += rows_of(board)
    lines.append(f"pixel 275 30 {COLOUR[to_move]}")
    lines += list(extra)
    return "\n".join(lines) + "\n"


def text(row, column, colour, value):
    return f'text {row} {column} {colour} "{value}"'


def blank(row, column, cells):
    return f"blank {row} {column} {cells}"


PLAY_PANEL = [text(2, 32, 15, "TAVERIN"), text(20, 32, 15, '"'), text(20, 33, 10, "P"),
              text(20, 34, 15, '"ass'), text(22, 32, 15, '"'), text(22, 33, 10, "Q"),
              text(22, 34, 15, '"uit'), blank(8, 31, 10), blank(9, 31, 10),
              blank(10, 31, 10), blank(11, 31, 10), blank(13, 31, 10), blank(19, 31, 10),
              blank(25, 1, 40)]


def final_panel(board):
    blue, red = count(board, BLUE), count(board, RED)
    result = "BLUE WINS!" if blue > red else "RED WINS!" if red > blue else "IT'S A TIE"
    panel = [text(2, 32, 15, "TAVERIN"), blank(20, 31, 10), blank(22, 31, 10),
             text(8, 33, 10, "FINAL"), text(10, 33, 10, "SCORE"), text(13, 31, 9, "BLUE:"),
             text(15, 31, 12, "RED:"), blank(15, 35, 1), text(19, 31, 14, result),
             text(25, 1, 14, "ANOTHER GAME [Y/N] "), blank(25, 20, 21)]
    for row, n in ((13, blue), (15, red)):
        if n:
            panel.append(text(row, 36, 15, f" {n} "))
        else:
            panel.append(blank(row, 36, 5))
    return panel


PLAYERS_PROMPT = [text(2, 32, 15, "TAVERIN"), text(9, 32, 15, "PLAYERS"),
                  text(11, 31, 15, "1. ONE"), text(13, 31, 15, "2. TWO"),
                  blank(20, 31, 10), blank(22, 31, 10), blank(8, 31, 10),
                  blank(25, 1, 40)]


START_SCREEN = ("TAVERIN - Reversi on a 10 by 10 board\n\nSelect Video Type\n\n"
                "1. EGA\n2. VGA\n" + "\n" * 19)


# --- Random two-player games --------------------------------------------------------

def random_game(rng):
    """A random game to a full board: a list of (side, square or None for a pass)."""
    board, side, actions, forced_passes = start_board(), BLUE, [], 0
    while count(board, BLUE) + count(board, RED) < 100:
        moves = legal_moves(board, side)
        if not moves or rng.random() < 0.02:
            forced_passes = forced_passes + 1 if not moves else 0
            if forced_passes == 2:
                return None, None
            actions.append((side, None))
        else:
            forced_passes = 0
            square = rng.choice(moves)
            board = play(board, square, side)
            actions.append((side, square))
        side = other(side)
    return actions, board


def find_game(blue_wanted, first_seed):
    seed = first_seed
    while True:
        actions, board = random_game(random.Random(seed))
        if actions and count(board, BLUE) == blue_wanted:
            return seed, actions
        seed += 1


def write_two_player_game(script, expects, mode, actions, shot_prefix, rng,
                          mid_shot_at=None):
    """Keys of one two-player game from the player-count answer to the final prompt;
    returns the final board."""
    board, side = start_board(), BLUE
    for number, (mover, square) in enumerate(actions, 1):
        name = "Blue" if mover == BLUE else "Red"
        if square is None:
            script.add([rng.choice(["P", "p"])], f"{number}: {name} passes")
        else:
            board = play(board, square, mover)
            script.add(script.walk(square) + ["Enter"],
                       f"{number}: {name} at column {square[0]}, row {square[1]}")
        side = other(mover)
        if number == mid_shot_at:
            shot = f"{shot_prefix}move-{number}"
            script.add([f"shot:{shot}.png"])
            expects[shot] = expect_board(mode, board, script.cursor, side, PLAY_PANEL)
    shot = f"{shot_prefix}final"
    script.add([f"shot:{shot}.png"], "the count, the result and the prompt")
    expects[shot] = expect_board(mode, board, script.cursor, side, final_panel(board))
    return board


def two_player_fixture(name, video, blue_wanted, seed, extras):
    mode = 13 if video == "2" else 7
    found_seed, actions = find_game(blue_wanted, seed)
    rng = random.Random(found_seed)
    script = Script([f"{name}: a two-player game to a full board, {blue_wanted} Blue discs.",
                     f"Keys from a random game of the model (seed {found_seed}).",
                     "Regenerate: python3 tests/game/tools/make_fixtures.py"])
    expects = {}
    script.add(["shot:start.txt"], "the video prompt")
    expects["start.txt"] = START_SCREEN
    script.add([video], "EGA" if video == "1" else "VGA")
    script.add(["shot:players.png"])
    expects["players"] = expect_board(mode, start_board(), (5, 5), BLUE, PLAYERS_PROMPT)
    script.add(["2"], "two players")
    if "messages" in extras:
        # A refused move shows its message for a second; the shot falls inside it.
        script.add(["Enter", "shot:occupied.png"], "Enter on an occupied square")
        panel = [p for p in PLAY_PANEL if p != blank(10, 31, 10)]
        expects["occupied"] = expect_board(mode, start_board(), (5, 5), BLUE,
                                           panel + [text(10, 31, 10, "OCCUPIED!")])
        script.add(script.walk((1, 1)) + ["Enter", "shot:illegal.png"],
                   "Enter on an empty square that brackets nothing")
        panel = [p for p in PLAY_PANEL if p not in (blank(9, 31, 10), blank(11, 31, 10))]
        expects["illegal"] = expect_board(mode, start_board(), (1, 1), BLUE, panel + [
            blank(9, 31, 1), text(9, 32, 14, "ILLEGAL"), blank(11, 31, 2),
            text(11, 33, 14, "MOVE!")])
        script.add(["Up", "Left", "shot:after-messages.png"],
                   "arrows at the board's edge do nothing; the messages are gone")
        expects["after-messages"] = expect_board(mode, start_board(), (1, 1), BLUE,
                                                 PLAY_PANEL)
    board = write_two_player_game(script, expects, mode, actions, "", rng, mid_shot_at=20)
    if "ignored-at-prompt" in extras:
        script.add(["Esc", "Enter", "q", "Down", "5", "shot:still-final.png"],
                   "the prompt takes only Y or N")
        expects["still-final"] = expects["final"]
    if "replay" in extras:
        script.add(["y", "shot:second-game.png"], "another game: the same frame")
        expects["second-game"] = expect_board(mode, start_board(), (5, 5), BLUE,
                                              PLAYERS_PROMPT)
        script.cursor = (5, 5)
        second_seed, second = find_game(extras["replay"], found_seed + 1)
        script.add(["2"], f"two players again; the second game is seed {second_seed}")
        write_two_player_game(script, expects, mode, second, "second-", rng)
    script.add(["n"], "ends the program")
    script.add(["wait:1000", "shot:never.txt"], "not written: the program has ended")
    return script.text(), expects


# --- One-player games, grown on the program itself ----------------------------------

def board_from_png(path):
    with open(path, "rb") as f:
        width, _, _, pixels = read_png(f.read())
    board = {}
    for c in range(1, 11):
        for r in range(1, 11):
            probes = {pixels[(16 * r + y) * width + 20 * c + 5] for y in (7, 8, 9)}
            assert len(probes) == 1, f"probes disagree at {(c, r)} in {path}"
            board[(c, r)] = {7: EMPTY, 9: BLUE, 12: RED}[probes.pop()]
    return board


def run_program(binary, script_text, workdir, args):
    path = os.path.join(workdir, "script.keys")
    with open(path, "w") as f:
        f.write(script_text)
    result = subprocess.run([binary, "--headless", path] + args, cwd=workdir,
                            capture_output=True, timeout=120)
    assert result.returncode == 0, result.stderr


def one_player_fixture(binary, name, video, blue_moves, seed, args):
    """A one-player game: Blue plays random legal moves (P when it has none). With
    `blue_moves` set, Blue then passes and presses Esc while the computer works;
    otherwise the game runs to the 100th disc."""
    rng = random.Random(seed)
    header = [f"{name}: a one-player game, "
              + (f"ended by Esc while the computer works after {blue_moves} Blue moves."
                 if blue_moves else "played to the 100th disc."),
              f"Blue's moves from the model (seed {seed}); Red's follow the virtual clock.",
              "Expected shots are golden pictures of the program's own output.",
              "Regenerate: python3 tests/game/tools/make_fixtures.py --binary PATH"]
    if args:
        header.append("args: " + " ".join(args))
    script = Script(header)
    script.add([video], "EGA" if video == "1" else "VGA")
    script.add(["1"], "one player: Red is the computer")
    board, moves, stalled = start_board(), 0, 0
    workdir = tempfile.mkdtemp(prefix="taverin-fixture-")
    try:
        while count(board, BLUE) + count(board, RED) < 100:
            if blue_moves and moves == blue_moves:
                break
            options = legal_moves(board, BLUE)
            if options:
                square = rng.choice(options)
                expected = play(board, square, BLUE)
                tokens = script.walk(square) + ["Enter"]
                comment = f"Blue at column {square[0]}, row {square[1]}"
                moves += 1
            else:
                expected, tokens, comment = board, ["P"], "Blue has no move and passes"
            if count(expected, BLUE) + count(expected, RED) == 100:
                script.add(tokens, comment + ": the 100th disc")
                board = expected
                break
            trial = script.text() + " ".join(tokens) + "\nshot:probe.png\n"
            run_program(binary, trial, workdir, args)
            seen = board_from_png(os.path.join(workdir, "probe.png"))
            # Red's turn: nothing (a pass) or one legal Red disc with its flips.
            new = [s for s in seen if expected[s] == EMPTY and seen[s] != EMPTY]
            if new:
                assert len(new) == 1 and seen[new[0]] == RED, (name, new)
                assert seen == play(expected, new[0], RED), f"{name}: wrong Red flips"
                comment += f"; Red answers at column {new[0][0]}, row {new[0][1]}"
                stalled = 0
            else:
                assert seen == expected, f"{name}: the board changed without a move"
                comment += "; Red passes"
                stalled = stalled + 1 if not options else 0
                if stalled == 3:
                    raise RuntimeError(f"{name}: neither side can move; try another seed")
            script.add(tokens, comment)
            board = seen
        if blue_moves:
            script.add(["P", "gap:1", "Esc", "gap:500"],
                       "Blue passes; Esc comes while the computer works")
        script.add(["shot:final.png"], "the count, the result and the prompt")
        script.add(["N"])
        text = script.text()
        run_program(binary, text, workdir, args)
        golden = {"final.png": os.path.join(workdir, "final.png")}
        return text, {k: open(v, "rb").read() for k, v in golden.items()}
    finally:
        shutil.rmtree(workdir)


# --- Writing the fixtures -----------------------------------------------------------

def write_fixture(root, name, script_text, expects):
    with open(os.path.join(root, name + ".keys"), "w") as f:
        f.write(script_text)
    folder = os.path.join(root, name)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for shot, content in expects.items():
        path = os.path.join(folder, shot if "." in shot else shot + ".expect")
        with open(path, "wb" if isinstance(content, bytes) else "w") as f:
            f.write(content)


def write_all(root, binary):
    os.makedirs(root, exist_ok=True)
    write_fixture(root, "two-player-blue-wins",
                  *two_player_fixture("two-player-blue-wins", "2", 51, 1, {"messages"}))
    write_fixture(root, "two-player-red-wins",
                  *two_player_fixture("two-player-red-wins", "1", 49, 1000,
                                      {"ignored-at-prompt"}))
    write_fixture(root, "two-player-tie-then-replay",
                  *two_player_fixture("two-player-tie-then-replay", "2", 50, 2000,
                                      {"replay": 51}))
    if binary:
        write_fixture(root, "one-player-esc",
                      *one_player_fixture(binary, "one-player-esc", "2", 6, 7, []))
        write_fixture(root, "one-player-full-board",
                      *one_player_fixture(binary, "one-player-full-board", "1",
                                          None, 11, ["--time", "09:30:00.00"]))


def differences(expected, made):
    """The files below `made` and `expected` that are missing on one side or differ."""
    found = []
    for folder, _, files in os.walk(made):
        for name in files:
            path = os.path.relpath(os.path.join(folder, name), made)
            other = os.path.join(expected, path)
            if not os.path.exists(other):
                found.append(f"{path}: not committed")
            elif not filecmp.cmp(os.path.join(folder, name), other, shallow=False):
                found.append(f"{path}: differs")
    for folder, _, files in os.walk(expected):
        for name in files:
            path = os.path.relpath(os.path.join(folder, name), expected)
            if not os.path.exists(os.path.join(made, path)):
                found.append(f"{path}: not generated")
    return sorted(found)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", help="the taverin program, for one-player games")
    parser.add_argument("--check", action="store_true",
                        help="compare with the committed fixtures instead of writing them")
    options = parser.parse_args()
    if options.binary:
        options.binary = os.path.abspath(options.binary)
    if not options.check:
        write_all(FIXTURES, options.binary)
        return
    if not options.binary:
        parser.error("--check needs --binary: the one-player games are part of the fixtures")
    made = tempfile.mkdtemp(prefix="taverin-fixtures-")
    try:
        write_all(made, options.binary)
        found = differences(FIXTURES, made)
    finally:
        shutil.rmtree(made)
    for line in found:
        print(line, file=sys.stderr)
    sys.exit(1 if found else 0)


if __name__ == "__main__":
    main()
