#!/usr/bin/env python3
"""Gives a help2man page the release date in the form man readers parse
(help2man writes "January 2027"). Run as: fix_man_date.py PAGE DATE"""
import re
import sys

page, date = sys.argv[1], sys.argv[2]
with open(page, encoding="utf-8") as f:
    text = f.read()
text = re.sub(r'^(\.TH \S+ "\d+") "[^"]*"', lambda m: f'{m.group(1)} "{date}"', text, count=1, flags=re.M)
with open(page, "w", encoding="utf-8") as f:
    f.write(text)
