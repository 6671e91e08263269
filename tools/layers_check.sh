#!/usr/bin/env bash
# The layer rules of docs/architecture.md that the sources' text can show, read from the
# files git tracks (a second or so):
#  - no file under extern/ includes a header of port/ or src/, but the sound back end
#    (extern/kaisyn-pc), which the layout places above the sound runtime (src/kaisyn);
#  - the engine (src/kx) includes no header of the game (src/game);
#  - no folder of the game reaches into another's private headers (src/game/<a> including
#    "../<b>/..."): what a folder offers the others is under src/game/include/<b>/;
#  - no studio file outside studio/linux includes a header of studio/linux;
#  - outside the operating-system halves (the linux/ folders) no source file includes a
#    system header (unistd.h, fcntl.h, sys/*.h, dirent.h, dlfcn.h, pthread.h, sched.h,
#    poll.h, termios.h, pwd.h, grp.h, spawn.h, link.h, execinfo.h, ucontext.h), names
#    `struct stat` or calls getpid, getppid, getuid, geteuid, usleep, fork, execv, execvp,
#    waitpid, dup2, mmap, munmap, mprotect or sysconf; open, close, read, write, stat,
#    unlink and kill need those headers (and share their names with the game's own
#    functions), so the includes hold them.
#    This holds for the product (port/, studio/, src/, cli/, launcher/, adapter_setup/) and
#    for the platform libraries under extern/ alike. One include is the interface's own: the adapter setup's System table opens files as
#    open(2) does, so its front names open(2)'s flags.
#   tools/layers_check.sh [ROOT]     (default: this checkout)
set -euo pipefail
root=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
cd "$root"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  files() { git ls-files -co --exclude-standard -- "$@"; }
else
  files() { find "$@" -type f 2>/dev/null; }
fi
files extern src port studio cli launcher adapter_setup | python3 -c '
import os, re, sys

paths = [p for p in sys.stdin.read().split("\n") if re.search(r"\.(c|cc|cpp|h|hpp|inc|S)$", p)]
paths = [p for p in paths if os.path.isfile(p)]
include = re.compile(r"^\s*#\s*include\s*([<\"])([^>\"]+)[>\"]")
system_headers = re.compile(r"^(unistd|fcntl|dirent|dlfcn|pthread|sched|poll|termios|pwd|grp|spawn|link|execinfo|ucontext)\.h$|^sys/")
calls = re.compile(r"(?<![\w.>:])(getpid|getppid|getuid|geteuid|usleep|fork|execv|execvp|waitpid|dup2|mmap|munmap|mprotect|sysconf)\s*\(|\bstruct\s+stat\b")
os_scope = ("port/", "studio/", "src/", "cli/", "launcher/", "adapter_setup/", "extern/")
interface_includes = {("adapter_setup/adapter_setup.cpp", "fcntl.h")}

def roots(prefix):
    # Every folder a header of that tree is reached from: include/ roots and the port
    # services folders, which vask_port puts on the path.
    out = set()
    for p in paths:
        if not p.startswith(prefix) or not p.endswith((".h", ".hpp")):
            continue
        parts = p.split("/")
        for i, part in enumerate(parts[:-1]):
            if part == "include":
                out.add("/".join(parts[: i + 1]))
        if p.startswith("port/src/"):
            out.add("/".join(parts[:-1]))
    return out

def headers_under(rs):
    names = {}
    for p in paths:
        for r in rs:
            if p.startswith(r + "/") and p.endswith((".h", ".hpp")):
                names.setdefault(p[len(r) + 1 :], p)
    return names

upper = headers_under(roots("port/") | {r for r in roots("src/") if not r.startswith("src/kaisyn/")})
runtime = headers_under(roots("src/kaisyn/"))
game = headers_under(roots("src/game/"))
own_extern = headers_under(roots("extern/"))
bad = []

for p in paths:
    try:
        text = open(p, encoding="utf-8", errors="replace").read().split("\n")
    except OSError:
        continue
    in_linux = "/linux/" in p
    for n, line in enumerate(text, 1):
        m = include.match(line)
        if m:
            kind, name = m.groups()
            here = os.path.join(os.path.dirname(p), name)
            local = kind == "\"" and os.path.isfile(here)
            if p.startswith("extern/") and kind == "\"" and not local and name not in own_extern:
                if name in upper or (name in runtime and not p.startswith("extern/kaisyn-pc/")):
                    bad.append(f"{p}:{n}: a platform library includes {upper.get(name) or runtime.get(name)}")
            if p.startswith("src/game/") and kind == "\"" and name.startswith("../") and local:
                mine = p.split("/")[2]
                there = os.path.normpath(here).split("/")
                if len(there) > 3 and there[:2] == ["src", "game"] and there[2] not in (mine, "include"):
                    bad.append(f"{p}:{n}: a private header of src/game/{there[2]}")
            if p.startswith("src/kx/") and kind == "\"" and name in game and not local:
                bad.append(f"{p}:{n}: the engine includes the game header {game[name]}")
            if p.startswith("studio/") and not p.startswith("studio/linux/") and name.startswith("studio/linux/"):
                bad.append(f"{p}:{n}: a studio front includes the Linux half {name}")
            if (p.startswith(os_scope) and not in_linux and kind == "<" and system_headers.search(name)
                    and (p, name) not in interface_includes):
                bad.append(f"{p}:{n}: <{name}> outside an operating-system half")
            continue
        if p.startswith(os_scope) and not in_linux:
            code = line.split("//", 1)[0]
            m = calls.search(code)
            if m:
                what = m.group(0).rstrip("(").strip()
                bad.append(f"{p}:{n}: {what} outside an operating-system half")

for b in bad:
    print(b)
if bad:
    print(f"layers check: {len(bad)} breaches of docs/architecture.md", file=sys.stderr)
    sys.exit(1)
print(f"layers check: {len(paths)} files keep the layer rules")
'
