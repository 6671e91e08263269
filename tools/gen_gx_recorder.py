#!/usr/bin/env python3
"""Writes the recorders of GX calls of the graphics-layer tests and of the particle drawer's
tests: one __wrap_ definition per GX call the code under test makes, recording the call's
name and its arguments as numbers. Run from the repository root; the output is
gx_recorder_calls.inc and the list of wrapped names gx_recorder_calls.cmake in
tests/src/kx/gfx and tests/src/kx/particle."""
import re
import subprocess
import glob

headers = " ".join(open(p).read() for p in glob.glob("extern/doredo/lib/pelorin/include/pelorin/gx*.h"))
headers = re.sub(r"/\*.*?\*/", "", headers, flags=re.S)
headers = re.sub(r"//[^\n]*", "", headers)
# Calls that answer through their pointers stay real: a recorder could not answer for them.
answering = {"GXProject", "GXGetProjectionv"}


def write(sources, folder, what, variable):
    used = set()
    for path in sources:
        used |= set(re.findall(r"\b(GX[A-Z][A-Za-z0-9_]*)\(", open(path).read()))
    out, names = [], []
    for name in sorted(used - answering):
        m = re.search(r"\b([A-Za-z_][A-Za-z0-9_ \*]*?)\s*\b" + name + r"\s*\(([^)]*)\)\s*;", headers)
        if not m:
            continue  # an enum type, not a call
        ret, params = m.group(1).strip(), m.group(2).strip()
        args = [] if params in ("", "void") else [p.strip() for p in params.split(",")]
        decl, rec = [], []
        for i, p in enumerate(args):
            p = re.sub(r"\s+", " ", p)
            pname = f"a{i}"
            if "[" in p:
                base = p[: p.index("[")].rsplit(" ", 1)[0]
                dims = p[p.index("[") :]
                decl.append(f"{base} {pname}{dims}")
                rec.append(f"ptr({pname})")
                continue
            typ = p.rsplit(" ", 1)[0] if " " in p and not p.endswith("*") else p
            if "*" in p:
                typ = p[: p.rindex("*") + 1] if not p.endswith("*") else p
                decl.append(f"{typ} {pname}")
                rec.append(f"ptr({pname})")
            elif typ in ("GXColor",):
                decl.append(f"{typ} {pname}")
                rec += [f"double({pname}.{c})" for c in "rgba"]
            elif typ in ("Mtx", "const Mtx"):
                decl.append(f"const Mtx {pname}")
                rec += [f"double({pname}[{r}][{c}])" for r in range(3) for c in range(4)]
            elif typ in ("Mtx44", "const Mtx44"):
                decl.append(f"const Mtx44 {pname}")
                rec += [f"double({pname}[{r}][{c}])" for r in range(4) for c in range(4)]
            else:
                decl.append(f"{typ} {pname}")
                rec.append(f"double({pname})")
        body = f'  gx_record("{name}", {{{", ".join(rec)}}});'
        if ret != "void":
            body += f"\n  return {ret}();" if "*" not in ret else "\n  return nullptr;"
        out.append(f'{ret} __wrap_{name}({", ".join(decl)});\n{ret} __wrap_{name}({", ".join(decl)}) {{\n{body}\n}}\n')
        names.append(name)
    open(f"{folder}/gx_recorder_calls.inc", "w").write(
        f"// Written by tools/gen_gx_recorder.py: the recorded GX calls of the {what} tests.\n"
        + "\n".join(out))
    open(f"{folder}/gx_recorder_calls.cmake", "w").write(
        f"# Written by tools/gen_gx_recorder.py: the GX calls the {what} tests record.\n"
        f"set({variable} " + " ".join(names) + ")\n")
    print(folder, len(names), "calls")


write(glob.glob("src/kx/kx_gfx*.cpp") + ["src/kx/kx_texture.cpp"], "tests/src/kx/gfx", "graphics-layer",
      "vask_gfx_test_gx_calls")
write(glob.glob("src/kx/particle/psdisp*.cpp"), "tests/src/kx/particle", "particle drawer", "vask_particle_test_gx_calls")
