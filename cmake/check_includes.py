#!/usr/bin/env python3
"""Fails the build when an include goes against the declared module directions.

The map (written by cmake/Modules.cmake) lists every module, the modules it depends
on and the files it owns. A file may include files of its own module and of the
modules its module depends on, directly or through others. Also refused: a cycle
between modules, and a source file under platform/ or src/ that no module owns (so a
new folder cannot slip past the check).
"""

import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*"([^"]+)"', re.MULTILINE)
SOURCE_ROOTS = ("platform", "src")
INCLUDE_ROOTS = ("", "src")  # as the compiler is told: the project root and src/


def read_map(path):
    modules = {}  # name -> {"depends": [...], "files": [...]}
    current = None
    with open(path, encoding="utf-8") as f:
        for line in f:
            kind, _, value = line.strip().partition(" ")
            if kind == "module":
                current = modules.setdefault(value, {"depends": [], "files": []})
            elif kind in ("depends", "file") and current is not None:
                current[kind + ("" if kind == "depends" else "s")].append(value)
    return modules


def find_cycle(modules):
    state = {}  # name -> "open" | "done"

    def visit(name, path):
        state[name] = "open"
        for dep in modules[name]["depends"]:
            if dep not in modules:
                continue
            if state.get(dep) == "open":
                return path + [name, dep]
            if dep not in state:
                found = visit(dep, path + [name])
                if found:
                    return found
        state[name] = "done"
        return None

    for name in modules:
        if name not in state:
            found = visit(name, [])
            if found:
                return found[found.index(found[-1]):]
    return None


def reachable(modules):
    closure = {}

    def walk(name):
        if name in closure:
            return closure[name]
        seen = set()
        for dep in modules[name]["depends"]:
            if dep in modules:
                seen.add(dep)
                seen |= walk(dep)
        closure[name] = seen
        return seen

    for name in modules:
        walk(name)
    return closure


def resolve(root, including_file, target, owner):
    candidates = [os.path.join(os.path.dirname(including_file), target)]
    candidates += [os.path.join(base, target) for base in INCLUDE_ROOTS]
    for candidate in candidates:
        rel = os.path.normpath(candidate)
        if rel in owner:
            return rel
    return None


def check(root, modules):
    problems = []
    undeclared = [d for m in modules.values() for d in m["depends"] if d not in modules]
    for name in sorted(set(undeclared)):
        problems.append(f"unknown module {name} in a DEPENDS list")

    cycle = find_cycle(modules)
    if cycle:
        problems.append("modules depend on each other in a circle: " + " -> ".join(cycle))
        return problems

    owner = {}
    for name, module in modules.items():
        for f in module["files"]:
            if f in owner:
                problems.append(f"{f} is owned by both {owner[f]} and {name}")
            owner[f] = name

    for top in SOURCE_ROOTS:
        for dirpath, _, filenames in os.walk(os.path.join(root, top)):
            for filename in filenames:
                if filename.endswith((".h", ".cpp")):
                    rel = os.path.relpath(os.path.join(dirpath, filename), root)
                    if rel not in owner:
                        problems.append(
                            f"{rel} belongs to no module: add its folder or file to a "
                            "wl_module in the CMakeLists.txt of platform/ or src/")

    closure = reachable(modules)
    for name, module in sorted(modules.items()):
        allowed = closure[name] | {name}
        for f in module["files"]:
            with open(os.path.join(root, f), encoding="utf-8", errors="replace") as src:
                text = src.read()
            for match in INCLUDE.finditer(text):
                target = resolve(root, f, match.group(1), owner)
                if target is None:
                    continue
                target_module = owner[target]
                if target_module not in allowed:
                    line = text.count("\n", 0, match.start()) + 1
                    deps = ", ".join(module["depends"])
                    stands_on = f"stands on {deps} only" if deps else "stands on nothing"
                    problems.append(
                        f"{f}:{line}: includes {match.group(1)} of module {target_module}, "
                        f"but {name} {stands_on}")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--root", required=True)
    parser.add_argument("--map", required=True)
    parser.add_argument("--stamp")
    args = parser.parse_args()

    problems = check(args.root, read_map(args.map))
    if problems:
        for problem in problems:
            print("include check: " + problem, file=sys.stderr)
        print(f"include check: {len(problems)} problem(s); the directions are declared "
              "with wl_module in platform/CMakeLists.txt and src/CMakeLists.txt "
              "(docs/architecture.md shows them)", file=sys.stderr)
        return 1
    if args.stamp:
        with open(args.stamp, "w", encoding="utf-8") as stamp:
            stamp.write("ok\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
