#!/usr/bin/env python3
"""Fails when the modules of a folder (a module is a .cpp and its .h of the same name) include each other in a
circle: calls then run one way, from the key loop down to drawing and the guide reader. Usage: module_cycles.py
ROOT FOLDER..."""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/([^"/]+)\.h"', re.MULTILINE)


def graph(root, folder):
    """Module name -> the modules of the same folder it includes."""
    edges = {}
    path = os.path.join(root, folder)
    for name in sorted(os.listdir(path)):
        module, ending = os.path.splitext(name)
        if ending not in (".cpp", ".h"):
            continue
        with open(os.path.join(path, name), encoding="utf-8", errors="replace") as f:
            text = f.read()
        targets = edges.setdefault(module, set())
        for included_folder, included in INCLUDE.findall(text):
            if included_folder == folder and included != module:
                targets.add(included)
    return edges


def circle(edges):
    """One circle of modules as a list that starts and ends with the same module, or None."""
    state = {}

    def visit(module, trail):
        state[module] = "open"
        trail.append(module)
        for target in sorted(edges.get(module, ())):
            if state.get(target) == "open":
                return trail[trail.index(target):] + [target]
            if target not in state:
                found = visit(target, trail)
                if found:
                    return found
        trail.pop()
        state[module] = "done"
        return None

    for module in sorted(edges):
        if module not in state:
            found = visit(module, [])
            if found:
                return found
    return None


def main():
    root, folders = sys.argv[1], sys.argv[2:]
    faults = 0
    for folder in folders:
        found = circle(graph(root, folder))
        if found:
            print("%s/: modules include each other in a circle: %s" % (folder, " -> ".join(found)))
            faults += 1
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
