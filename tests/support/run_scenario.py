#!/usr/bin/env python3
"""Runs one console scenario: the cadhost console on a script, compared with its expected transcript.

A scenario is NAME.scr with NAME.expected beside it (docs/developing.md, "Console scenarios").

NAME.scr starts with header lines, then holds the script as typed:
    # any comment                      (a line that does not start with a key)
    # args: --load demo_module.arx     console options and arguments (repeatable)
    # env: NAME=VALUE                  an environment variable for the run (repeatable)
    # file: FILE [TEXT]                a file made in the scenario's folder before the run
    # compare: FILE                    a file the run leaves in the folder, compared with NAME.FILE
    # stdin: dialog                    the script goes to standard input a line at a time, each line
                                       only once the console asks (its output ends in a prompt ": ")
    # stdin: whole                     the script goes to standard input at once (with "--script -")
Without --script among the options, the script is the rest of the file. @TMP@ (the scenario's own
folder, made afresh and the console's working directory), @SRC@ (the source tree) and @MODULES@
(the module folder) are replaced in the options, values, file texts and the script.

NAME.expected holds the exit status and what the console printed, with the same folders written as
@TMP@, @SRC@ and @MODULES@ again (in either slash form):
    # exit: 0
    ...standard output...
    # stderr:                          (only when the console wrote to standard error)
    ...standard error...

On a difference the runner prints each one (a unified diff for texts) and fails. With
KRS_SCENARIO_UPDATE=1 it writes NAME.expected and the compared files from this run instead.
"""

import argparse
import difflib
import os
import re
import shlex
import shutil
import subprocess
import sys
import threading
import time

KEYS = ("args", "env", "file", "compare", "stdin")
KEY_LINE = re.compile(r"#\s*([a-z]+):\s?(.*)$")
EXIT_LINE = re.compile(r"# exit: (\d+)$")
STDERR_LINE = "# stderr:"
RUN_TIMEOUT_SECONDS = 120


class ScenarioError(Exception):
    """The scenario's own files are wrong (not a difference in what the console did)."""


def lines_of(text):
    """The lines of a text; a final line break ends the last line and adds none."""
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    return lines


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def read_text(path):
    return read_bytes(path).decode("utf-8")


def parse_scenario(path):
    header = {key: [] for key in KEYS}
    lines = read_text(path).split("\n")
    body_start = 0
    while body_start < len(lines) and lines[body_start].startswith("#"):
        match = KEY_LINE.match(lines[body_start])
        if match:
            key, value = match.groups()
            if key not in KEYS:
                raise ScenarioError(f"{path}:{body_start + 1}: unknown header key '{key}' (known: {', '.join(KEYS)})")
            header[key].append(value.strip())
        body_start += 1
    return header, "\n".join(lines[body_start:])


def parse_expected(path):
    lines = lines_of(read_text(path))
    if not lines or not EXIT_LINE.match(lines[0]):
        raise ScenarioError(f"{path}:1: the first line must be '# exit: N'")
    status = int(EXIT_LINE.match(lines[0]).group(1))
    rest = lines[1:]
    if STDERR_LINE in rest:
        split = rest.index(STDERR_LINE)
        return status, rest[:split], rest[split + 1 :]
    return status, rest, []


def format_expected(status, stdout, stderr):
    text = f"# exit: {status}\n" + "".join(line + "\n" for line in stdout)
    if stderr:
        text += STDERR_LINE + "\n" + "".join(line + "\n" for line in stderr)
    return text


class Folders:
    """The run's folders and their placeholders, longest first (the scenario folder lies in the tree)."""

    def __init__(self, tmp, src, modules):
        self.pairs = sorted(
            [("@TMP@", os.path.abspath(tmp)), ("@SRC@", os.path.abspath(src)), ("@MODULES@", os.path.abspath(modules))],
            key=lambda pair: -len(pair[1]),
        )

    def fill(self, text):
        for placeholder, path in self.pairs:
            text = text.replace(placeholder, path)
        return text

    def name(self, text):
        """The folders as placeholders again, in the console's slash form and in the Windows form."""
        for placeholder, path in self.pairs:
            text = text.replace(path, placeholder).replace(path.replace("/", "\\"), placeholder)
        return text


def as_text(data):
    if b"\0" in data:
        return None
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError:
        return None


def text_difference(what, expected_name, expected, actual):
    diff = difflib.unified_diff(expected, actual, f"expected {what} ({expected_name})", f"actual {what}", lineterm="")
    return "\n".join(diff)


def file_difference(name, expected_path, expected, actual, folders):
    expected_text, actual_text = as_text(expected), as_text(actual)
    if expected_text is not None and actual_text is not None:
        actual_text = folders.name(actual_text)
        if expected_text == actual_text:
            return None
        return text_difference(f"file {name}", os.path.basename(expected_path), lines_of(expected_text), lines_of(actual_text))
    if expected == actual:
        return None
    first = next((i for i, (a, b) in enumerate(zip(expected, actual)) if a != b), min(len(expected), len(actual)))
    return (
        f"file {name} differs from {os.path.basename(expected_path)}: expected {len(expected)} bytes, "
        f"got {len(actual)}; first difference at byte {first}"
    )


class DialogError(Exception):
    """The console did not ask for the next line of a dialog."""


def run_dialog(command, cwd, environment, body):
    """Runs the console with the script as a person at a pipe would type it: each line is written only
    once the console's output ends in a prompt (": "), so a console that waited for all of its input
    before running anything never gets past the first line."""
    process = subprocess.Popen(
        command, cwd=cwd, env=environment, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE
    )
    output = {"stdout": bytearray(), "stderr": bytearray()}
    changed = threading.Condition()

    def collect(stream, key):
        for chunk in iter(lambda: stream.read1(4096), b""):
            with changed:
                output[key] += chunk
                changed.notify_all()
        with changed:
            changed.notify_all()

    readers = [
        threading.Thread(target=collect, args=(process.stdout, "stdout"), daemon=True),
        threading.Thread(target=collect, args=(process.stderr, "stderr"), daemon=True),
    ]
    for reader in readers:
        reader.start()
    deadline = time.monotonic() + RUN_TIMEOUT_SECONDS
    sent = 0
    try:
        for number, line in enumerate(lines_of(body), 1):
            with changed:
                while not (output["stdout"].endswith(b": ") and len(output["stdout"]) > sent):
                    if process.poll() is not None:
                        break
                    if not changed.wait(timeout=max(0.0, deadline - time.monotonic())):
                        raise DialogError(
                            f"the console asked for nothing before line {number} ({line!r}) within "
                            f"{RUN_TIMEOUT_SECONDS} s"
                        )
                if process.poll() is not None:
                    break
                sent = len(output["stdout"])
            try:
                process.stdin.write(line.encode("utf-8") + b"\n")
                process.stdin.flush()
            except BrokenPipeError:
                break  # the console has ended; what it printed says why
        try:
            process.stdin.close()
        except BrokenPipeError:
            pass
        process.wait(timeout=max(0.0, deadline - time.monotonic()))
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
    for reader in readers:
        reader.join()
    return subprocess.CompletedProcess(command, process.returncode, bytes(output["stdout"]), bytes(output["stderr"]))


def run(options):
    scenario = os.path.abspath(options.scenario)
    folder, base = os.path.split(scenario)
    name = os.path.splitext(base)[0]
    expected_path = os.path.join(folder, name + ".expected")
    folders = Folders(options.work, options.src, options.modules)
    header, body = parse_scenario(scenario)

    shutil.rmtree(options.work, ignore_errors=True)
    os.makedirs(options.work)
    for entry in header["file"]:
        file_name, _, text = entry.partition(" ")
        with open(os.path.join(options.work, file_name), "wb") as f:
            f.write(folders.fill(text).encode("utf-8"))

    arguments = [folders.fill(token) for entry in header["args"] for token in shlex.split(entry)]
    dialog = header["stdin"] == ["dialog"]
    whole = header["stdin"] == ["whole"]
    if header["stdin"] and not dialog and not whole:
        raise ScenarioError(f"{scenario}: 'stdin:' takes 'dialog' or 'whole'")
    if dialog or whole:
        pass
    elif "--script" in arguments:
        if body.strip():
            raise ScenarioError(f"{scenario}: a scenario whose options name a script holds no script itself")
    else:
        script = os.path.join(options.work, name + ".scr")
        with open(script, "wb") as f:
            f.write(folders.fill(body).encode("utf-8"))
        arguments = ["--script", script] + arguments

    environment = dict(os.environ)
    environment.pop("KRS_TRACE", None)  # a developer's trace setting is not part of the scenario
    environment["KRS_MODULE_PATH"] = os.path.abspath(options.modules)
    for entry in header["env"]:
        variable, _, value = entry.partition("=")
        environment[variable] = folders.fill(value)

    command = [options.cadhost] + arguments
    try:
        if dialog:
            result = run_dialog(command, options.work, environment, folders.fill(body))
        else:
            result = subprocess.run(
                command,
                cwd=options.work,
                env=environment,
                input=folders.fill(body).encode("utf-8") if whole else None,
                stdin=None if whole else subprocess.DEVNULL,
                capture_output=True,
                timeout=RUN_TIMEOUT_SECONDS,
            )
    except subprocess.TimeoutExpired:
        print(f"scenario {name} FAILED: the console did not end within {RUN_TIMEOUT_SECONDS} s")
        return 1
    except DialogError as error:
        print(f"scenario {name} FAILED: {error}")
        return 1
    stdout = lines_of(folders.name(result.stdout.decode("utf-8", errors="replace")))
    stderr = lines_of(folders.name(result.stderr.decode("utf-8", errors="replace")))
    produced = {}
    for compared in header["compare"]:
        path = os.path.join(options.work, compared)
        produced[compared] = read_bytes(path) if os.path.exists(path) else None

    if options.update:
        with open(expected_path, "wb") as f:
            f.write(format_expected(result.returncode, stdout, stderr).encode("utf-8"))
        for compared, data in produced.items():
            if data is None:
                raise ScenarioError(f"{scenario}: the run left no file {compared} to compare")
            text = as_text(data)
            with open(os.path.join(folder, f"{name}.{compared}"), "wb") as f:
                f.write(folders.name(text).encode("utf-8") if text is not None else data)
        print(f"scenario {name}: wrote {os.path.basename(expected_path)} and {len(produced)} compared file(s)")
        return 0

    if not os.path.exists(expected_path):
        raise ScenarioError(
            f"{scenario}: no {os.path.basename(expected_path)}; write it, or run the scenario once with "
            "KRS_SCENARIO_UPDATE=1 and review what it wrote"
        )
    status, expected_stdout, expected_stderr = parse_expected(expected_path)
    differences = []
    if result.returncode != status:
        differences.append(f"exit status: expected {status}, got {result.returncode}")
    if stdout != expected_stdout:
        differences.append(text_difference("transcript", os.path.basename(expected_path), expected_stdout, stdout))
    if stderr != expected_stderr:
        differences.append(text_difference("stderr", os.path.basename(expected_path), expected_stderr, stderr))
    for compared, data in produced.items():
        expected_file = os.path.join(folder, f"{name}.{compared}")
        if data is None:
            differences.append(f"file {compared}: the run left no such file")
            continue
        if not os.path.exists(expected_file):
            differences.append(f"file {compared}: no expected {os.path.basename(expected_file)}")
            continue
        difference = file_difference(compared, expected_file, read_bytes(expected_file), data, folders)
        if difference:
            differences.append(difference)

    if not differences:
        print(f"scenario {name} passed")
        return 0
    print("command: " + " ".join(shlex.quote(part) for part in command))
    print("folder:  " + options.work)
    for difference in differences:
        print(difference)
    print(f"scenario {name} FAILED (KRS_SCENARIO_UPDATE=1 rewrites the expected files from a run)")
    return 1


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--cadhost", required=True, help="the console to run")
    parser.add_argument("--scenario", required=True, help="the scenario's NAME.scr")
    parser.add_argument("--work", required=True, help="the scenario's folder for this run (@TMP@)")
    parser.add_argument("--src", required=True, help="the source tree (@SRC@)")
    parser.add_argument("--modules", required=True, help="the module folder (@MODULES@, KRS_MODULE_PATH)")
    parser.add_argument("--update", action="store_true", default=os.environ.get("KRS_SCENARIO_UPDATE") == "1")
    options = parser.parse_args()
    try:
        return run(options)
    except (ScenarioError, OSError, UnicodeDecodeError) as error:
        print(f"scenario error: {error}")
        return 1


if __name__ == "__main__":
    sys.exit(main())
