#!/usr/bin/env python3
"""Checks the project's includes against the one table of allowed directions below.

    python3 scripts/check_includes.py [ROOT]   (run by scripts/test.sh; a second or so)

ROOT is the tree to check (default: this script's own).

Fails (exit 1), naming file and line, on
  - an include of a project header from a module that the table does not allow to include it;
  - a library back end's header (SDL, OpenGL, Bullet, SQLite) outside engine/;
  - an include circle across game folders: classes of more than one folder (a class being its
    .h and .cpp together) that reach one another through includes, the known crossings below
    left out (they are listed once, below; a circle inside one folder, a class and its registry,
    is that folder's own);
  - a table that is not one way (a module allowed, directly or through others, to reach itself).
A module is a top folder (engine, core, savedata, kit, app) or, under game/, a game folder;
the files right under game/ (the type registration) are the module "game".
"""
import os
import re
import sys

# The allowed include directions. A module includes its own files and the modules on its line,
# nothing else; the lines go from the bottom of the game up.
# clang-format off
TABLE = """
engine          :
core            : engine
savedata        : engine core
kit             : engine core savedata
game/flow       : engine core savedata kit
game/economy    : engine core savedata kit game/flow
game/scenery    : engine core savedata kit game/flow
game/camera     : engine core savedata kit game/flow game/economy
game/audio      : engine core savedata kit game/flow game/economy
game/ui         : engine core savedata kit game/flow game/economy game/audio
game/cargo      : engine core savedata kit game/flow game/economy game/camera game/audio game/ui
game/vehicles   : engine core savedata kit game/flow game/economy game/camera game/audio game/ui game/cargo
game/train      : engine core savedata kit game/flow game/economy game/camera game/audio game/ui game/cargo game/vehicles
game/session    : engine core savedata kit game/flow game/economy game/camera game/audio game/ui game/cargo game/vehicles game/train game/scenery
game/debug      : engine core savedata kit game/flow game/economy game/camera game/audio game/ui game/cargo game/vehicles game/train game/scenery game/session
game            : engine core savedata kit game/flow game/economy game/camera game/audio game/ui game/cargo game/vehicles game/train game/scenery game/session game/debug
app             : engine core savedata kit game game/flow game/economy game/camera game/audio game/ui game/cargo game/vehicles game/train game/scenery game/session game/debug
"""
# clang-format on

# Includes that go against the table and are still to be removed, each as a (file, header) pair
# with its reason. None today; the check fails on one that is no longer there, so such a list
# only shrinks.
KNOWN = set()

SOURCE_DIRS = ["engine", "core", "savedata", "kit", "game", "app"]
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
BACK_END = re.compile(r"^(SDL2?/|SDL[._]|GL/|epoxy/|bullet/|btBullet|BulletCollision/|BulletDynamics/|LinearMath/|sqlite3)")


def module_of(path):
    parts = path.split("/")
    if parts[0] == "game":
        return "game/" + parts[1] if len(parts) > 2 else "game"
    return parts[0]


def read_table():
    allowed = {}
    for line in TABLE.strip().splitlines():
        name, _, deps = line.partition(":")
        allowed[name.strip()] = set(deps.split())
    return allowed


def table_problems(allowed):
    problems = []
    for name, deps in allowed.items():
        for d in deps:
            if d not in allowed:
                problems.append(f"table: {name} names unknown module {d}")
    # One way: nothing reaches itself.
    for name in allowed:
        seen, todo = set(), list(allowed[name])
        while todo:
            m = todo.pop()
            if m in seen or m not in allowed:
                continue
            seen.add(m)
            todo.extend(allowed[m])
        if name in seen:
            problems.append(f"table: {name} may reach itself through the modules it includes")
    return problems


def sources(root):
    for top in SOURCE_DIRS:
        for d, _, files in os.walk(os.path.join(root, top)):
            for f in sorted(files):
                if f.endswith((".h", ".cpp")):
                    yield os.path.relpath(os.path.join(d, f), root)


def class_of(path):
    """A class's .h and .cpp are one node of the circle search."""
    return path[: -len(".cpp")] + ".h" if path.endswith(".cpp") else path


def find_circles(graph):
    """Strongly connected groups of more than one class (Tarjan, without recursion)."""
    index, low, on_stack, stack, groups = {}, {}, set(), [], []
    counter = 0
    for start in sorted(graph):
        if start in index:
            continue
        work = [(start, iter(sorted(graph.get(start, ()))))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, children = work[-1]
            advanced = False
            for child in children:
                if child not in index:
                    index[child] = low[child] = counter
                    counter += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(graph.get(child, ())))))
                    advanced = True
                    break
                if child in on_stack:
                    low[node] = min(low[node], index[child])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                group = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    group.append(member)
                    if member == node:
                        break
                if len(group) > 1:
                    groups.append(sorted(group))
    return groups


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    root = os.path.normpath(root)
    allowed = read_table()
    problems = table_problems(allowed)
    files = set(sources(root))
    graph = {}
    seen_known = set()
    for path in sorted(files):
        mod = module_of(path)
        if mod not in allowed:
            problems.append(f"{path}: module {mod} is not in the table of scripts/check_includes.py")
            continue
        with open(os.path.join(root, path), encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                kind, target = m.groups()
                if BACK_END.match(target):
                    if mod != "engine":
                        problems.append(f"{path}:{number}: {target} is a back end's header, for engine/ only")
                    continue
                if kind != '"' or target not in files:
                    continue
                known = (path, target) in KNOWN
                if path.startswith("game/") and not known:
                    graph.setdefault(class_of(path), set()).add(class_of(target))
                to = module_of(target)
                if to == mod or to in allowed[mod]:
                    continue
                if known:
                    seen_known.add((path, target))
                    continue
                problems.append(f"{path}:{number}: {mod} may not include {target} ({to}); "
                                f"{mod} includes: {' '.join(sorted(allowed[mod])) or 'nothing'}")
    for path, target in sorted(KNOWN - seen_known):
        problems.append(f"{path}: no longer includes {target}: take it off KNOWN in scripts/check_includes.py")
    for group in find_circles(graph):
        if len({module_of(c) for c in group}) > 1:
            problems.append("include circle across game folders: " + " ".join(group))
    for p in problems:
        print(p)
    if problems:
        print(f"check_includes: {len(problems)} problem(s)", file=sys.stderr)
        return 1
    print(f"check_includes: {len(files)} files follow the include table")
    return 0


if __name__ == "__main__":
    sys.exit(main())
