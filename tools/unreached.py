#!/usr/bin/env python3
"""Lists the product functions that no program reaches.

Every object of the build has a section for each function (-ffunction-sections in the
top CMakeLists.txt), so relinking a program from the same objects with the linker's
section garbage collection drops exactly the functions that nothing reachable from its
entry, its start-up tables and its data calls. This relinks each program into a folder of
its own (the build's programs are left as they are), collects what each drops, and reports
a function as unreached when no program keeps it. A function of tools/unreached.allow
(a line per function or pattern, with the reason it may stay) is not reported. The exit
status is 1 when a function is unreached and not allowed.

Run through tools/unreached.sh, which builds the programs first.
"""

import argparse
import fnmatch
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

# The programs that ship, by their ninja targets. The game program is the one a player's
# build makes from a disc's tables: the closure's synthetic disc stands in for the disc.
PROGRAMS = [
    ("vaskbrek_closure", "vaskbrek (closure disc's tables)"),
    ("vaskstudio", "vaskstudio"),
    ("vaskstudio-cli", "vaskstudio-cli"),
    ("velmaris_launcher", "Velmaris"),
    ("velmaris_studio_launcher", "Velmaris Studio"),
    ("velmaris_adapter_setup", "Velmaris Adapter Setup"),
]

# Source folders of the product; tests, benchmarks, fuzz targets and build tools are not.
PRODUCT_FOLDERS = ("src/", "port/", "extern/", "studio/", "cli/", "launcher/", "adapter_setup/")

GC_LINE = re.compile(r"removing unused section '([^']+)' in file '([^']+)'")
MAP_INPUT = re.compile(r"(\S+\.a)\(([^)\s]+)\)|(\S+\.o)\b")
READELF_FILE = re.compile(r"^File: (.+)$")
READELF_SECTION = re.compile(r"^\s*\[\s*\d+\]\s+(\.text\.\S+)\s+PROGBITS\s+\S+\s+\S+\s+\S+\s+\S+\s+(\S+)")
# Instances of the C++ library's templates for the product's own types are the library's.
LIBRARY_PREFIXES = ("_ZNSt", "_ZNKSt", "_ZSt", "_ZNSa", "_ZNKSa")
TEXT_PREFIXES = ("unlikely.", "hot.", "startup.", "exit.", "split.")


def function_of(section):
    """The function a text section holds, its clone and cold-part suffixes taken off."""
    if not section.startswith(".text."):
        return None
    name = section[len(".text."):]
    for prefix in TEXT_PREFIXES:
        if name.startswith(prefix):
            name = name[len(prefix):]
            break
    name = name.split(".", 1)[0]
    return name or None


def ninja(build, *args):
    return subprocess.run(["ninja", "-C", build, *args], check=True, capture_output=True, text=True).stdout


def program_output(build, target):
    """The file a phony program target builds."""
    text = ninja(build, "-t", "query", target)
    lines = [l.strip() for l in text.splitlines()]
    if "input: phony" in lines:
        i = lines.index("input: phony") + 1
        while i < len(lines) and lines[i] and not lines[i].endswith(":"):
            candidate = lines[i]
            if not candidate.startswith("|") and "cmake_object_order" not in candidate:
                return candidate
            i += 1
    raise SystemExit("unreached: no program file for target %s" % target)


def link_command(build, output):
    """The program's link command as ninja runs it, split into arguments."""
    text = ninja(build, "-t", "commands", "-s", output).strip().splitlines()[-1]
    for part in text.split(" && "):
        words = shlex.split(part)
        if "-o" in words and words[words.index("-o") + 1] == output:
            return words
    raise SystemExit("unreached: no link command for %s" % output)


def relink(build, target, label, folder):
    output = program_output(build, target)
    words = link_command(build, output)
    out = os.path.join(folder, target)
    words[words.index("-o") + 1] = out
    map_file = out + ".map"
    words += ["-Wl,--gc-sections", "-Wl,--print-gc-sections", "-Wl,-Map," + map_file]
    done = subprocess.run(words, cwd=build, capture_output=True, text=True)
    if done.returncode != 0:
        sys.stderr.write(done.stderr[-4000:])
        raise SystemExit("unreached: relinking %s failed" % label)
    removed = []
    for line in done.stderr.splitlines():
        m = GC_LINE.search(line)
        if m:
            removed.append((m.group(2), m.group(1)))
    with open(map_file, errors="replace") as f:
        text = f.read()
    loaded = {"%s(%s)" % (a, m) if a else o for a, m, o in set(MAP_INPUT.findall(text))}
    os.remove(map_file)
    os.remove(out)
    return label, removed, loaded


def sources_by_object(build):
    """Each object file (relative to the build) with the source it is compiled from."""
    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = json.load(f)
    by_object = {}
    for e in entries:
        obj = e.get("output")
        if obj is None:
            words = shlex.split(e.get("command", ""))
            obj = words[words.index("-o") + 1] if "-o" in words[:-1] else None
        if obj:
            by_object[os.path.normpath(obj)] = os.path.normpath(e["file"])
    return by_object


def member_source(archive, member, by_object, index):
    """The source of an archive member: an object of the archive's target with its name."""
    folder = os.path.dirname(archive)
    lib = os.path.basename(archive)
    target = lib[3:-2] if lib.startswith("lib") and lib.endswith(".a") else lib
    for key in ((folder, target, member), (folder, None, member)):
        hits = index.get(key)
        if hits:
            return hits[0]
    return None


def object_index(by_object):
    index = {}
    for obj, src in by_object.items():
        parts = obj.split(os.sep)
        if "CMakeFiles" not in parts:
            continue
        at = parts.index("CMakeFiles")
        folder = os.sep.join(parts[:at])
        target = parts[at + 1][:-4] if parts[at + 1].endswith(".dir") else parts[at + 1]
        base = parts[-1]
        index.setdefault((folder, target, base), []).append(src)
        index.setdefault((folder, None, base), []).append(src)
    return index


def text_sections(build, path):
    """Each input file of an object or archive with its text sections and group flags."""
    text = subprocess.run(["readelf", "-SW", path], cwd=build, capture_output=True, text=True).stdout
    files = {}
    current = path
    for line in text.splitlines():
        m = READELF_FILE.match(line)
        if m:
            current = m.group(1)
            continue
        m = READELF_SECTION.match(line)
        if m:
            files.setdefault(current, []).append((m.group(1), "G" in m.group(2)))
    return files


def without_parameters(name):
    """A demangled name up to its parameter list ("(anonymous namespace)" is part of the name)."""
    at = 0
    while True:
        i = name.find("(", at)
        if i < 0:
            return name
        if name.startswith("(anonymous namespace)", i):
            at = i + len("(anonymous namespace)")
            continue
        return name[:i]


def demangle(names):
    if not names:
        return {}
    done = subprocess.run(["c++filt"], input="\n".join(names) + "\n", capture_output=True, text=True, check=True)
    return dict(zip(names, done.stdout.splitlines()))


def read_allow(path):
    rules = []
    with open(path) as f:
        for n, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            if " -- " not in line:
                raise SystemExit("%s:%d: a line is PATTERN -- REASON" % (path, n))
            pattern, reason = line.split(" -- ", 1)
            if not reason.strip():
                raise SystemExit("%s:%d: the reason is missing" % (path, n))
            rules.append([pattern.strip(), reason.strip(), 0])
    return rules


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", required=True)
    ap.add_argument("--source", required=True)
    ap.add_argument("--allow", required=True)
    ap.add_argument("--all", action="store_true", help="list allowed functions too")
    ap.add_argument("--jobs", type=int, default=2)
    args = ap.parse_args()
    build = os.path.abspath(args.build)
    source = os.path.abspath(args.source)
    rules = read_allow(args.allow)

    with tempfile.TemporaryDirectory(prefix="unreached-", dir=build) as folder:
        with ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            runs = list(pool.map(lambda p: relink(build, p[0], p[1], folder), PROGRAMS))

    by_object = sources_by_object(build)
    index = object_index(by_object)

    def source_of(input_file):
        m = re.match(r"(.+\.a)\((.+)\)$", input_file)
        if m:
            src = member_source(m.group(1), m.group(2), by_object, index)
        else:
            src = by_object.get(os.path.normpath(input_file))
        if src is None:
            return None
        rel = os.path.relpath(src, source)
        if rel.startswith("..") or not rel.startswith(PRODUCT_FOLDERS):
            return None
        return rel

    # Every product input file a program loaded, and the text sections each holds.
    containers = set()
    for _, _, loaded in runs:
        for f in loaded:
            containers.add(re.sub(r"\(.*\)$", "", f))
    sections = {}
    for c in sorted(containers):
        if c.startswith("/") or not (c.endswith(".a") or c.endswith(".o")):
            continue
        for f, secs in text_sections(build, c).items():
            sections[f] = secs
    product = {f: source_of(f) for f in sections}

    # A shared copy (an inline function or a template instance, kept once by the linker)
    # belongs to the header that defines it, whichever object holds it: only functions
    # defined in a product source count.
    def identity(f, section, group):
        fn = function_of(section)
        if fn is None or group or fn.startswith(LIBRARY_PREFIXES):
            return None
        return (product[f], fn)

    reached = set()
    per_program = []
    everything = {}
    for label, removed, loaded in runs:
        gone = {}
        for f, section in removed:
            if f in product and product[f] is not None:
                gone.setdefault(f, set()).add(section)
        kept_here = set()
        dropped_here = set()
        for f in loaded:
            src = product.get(f)
            if src is None:
                continue
            for section, group in sections.get(f, []):
                key = identity(f, section, group)
                if key is None:
                    continue
                everything.setdefault(key, src)
                if section in gone.get(f, ()):
                    dropped_here.add(key)
                else:
                    kept_here.add(key)
        reached |= kept_here
        per_program.append((label, len(dropped_here - kept_here)))

    # Functions of product archives that no program loaded at all are unreached too.
    for f, secs in sections.items():
        src = product.get(f)
        if src is None:
            continue
        for section, group in secs:
            key = identity(f, section, group)
            if key is not None:
                everything.setdefault(key, src)

    unreached = sorted(k for k in everything if k not in reached)
    names = demangle(sorted({k[1] for k in unreached}))
    report = []
    for where, fn in unreached:
        shown = names.get(fn, fn)
        # A lambda's body goes with the function that holds it.
        if "{lambda" in shown:
            continue
        text = "%s: %s" % (where, without_parameters(shown))
        matching = [r for r in rules if fnmatch.fnmatchcase(text, r[0])]
        for r in matching:
            r[2] += 1
        report.append((text, matching[0] if matching else None))

    for label, count in per_program:
        print("unreached: %-34s %5d product functions dropped by its link" % (label, count))
    allowed = sum(1 for _, r in report if r is not None)
    missing = [t for t, r in report if r is None]
    print("unreached: %d product functions no program reaches: %d allowed (%d lines in %s), %d not"
          % (len(report), allowed, len(rules), os.path.relpath(args.allow, source), len(missing)))
    if args.all:
        for text, rule in report:
            print("  %s%s" % (text, "  [%s]" % rule[0] if rule else ""))
    for pattern, _, used in rules:
        if used == 0:
            print("unreached: note: the allow line '%s' matches nothing now" % pattern)
    for text in missing:
        print("unreached: %s" % text)
    if missing:
        print("unreached: wire these into their programs, remove them, or list them in %s with the reason"
              % os.path.relpath(args.allow, source))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
