#!/usr/bin/env python3
"""Runs one terminal session: the cadhost console at a pseudo-terminal, typed at as a person would,
compared with the screen it leaves (docs/developing.md, "Terminal sessions").

NAME.keys holds header lines, then the keys, one step per line:
    # any comment                      (a line that does not start with a key)
    # args: --load demo_module.arx     console options and arguments (repeatable)
    # env: NAME=VALUE                  an environment variable for the run (repeatable)
    # prepare: COMMAND ARGS...         a program run in the session's folder before the session (a
                                       large drawing made by a script, for example; repeatable)
    # drawn: TEXT                      text the console must have drawn on the way, even if the
                                       screen no longer shows it (a progress line; repeatable)
    LINE<Enter>                        what is typed once the console waits for input (its output
                                       has come to rest after a prompt, ": ")
Keys in angle brackets: <Enter>, <Esc>, <Up>, <Down>, <Left>, <Right>, <Ctrl-C>, <Ctrl-D>, <Tab>.
@SRC@ and @MODULES@ are replaced as in console scenarios; the session runs in a fresh folder (@TMP@).

NAME.expected holds the exit status and the screen the session leaves, line by line, as a terminal
shows it (carriage returns, backspaces and the line editor's cursor moves applied; what the console
draws over and clears again, such as a progress line, is not there):
    # exit: 0
    Command: LINE
    ...
With KRS_SCENARIO_UPDATE=1 the runner writes NAME.expected from this run instead.
"""

import argparse
import difflib
import fcntl
import os
import pty
import re
import select
import shutil
import struct
import subprocess
import sys
import termios
import time

KEYS = ("args", "env", "prepare", "drawn")
KEY_LINE = re.compile(r"#\s*([a-z]+):\s?(.*)$")
NAMED_KEYS = {
    "Enter": b"\r",
    "Esc": b"\x1b",
    "Up": b"\x1b[A",
    "Down": b"\x1b[B",
    "Right": b"\x1b[C",
    "Left": b"\x1b[D",
    "Ctrl-C": b"\x03",
    "Ctrl-D": b"\x04",
    "Tab": b"\t",
}
COLUMNS, ROWS = 120, 40
QUIET_SECONDS = 0.4  # output at rest this long after a prompt: the console waits for input
ESC_GAP_SECONDS = 0.15  # a lone Esc: nothing follows it at once (the console waits 30 ms)
RUN_TIMEOUT_SECONDS = 60


class SessionError(Exception):
    pass


def parse_keys(path):
    header = {key: [] for key in KEYS}
    lines = open(path, encoding="utf-8").read().split("\n")
    body = 0
    while body < len(lines) and lines[body].startswith("#"):
        match = KEY_LINE.match(lines[body])
        if match and match.group(1) in KEYS:
            header[match.group(1)].append(match.group(2).strip())
        body += 1
    steps = [line for line in lines[body:] if line != ""]
    return header, steps


def key_chunks(step):
    """The bytes of a step, as separate writes: a named key is written on its own."""
    chunks = []
    for text, name in re.findall(r"([^<]+)|<([A-Za-z-]+)>", step):
        if name:
            if name not in NAMED_KEYS:
                raise SessionError(f"unknown key <{name}> in {step!r}")
            chunks.append(NAMED_KEYS[name])
        else:
            chunks.append(text.encode("utf-8"))
    return chunks


class Screen:
    """The lines a terminal shows after the output: printable text, CR, LF, BS, and the cursor moves and
    erasures of the line editor (ESC [ n C/D, ESC [ K); anything else fails the session."""

    def __init__(self):
        self.lines = [[]]
        self.row = 0
        self.col = 0

    def feed(self, text):
        i = 0
        while i < len(text):
            c = text[i]
            if c == "\x1b":
                match = re.match(r"\x1b\[(\??)(\d*)([A-Za-z])", text[i:])
                if not match:
                    raise SessionError(f"unknown escape sequence {text[i:i + 8]!r}")
                self.escape(match.group(1), match.group(2), match.group(3))
                i += match.end()
                continue
            if c == "\r":
                self.col = 0
            elif c == "\n":
                self.row += 1
                if self.row == len(self.lines):
                    self.lines.append([])
            elif c == "\b":
                self.col = max(0, self.col - 1)
            elif c == "\a":
                pass
            else:
                line = self.lines[self.row]
                if self.col > len(line):
                    line.extend(" " * (self.col - len(line)))
                if self.col < len(line):
                    line[self.col] = c
                else:
                    line.append(c)
                self.col += 1
            i += 1

    def escape(self, private, number, final):
        n = int(number) if number else 1
        if private == "?":
            return  # modes (bracketed paste and the like) change nothing on the screen
        if final == "C":
            self.col += n
        elif final == "D":
            self.col = max(0, self.col - n)
        elif final == "K" and not number:
            del self.lines[self.row][self.col :]
        else:
            raise SessionError(f"unknown escape sequence ESC [{number}{final}")

    def text(self):
        lines = ["".join(line).rstrip() for line in self.lines]
        while lines and lines[-1] == "":
            lines.pop()
        return lines


def run_session(command, cwd, environment, steps):
    pid, fd = pty.fork()
    if pid == 0:
        try:
            os.chdir(cwd)
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
            os.execve(command[0], command, environment)
        finally:
            os._exit(127)
    output = bytearray()
    deadline = time.monotonic() + RUN_TIMEOUT_SECONDS

    def read_for(seconds):
        """Reads what comes within `seconds`; False once the console has ended."""
        end = time.monotonic() + seconds
        while True:
            left = end - time.monotonic()
            if left <= 0:
                return True
            ready, _, _ = select.select([fd], [], [], left)
            if not ready:
                return True
            try:
                data = os.read(fd, 4096)
            except OSError:
                return False
            if not data:
                return False
            output.extend(data)

    def wait_for_prompt(step, answered):
        """Waits until the console answered the last step (its output grew past `answered`) and asks
        again: its output at rest after a prompt."""
        while True:
            if time.monotonic() > deadline:
                raise SessionError(f"the console asked for nothing before {step!r} within {RUN_TIMEOUT_SECONDS} s")
            before = len(output)
            if not read_for(QUIET_SECONDS):
                return False
            if len(output) == before and len(output) > answered and output.rstrip(b" ").endswith(b":"):
                return True

    alive = True
    answered = 0
    for step in steps:
        if not wait_for_prompt(step, answered):
            alive = False
            break
        answered = len(output)
        for chunk in key_chunks(step):
            os.write(fd, chunk)
            alive = read_for(ESC_GAP_SECONDS if chunk == b"\x1b" else 0.05)
            if not alive:
                break
        if not alive:
            break
    while alive and time.monotonic() < deadline:
        alive = read_for(0.5)
    if alive:
        os.kill(pid, 9)
        os.waitpid(pid, 0)
        raise SessionError(f"the console did not end within {RUN_TIMEOUT_SECONDS} s after the last step")
    _, status = os.waitpid(pid, 0)
    os.close(fd)
    return os.waitstatus_to_exitcode(status), output.decode("utf-8", errors="replace")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--cadhost", required=True)
    parser.add_argument("--keys", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--src", required=True)
    parser.add_argument("--modules", required=True)
    parser.add_argument("--update", action="store_true", default=os.environ.get("KRS_SCENARIO_UPDATE") == "1")
    options = parser.parse_args()
    keys = os.path.abspath(options.keys)
    name = os.path.splitext(os.path.basename(keys))[0]
    expected_path = os.path.splitext(keys)[0] + ".expected"
    folders = [("@TMP@", os.path.abspath(options.work)), ("@SRC@", os.path.abspath(options.src)),
               ("@MODULES@", os.path.abspath(options.modules))]
    folders.sort(key=lambda pair: -len(pair[1]))

    def fill(text):
        for placeholder, path in folders:
            text = text.replace(placeholder, path)
        return text

    try:
        header, steps = parse_keys(keys)
        shutil.rmtree(options.work, ignore_errors=True)
        os.makedirs(options.work)
        environment = {key: value for key, value in os.environ.items() if key not in ("KRS_TRACE", "INPUTRC")}
        environment.update({"TERM": "xterm", "INPUTRC": "/dev/null", "KRS_MODULE_PATH": os.path.abspath(options.modules),
                            "HOME": os.path.abspath(options.work)})
        for entry in header["env"]:
            variable, _, value = entry.partition("=")
            environment[variable] = fill(value)
        for entry in header["prepare"]:
            subprocess.run([fill(token) for token in entry.split()], cwd=options.work, env=environment, check=True)
        command = [os.path.abspath(options.cadhost)] + [fill(token) for entry in header["args"] for token in entry.split()]
        status, output = run_session(command, options.work, environment, [fill(step) for step in steps])
        missing = [text for text in header["drawn"] if text not in output]
        if missing:
            raise SessionError(f"the console never drew {missing!r}; it wrote {output!r}")
        screen = Screen()
        screen.feed(output)
        lines = screen.text()
    except (SessionError, subprocess.CalledProcessError) as error:
        print(f"terminal session {name} FAILED: {error}")
        return 1
    for placeholder, path in folders:
        lines = [line.replace(path, placeholder) for line in lines]
    actual = [f"# exit: {status}"] + lines
    if options.update:
        with open(expected_path, "w", encoding="utf-8") as f:
            f.write("\n".join(actual) + "\n")
        print(f"terminal session {name}: wrote {os.path.basename(expected_path)}")
        return 0
    if not os.path.exists(expected_path):
        print(f"terminal session {name} FAILED: no {os.path.basename(expected_path)} (KRS_SCENARIO_UPDATE=1 writes it)")
        return 1
    expected = open(expected_path, encoding="utf-8").read().split("\n")
    if expected and expected[-1] == "":
        expected.pop()
    if expected == actual:
        print(f"terminal session {name} passed")
        return 0
    print("raw output: " + repr(output))
    print("\n".join(difflib.unified_diff(expected, actual, "expected screen", "actual screen", lineterm="")))
    print(f"terminal session {name} FAILED (KRS_SCENARIO_UPDATE=1 rewrites the expected screen from a run)")
    return 1


if __name__ == "__main__":
    sys.exit(main())
