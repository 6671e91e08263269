#!/usr/bin/env python3
"""tools/unreached.py reads from an object's debug information what each function
inlines: compiles a small source as the build does (optimised, line tables only, a
section per function) and checks what it finds.
   inlined_test.py CXX TOOLS_FOLDER FIXTURE_SOURCE"""

import importlib.util
import os
import subprocess
import sys
import tempfile

cxx, tools, fixture = sys.argv[1:4]
spec = importlib.util.spec_from_file_location("unreached", os.path.join(tools, "unreached.py"))
unreached = importlib.util.module_from_spec(spec)
spec.loader.exec_module(unreached)

failures = []
with tempfile.TemporaryDirectory() as work:
    obj = os.path.join(work, "fixture.o")
    subprocess.run([cxx, "-O2", "-g1", "-ffunction-sections", "-c", fixture, "-o", obj], check=True)
    calls = unreached.inlined_calls(work, obj)

entry = unreached.one_structor("_Z13fixture_entryi")
inlined = calls.get(entry, set())
cases = [
    ("a helper inlined into its caller", "_Z13fixture_twicei", True),
    ("a constructor inlined into its caller, its symbol names taken as one",
     unreached.one_structor("_ZN14FixtureCounterC2Ei"), True),
    ("a function kept out of line", "_Z18fixture_kept_aparti", False),
]
for what, callee, expected in cases:
    if (callee in inlined) != expected:
        failures.append("%s: %s %s in %s" % (what, callee, "missing" if expected else "found", sorted(inlined)))


def inlined_into(caller_symbol):
    return set().union(*[callees for caller, callees in calls.items()
                         if unreached.names_function(caller, caller_symbol)])


# Functions without a linkage name in the debug information: a C function, and one of an
# anonymous namespace, whose symbol is mangled.
for caller_symbol, callee in [("fixture_c_entry", "_Z14fixture_thricei"),
                              ("_ZN12_GLOBAL__N_113fixture_localEi", "_Z12fixture_fouri")]:
    if callee not in inlined_into(caller_symbol):
        failures.append("a helper inlined into %s: missing in %s" % (caller_symbol, calls))
if any(caller in callees for caller, callees in calls.items()):
    failures.append("a function is listed as inlined into itself: %s" % calls)
for f in failures:
    print("FAILED: " + f)
sys.exit(1 if failures else 0)
