#!/usr/bin/env python3
# Writes the linker's dynamic list of a shared library from its object files: every data symbol it
# defines except class type information and vtables. Linked with the list, those stay preemptible
# (the library shares its variables with a program that copies them), and everything else binds
# inside the library at link time: no symbol lookup at load for its functions, vtables and type
# information.
import subprocess
import sys

# Type information, its names, vtables, VTTs and construction vtables: constant, identical in every
# copy (a program's copy of them holds the same addresses), compared by name across libraries.
CONSTANT_PREFIXES = ("_ZTV", "_ZTI", "_ZTS", "_ZTT", "_ZTC")
DATA_TYPES = set("BDRVGSuC")


def data_symbols(nm, objects):
    names = set()
    # In batches: a library of many objects would overflow one command line.
    for start in range(0, len(objects), 200):
        out = subprocess.run([nm, "-P", "-g", "--defined-only", *objects[start:start + 200]],
                             check=True, capture_output=True, text=True).stdout
        for line in out.splitlines():
            parts = line.split()
            if len(parts) < 2 or parts[0].endswith(":"):
                continue
            name, kind = parts[0], parts[1]
            if kind in DATA_TYPES and not name.startswith(CONSTANT_PREFIXES + ("DW.ref.",)):
                names.add(name)
    return sorted(names)


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: dynamic_list.py NM OUTPUT OBJECT...")
    nm, output, objects = sys.argv[1], sys.argv[2], sys.argv[3:]
    lines = ["{"] + [f"  {n};" for n in data_symbols(nm, objects)] + ["};"]
    text = "\n".join(lines) + "\n"
    try:
        with open(output, encoding="utf-8") as f:
            if f.read() == text:
                return
    except FileNotFoundError:
        pass
    with open(output, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
