#!/usr/bin/env python3
"""Writes a help2man include file with a COMMANDS section: each command that
`PROGRAM --help` lists, with what `PROGRAM COMMAND --help` says of it, as man
markup that fills to the reader's width (option lines become tagged paragraphs).
Run as: man_page_commands.py PROGRAM OUTPUT"""
import re
import subprocess
import sys


def roff(text):
    text = text.replace("\\", "\\e").replace("-", "\\-")
    # A leading dot or quote would be read as a request.
    return re.sub(r"^([.'])", r"\\&\1", text)


def command_markup(name, help_text):
    lines = help_text.rstrip("\n").split("\n")
    out = [".SS " + name]
    usage = lines.pop(0)
    out += ["\\fB" + roff(usage.removeprefix("Usage: ")) + "\\fR", ".br"]
    in_option = False
    for line in lines:
        option = re.match(r"^  (-\S.*?)\s{2,}(\S.*)$", line)
        if not line.strip():
            out.append(".PP")
            in_option = False
        elif option:
            out += [".TP", "\\fB" + roff(option.group(1)) + "\\fR", roff(option.group(2))]
            in_option = True
        elif in_option and line.startswith("    "):
            out.append(roff(line.strip()))
        else:
            if in_option:
                out.append(".PP")
                in_option = False
            out.append(roff(line.strip()))
    return tidy(out)


def tidy(markup):
    """Drops paragraph breaks that start nothing (mandoc warns of them)."""
    kept = []
    for i, line in enumerate(markup):
        following = markup[i + 1] if i + 1 < len(markup) else None
        if line == ".PP" and (following in (None, ".PP", ".TP") or (kept and kept[-1].startswith(".SS"))):
            continue
        kept.append(line)
    return kept


def main():
    program, output = sys.argv[1], sys.argv[2]
    top = subprocess.run([program, "--help"], check=True, capture_output=True, text=True).stdout
    listed = re.search(r"Commands:\n((?:  [^\n]*\n)+)", top)
    names = re.findall(r"^  ([a-z]+)", listed.group(1), re.M) if listed else []
    text = ["[COMMANDS]"]
    for name in names:
        help_text = subprocess.run([program, name, "--help"], check=True, capture_output=True, text=True).stdout
        text += command_markup(name, help_text)
    with open(output, "w", encoding="utf-8") as f:
        f.write("\n".join(text) + "\n")


if __name__ == "__main__":
    main()
