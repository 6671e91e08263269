#!/usr/bin/env python3
"""tools/unreached.py's allow lines: a line's braces name several functions, each of them
counts its own matches (so that one judged function gone or reached shows), and the first
line that matches a function is the one it is allowed by.
   allow_test.py TOOLS_FOLDER"""

import importlib.util
import os
import sys
import tempfile

spec = importlib.util.spec_from_file_location("unreached", os.path.join(sys.argv[1], "unreached.py"))
unreached = importlib.util.module_from_spec(spec)
spec.loader.exec_module(unreached)

failures = []


def check(what, got, want):
    if got != want:
        failures.append("%s: %r, not %r" % (what, got, want))


check("no braces", unreached.expand_braces("a/b.cpp: f"), ["a/b.cpp: f"])
check("one group", unreached.expand_braces("a.cpp: ns::{f,g}"), ["a.cpp: ns::f", "a.cpp: ns::g"])
check("two groups", unreached.expand_braces("{a,b}.cpp: {f,g}"),
      ["a.cpp: f", "a.cpp: g", "b.cpp: f", "b.cpp: g"])
check("an unclosed brace is the text itself", unreached.expand_braces("a.cpp: f{"), ["a.cpp: f{"])

with tempfile.TemporaryDirectory() as work:
    path = os.path.join(work, "allow")
    with open(path, "w") as f:
        f.write("# a comment\n\n"
                "x.cpp: ns::{kept,gone} -- the interface names them\n"
                "x.cpp: * -- the rest of the file\n")
    rules = unreached.read_allow(path)
    check("lines read", [r[0] for r in rules], ["x.cpp: ns::{kept,gone}", "x.cpp: *"])
    check("the first matching line", unreached.rule_matching("x.cpp: ns::kept", rules)[1],
          "the interface names them")
    check("a later line", unreached.rule_matching("x.cpp: other", rules)[1], "the rest of the file")
    check("nothing", unreached.rule_matching("y.cpp: f", rules), None)
    check("each pattern's count", [p for p in rules[0][2]], [["x.cpp: ns::kept", 1], ["x.cpp: ns::gone", 0]])
    with open(path, "w") as f:
        f.write("x.cpp: f\n")
    try:
        unreached.read_allow(path)
        failures.append("a line without its reason was taken")
    except SystemExit:
        pass

for f in failures:
    print("FAILED: " + f)
sys.exit(1 if failures else 0)
