#!/usr/bin/env python3
"""Lists the product functions that no program reaches.

Every object of the build has a section for each function (-ffunction-sections in the
top CMakeLists.txt), so relinking a program from the same objects with the linker's
section garbage collection drops exactly the functions that nothing reachable from its
entry, its start-up tables and its data calls. This relinks each program into a folder of
its own (the build's programs are left as they are), collects what each drops, and reports
a function as unreached when no program keeps it. A function whose every call the
compiler inlined leaves an out-of-line copy that the link drops, yet its code runs: the
objects' debug information (tools/build.sh's builds keep at least line tables, which
name what each function inlines) counts a function inlined into one that a program keeps
as reached. A function of tools/unreached.allow (a line per function or pattern, with
the reason it may stay) is not reported. The exit status is 1 when a function is
unreached and not allowed, or when an allow line matches nothing (what it judged is
reached or gone, and the line goes too).

Beside its own figure it gives the rooted one: the game program relinked once more with
every function the game's data declarations name (the handlers their bindings put into
table slots, the functions their locators read and learn) and every function known by its
console address (fn_XXXXXXXX) kept as a root, as a player's disc may reach any of them;
what still stays unreached under the game, the engine, the scene graph and the console
SDK is counted by folder. It is a figure, not a check.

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
from concurrent.futures import ProcessPoolExecutor, ThreadPoolExecutor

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
# Instances of the C++ library's and Abseil's templates for the product's own types are
# the libraries'.
LIBRARY_PREFIXES = ("_ZNSt", "_ZNKSt", "_ZSt", "_ZNSa", "_ZNKSa", "_ZN4absl", "_ZNK4absl")
TEXT_PREFIXES = ("unlikely.", "hot.", "startup.", "exit.", "split.")
# The mark of an object compiled from a batch of sources, whose functions' sources differ.
BATCH = object()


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


# The game program a player's build makes may reach what its disc's tables name: the
# functions the data declarations bind to slots or read the disc's code from, and every
# function known only by its console address.
ROOTED_PROGRAM = "vaskbrek_closure"
DECLARATION_FOLDERS = ("src/game", "src/kx", "port/src/startup")
ROOTED_AREAS = ((("src/game/",), "the game"), (("src/kx/",), "the engine"), (("src/kpl/",), "the scene graph"),
                (("extern/doredo/lib/pelorin/", "src/pelorin/"), "the console SDK"))
DECLARATION = re.compile(r"^\s*VASK_DATA_(BIND|BIND_KEYED|BIND_LIST|AT_CALL|AT_CODE|AT_CODE_COUNTED|CALLED|"
                         r"CALLED_AFTER|CALLER|FORMED|TEXT)\(([^)]*)\)", re.M)
IDENTIFIER = re.compile(r"^[A-Za-z_]\w*$")
CONSOLE_NAME = re.compile(r"^fn_[0-9A-F]{8}$")


def declared_roots(source):
    """The functions the game's data declarations name, as the generator reads them."""
    roots = set()
    for folder in DECLARATION_FOLDERS:
        for base, _, files in os.walk(os.path.join(source, folder)):
            for name in files:
                if not name.endswith(".cpp"):
                    continue
                with open(os.path.join(base, name), errors="replace") as f:
                    text = f.read()
                for m in DECLARATION.finditer(text):
                    macro, args = m.group(1), [a.strip() for a in m.group(2).split(",")]
                    if macro in ("BIND", "BIND_KEYED"):
                        named = args[-1:]
                    elif macro == "BIND_LIST" and len(args) == 6:
                        # Every function of each MACRO(...) line of the file.
                        # A variant of the macro (MACRO_VARIANT) makes a row of the same list.
                        lines = re.finditer(r"^\s*%s(?:_[A-Z0-9_]+)?\(([^)]*)\)" % re.escape(args[5]), text, re.M)
                        named = [a.strip() for line in lines for a in line.group(1).split(",")]
                    elif macro.startswith("AT_"):
                        named = args[1:2]
                    elif macro == "TEXT":
                        named = args[3:4]
                    else:
                        named = args[:3]
                    roots.update(a for a in named if IDENTIFIER.match(a) and a != "nullptr")
    return roots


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


def relink(build, target, label, folder, roots=()):
    output = program_output(build, target)
    words = link_command(build, output)
    out = os.path.join(folder, target + (".rooted" if roots else ""))
    words[words.index("-o") + 1] = out
    map_file = out + ".map"
    words += ["-Wl,--gc-sections", "-Wl,--print-gc-sections", "-Wl,-Map," + map_file]
    if roots:
        # Thousands of names: through a file of the compiler driver's options.
        with open(out + ".roots", "w") as f:
            f.write("".join("-Wl,--undefined=%s\n" % name for name in sorted(roots)))
        words.append("@" + out + ".roots")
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
    if roots:
        os.remove(out + ".roots")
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


def member_object(archive, member, index):
    """The source and object file of an archive member: an object of the archive's target
    with its name."""
    folder = os.path.dirname(archive)
    lib = os.path.basename(archive)
    target = lib[3:-2] if lib.startswith("lib") and lib.endswith(".a") else lib
    for key in ((folder, target, member), (folder, None, member)):
        hits = index.get(key)
        if hits:
            return hits[0]
    return None, None


def object_index(by_object):
    """Each object of an archive's target by (folder, target, member), with its source."""
    index = {}
    for obj, src in by_object.items():
        parts = obj.split(os.sep)
        if "CMakeFiles" not in parts:
            continue
        at = parts.index("CMakeFiles")
        folder = os.sep.join(parts[:at])
        target = parts[at + 1][:-4] if parts[at + 1].endswith(".dir") else parts[at + 1]
        base = parts[-1]
        index.setdefault((folder, target, base), []).append((src, obj))
        index.setdefault((folder, None, base), []).append((src, obj))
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


DIE_HEAD = re.compile(r"^\s*<(\d+)><([0-9a-f]+)>: Abbrev Number: (\d+)(?: \((DW_TAG_\w+)\))?")
DIE_ATTR = re.compile(r"^\s*<[0-9a-f]+>\s+(DW_AT_\w+)\s*:\s*(.*)$")
DIE_REF = re.compile(r"<0x([0-9a-f]+)>")
# Constructors and destructors have several symbol names (complete, base, and the one
# debug information uses for both); they count as one function here.
STRUCTOR = re.compile(r"(?<=[0-9A-Za-z_])([CD])[0-5](?=[EIB])")


def one_structor(name):
    return STRUCTOR.sub(r"\1x", name)


def read_dies(build, obj):
    """An object's debug information entries by offset: tag, parent, linkage name ("name"),
    plain name ("plain"), the file it is declared in ("file", an index of the line table's
    file names), references, and whether it has code of its own."""
    text = subprocess.run(["readelf", "--debug-dump=info", obj], cwd=build, capture_output=True,
                          text=True, errors="replace").stdout
    dies = {}
    stack = []
    current = None
    for line in text.splitlines():
        m = DIE_HEAD.match(line)
        if m:
            depth, offset = int(m.group(1)), int(m.group(2), 16)
            if m.group(3) == "0":
                current = None
                continue
            while stack and stack[-1][0] >= depth:
                stack.pop()
            current = {"tag": m.group(4), "parent": stack[-1][1] if stack else None}
            dies[offset] = current
            stack.append((depth, offset))
            continue
        if current is None:
            continue
        m = DIE_ATTR.match(line)
        if not m:
            continue
        attr, value = m.groups()
        if attr in ("DW_AT_linkage_name", "DW_AT_MIPS_linkage_name"):
            current["name"] = value.rsplit(": ", 1)[-1].strip()
        elif attr == "DW_AT_name":
            current["plain"] = value.rsplit(": ", 1)[-1].strip()
        elif attr in ("DW_AT_specification", "DW_AT_abstract_origin"):
            r = DIE_REF.search(value)
            if r:
                current[attr] = int(r.group(1), 16)
        elif attr in ("DW_AT_low_pc", "DW_AT_ranges"):
            current["code"] = True
        elif attr == "DW_AT_decl_file":
            try:
                current["file"] = int(value.split()[-1])
            except ValueError:
                pass
    return dies


def die_name(dies, offset, depth=0):
    """A function's symbol name from its entry, or "=" and its plain name for a C function
    and a C++ one of an anonymous namespace, which carry no linkage name."""
    die = dies.get(offset)
    if die is None or depth > 8:
        return None
    if "name" in die:
        return die["name"]
    for attr in ("DW_AT_specification", "DW_AT_abstract_origin"):
        if attr in die:
            found = die_name(dies, die[attr], depth + 1)
            if found:
                return found
    return "=" + die["plain"] if "plain" in die else None


def inlined_calls(build, obj):
    """What each function of an object inlines, from its debug information:
    {caller: {callee, ...}} by symbol names, constructors taken as one."""
    dies = read_dies(build, obj)

    def name_of(offset, depth=0):
        return die_name(dies, offset, depth)

    calls = {}
    for die in dies.values():
        if die["tag"] != "DW_TAG_inlined_subroutine" or "DW_AT_abstract_origin" not in die:
            continue
        callee = name_of(die["DW_AT_abstract_origin"])
        # The function whose code holds the inlined copy: the nearest enclosing
        # subprogram with code of its own (inlined copies nest inside each other).
        parent = die["parent"]
        while parent is not None and not (dies[parent]["tag"] == "DW_TAG_subprogram" and dies[parent].get("code")):
            parent = dies[parent]["parent"]
        caller = name_of(parent) if parent is not None else None
        if callee and caller and callee != caller:
            calls.setdefault(one_structor(caller), set()).add(one_structor(callee))
    return calls


LINE_DIR = re.compile(r"^\s*(\d+)\s+(?:\(indirect line string, offset: 0x[0-9a-f]+\): )?(\S.*)$")
LINE_FILE = re.compile(r"^\s*(\d+)\s+(\d+)\s+(?:\(indirect line string, offset: 0x[0-9a-f]+\): )?(\S.*)$")


def line_table_files(build, obj):
    """The file names of an object's line table by index, as full paths."""
    text = subprocess.run(["readelf", "--debug-dump=rawline", obj], cwd=build, capture_output=True,
                          text=True, errors="replace").stdout
    dirs, files, table = {}, {}, None
    for line in text.splitlines():
        if line.startswith(" The Directory Table"):
            table = "dirs"
            continue
        if line.startswith(" The File Name Table"):
            table = "files"
            continue
        if not line.strip() or line.lstrip().startswith("Entry") or table is None:
            if not line.strip() and table == "files":
                table = None
            continue
        if table == "dirs":
            m = LINE_DIR.match(line)
            if m:
                dirs[int(m.group(1))] = m.group(2).strip()
        else:
            m = LINE_FILE.match(line)
            if m:
                files[int(m.group(1))] = os.path.join(dirs.get(int(m.group(2)), ""), m.group(3).strip())
    return files


def batch_sources(build, obj):
    """The source each function of an object compiled from a batch of sources (a unity
    build's translation unit) is defined in: {symbol or "=" plain name: source path}, from
    the file its defining debug entry names."""
    dies = read_dies(build, obj)
    files = line_table_files(build, obj)
    found = {}
    for offset, die in dies.items():
        if die["tag"] != "DW_TAG_subprogram" or not die.get("code"):
            continue
        # The definition names its file where it differs from the declaration's.
        at, depth = offset, 0
        while at is not None and "file" not in dies.get(at, {}) and depth < 8:
            d = dies.get(at, {})
            at = d.get("DW_AT_specification", d.get("DW_AT_abstract_origin"))
            depth += 1
        index = dies.get(at, {}).get("file") if at is not None else None
        name = die_name(dies, offset)
        if name and index in files:
            found.setdefault(one_structor(name), os.path.normpath(files[index]))
    return found


def is_batch(source):
    """Whether a compiled file is a batch of sources that CMake wrote (a unity build)."""
    return os.sep + "Unity" + os.sep in source and os.path.basename(source).startswith("unity_")


def names_function(name, fn):
    """Whether a name from debug information (a symbol, or "=" and a plain name) names the
    function of that symbol (constructors taken as one)."""
    if not name.startswith("="):
        return name == fn
    plain = name[1:]
    # In a symbol the name follows its length; the anonymous namespace's own name ends in
    # a digit.
    return fn == plain or re.search(r"(?:(?<![0-9])|(?<=_GLOBAL__N_1))%d%s" % (len(plain), re.escape(plain)),
                                    fn) is not None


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


def expand_braces(pattern):
    """The patterns a line names: "a{b,c}d" is "abd" and "acd" (groups do not nest)."""
    start = pattern.find("{")
    if start < 0:
        return [pattern]
    end = pattern.find("}", start)
    if end < 0:
        return [pattern]
    head, tail = pattern[:start], pattern[end + 1:]
    return [head + choice + rest for choice in pattern[start + 1:end].split(",") for rest in expand_braces(tail)]


def read_allow(path):
    """The allow lines: [line's pattern, reason, [[pattern, times matched], ...]]."""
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
            pattern = pattern.strip()
            rules.append([pattern, reason.strip(), [[p, 0] for p in expand_braces(pattern)]])
    return rules


def rule_matching(text, rules):
    """The first line one of whose patterns matches the text; every pattern that does
    counts the match."""
    first = None
    for rule in rules:
        for alternative in rule[2]:
            if fnmatch.fnmatchcase(text, alternative[0]):
                alternative[1] += 1
                first = first or rule
    return first


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", required=True)
    ap.add_argument("--source", required=True)
    ap.add_argument("--allow", required=True)
    ap.add_argument("--all", action="store_true", help="list allowed functions too")
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--scratch", help="the folder the programs are relinked in (default: the build's)")
    args = ap.parse_args()
    build = os.path.abspath(args.build)
    source = os.path.abspath(args.source)
    rules = read_allow(args.allow)

    scratch = os.path.abspath(args.scratch) if args.scratch else build
    with tempfile.TemporaryDirectory(prefix="unreached-", dir=scratch) as folder:
        with ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            runs = list(pool.map(lambda p: relink(build, p[0], p[1], folder), PROGRAMS))

    by_object = sources_by_object(build)
    index = object_index(by_object)

    def object_of(input_file):
        m = re.match(r"(.+\.a)\((.+)\)$", input_file)
        if m:
            return member_object(m.group(1), m.group(2), index)
        obj = os.path.normpath(input_file)
        return by_object.get(obj), obj

    def product_source(src):
        rel = os.path.relpath(src, source)
        if rel.startswith("..") or not rel.startswith(PRODUCT_FOLDERS):
            return None
        return rel

    # An object compiled from a batch of sources holds the functions of each: each is
    # judged as its own source's, as an object of its own would have it.
    batches = {}

    def source_of(input_file):
        src, obj = object_of(input_file)
        if src is None:
            return None
        if is_batch(src):
            batches[input_file] = obj
            return BATCH
        return product_source(src)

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

    # The rooted game program: the declarations' functions and every product function of
    # a console address kept as roots.
    roots = declared_roots(source) | {function_of(section) for f, secs in sections.items() if product[f] is not None
                                      for section, _ in secs if CONSOLE_NAME.match(function_of(section) or "")}
    label = dict(PROGRAMS)[ROOTED_PROGRAM] + ", rooted"
    with tempfile.TemporaryDirectory(prefix="unreached-", dir=scratch) as folder:
        rooted_run = relink(build, ROOTED_PROGRAM, label, folder, roots)
    for f in rooted_run[2]:
        c = re.sub(r"\(.*\)$", "", f)
        if c not in containers and not c.startswith("/") and (c.endswith(".a") or c.endswith(".o")):
            containers.add(c)
            for member, secs in text_sections(build, c).items():
                sections[member] = secs
                product[member] = source_of(member)
    batch_objects = sorted(set(batches.values()))
    with ProcessPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        by_batch = dict(zip(batch_objects, pool.map(batch_sources, [build] * len(batch_objects), batch_objects)))
    unplaced = set()

    def source_in_batch(f, fn):
        """The product source of a function of a batch, or None for one of no product source."""
        defined = by_batch.get(batches[f], {})
        src = defined.get(one_structor(fn))
        if src is None:
            for name, where in defined.items():
                # A template's instance of an anonymous namespace is named with its
                # arguments ("=f<true>"); its symbol holds the bare name.
                if name.startswith("=") and names_function(name.split("<", 1)[0], fn):
                    src = where
                    break
        if src is None:
            # A function the debug information does not place is still judged: under the
            # batch itself, which no allow line names.
            unplaced.add((batches[f], fn))
            return os.path.relpath(batches[f], build)
        return product_source(src)

    # A shared copy (an inline function or a template instance, kept once by the linker)
    # belongs to the header that defines it, whichever object holds it: only functions
    # defined in a product source count.
    def identity(f, section, group):
        fn = function_of(section)
        if fn is None or group or fn.startswith(LIBRARY_PREFIXES):
            return None
        if product[f] is BATCH:
            src = source_in_batch(f, fn)
            return (src, fn) if src is not None else None
        return (product[f], fn)

    everything = {}
    holders = {}
    # Functions of product archives that no program loaded at all are unreached too.
    for f, secs in sections.items():
        src = product.get(f)
        if src is None:
            continue
        for section, group in secs:
            key = identity(f, section, group)
            if key is not None:
                everything.setdefault(key, src)

    batch_members = {obj: {product_source(where) for where in defined.values()} - {None}
                     for obj, defined in by_batch.items()}

    def sources_sharing(f, src):
        """The sources whose functions an object's code can inline into each other: its own,
        or every source of its batch."""
        if product.get(f) is BATCH:
            return batch_members.get(batches[f], set())
        return {src}

    def inlined_into_kept(key, kept, kept_in, calls):
        callee = one_structor(key[1])
        for f in holders.get(key, ()):
            near = sources_sharing(f, key[0])
            defined = by_batch.get(batches[f], {}) if product.get(f) is BATCH else None
            for caller, callees in calls.get(object_of(f)[1], {}).items():
                if not any(names_function(c, callee) for c in callees):
                    continue
                # In a batch a function is also inlined into the library's instances and
                # the lambdas of its neighbours (a std::function's invoker, say), which
                # this check cannot follow to a program: it runs where they run.
                if defined is not None and (caller not in defined or caller.startswith("=operator")
                                            or product_source(defined[caller]) is None):
                    return True
                for src in near:
                    if (src, caller) in kept or (caller.startswith("=") and any(
                            names_function(caller, fn) for fn in kept_in.get(src, ()))):
                        return True
        return False

    def unreached_in(program_runs, analysed):
        """The product functions no program of the runs keeps, with each program's count."""
        reached = set()
        dropped = []
        for label, removed, loaded in program_runs:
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
                    holders.setdefault(key, set()).add(f)
                    if section in gone.get(f, ()):
                        dropped_here.add(key)
                    else:
                        kept_here.add(key)
            reached |= kept_here
            dropped.append((label, dropped_here - kept_here, kept_here))

        # A dropped function that the compiler inlined into a function the program keeps
        # runs there. Without link-time optimisation it can only be inlined within its own
        # object.
        objects = sorted({object_of(f)[1] for _, gone_here, _ in dropped for k in gone_here
                          for f in holders.get(k, ())} - {None} - set(analysed))
        with ProcessPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            analysed.update(zip(objects, pool.map(inlined_calls, [build] * len(objects), objects, chunksize=8)))

        per_program = []
        for label, gone_here, kept_here in dropped:
            kept = {(src, one_structor(fn)) for src, fn in kept_here}
            kept_in = {}
            for src, fn in kept:
                kept_in.setdefault(src, []).append(fn)
            inlined = {k for k in gone_here if inlined_into_kept(k, kept, kept_in, analysed)}
            reached |= inlined
            per_program.append((label, len(gone_here - inlined)))
        return reached, per_program

    analysed = {}
    reached, per_program = unreached_in(runs, analysed)
    rooted_reached, _ = unreached_in([rooted_run] + [r for r in runs if r[0] != dict(PROGRAMS)[ROOTED_PROGRAM]],
                                     analysed)
    def by_area(kept):
        counts = {}
        for key in everything:
            if key in kept or "{lambda" in key[1]:
                continue
            for prefixes, area in ROOTED_AREAS:
                if key[0].startswith(prefixes):
                    counts[area] = counts.get(area, 0) + 1
        return counts

    rooted, unrooted = by_area(rooted_reached), by_area(reached)
    unreached = sorted(k for k in everything if k not in reached)
    names = demangle(sorted({k[1] for k in unreached}))
    report = []
    for where, fn in unreached:
        shown = names.get(fn, fn)
        # A lambda's body goes with the function that holds it.
        if "{lambda" in shown:
            continue
        text = "%s: %s" % (where, without_parameters(shown))
        report.append((text, rule_matching(text, rules)))

    for label, count in per_program:
        print("unreached: %-34s %5d product functions dropped by its link" % (label, count))
    if unplaced:
        print("unreached: %d functions of batches of sources that their debug information does not place:"
              " judged under their batch" % len(unplaced))
        if os.environ.get("UNREACHED_DEBUG"):
            for obj, fn in sorted(unplaced):
                print("  %s %s" % (obj, fn))
    allowed = sum(1 for _, r in report if r is not None)
    missing = [t for t, r in report if r is None]
    print("unreached: %d product functions no program reaches: %d allowed (%d lines in %s), %d not"
          % (len(report), allowed, len(rules), os.path.relpath(args.allow, source), len(missing)))
    for name, counts in (("unrooted", unrooted), ("rooted (%d roots: every binding, locator and fn_ function)"
                                                  % len(roots), rooted)):
        print("unreached: %s: %d functions of %s stay unreached (%s)"
              % (name, sum(counts.values()), ", ".join(a for _, a in ROOTED_AREAS),
                 " / ".join("%d" % counts.get(a, 0) for _, a in ROOTED_AREAS)))
    if args.all:
        for text, rule in report:
            print("  %s%s" % (text, "  [%s]" % rule[0] if rule else ""))
    stale = [(line, p) for line, _, patterns in rules for p, used in patterns if used == 0]
    for line, p in stale:
        if p == line:
            print("unreached: the allow line '%s' matches nothing now: take it out" % line)
        else:
            print("unreached: '%s' of the allow line '%s' matches nothing now: take it out" % (p, line))
    for text in missing:
        print("unreached: %s" % text)
    if missing:
        print("unreached: wire these into their programs, remove them, or list them in %s with the reason"
              % os.path.relpath(args.allow, source))
    return 1 if missing or stale else 0

if __name__ == "__main__":
    sys.exit(main())
