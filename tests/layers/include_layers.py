#!/usr/bin/env python3
"""Fails when an include runs up the layers: every quoted include of a source file must name a file of its own
folder or of a layer below it. Layers, lowest first; folders of one layer must not include each other."""
import os
import re
import sys

LAYERS = [
    ["platform"],
    ["video"],
    ["runtime"],
    ["screen", "guide"],
    ["kernel"],
    ["viewer"],
    ["startup"],
]
# Stacks of their own: the archive library, the build's MZ tool; programs and tests may include every layer.
OWN_STACKS = ["tobrak", "cmake/mzimage"]
TOP = ["programs", "tests"]
SOURCE_ENDINGS = (".cpp", ".h", ".S")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def folder_of(path):
    """The layer folder a path belongs to, or None for files outside every layer."""
    for folder in OWN_STACKS + TOP + [f for layer in LAYERS for f in layer]:
        if path == folder or path.startswith(folder + "/"):
            return folder
    return None


def rank(folder):
    for number, layer in enumerate(LAYERS):
        if folder in layer:
            return number
    return None


def violation(source, included):
    """Why `source` may not include `included`, or None when it may."""
    own, other = folder_of(source), folder_of(included)
    if other is None:
        return "includes %s, which is outside every layer" % included
    if own == other or own in TOP:
        return None
    if other in TOP:
        return "includes %s from %s/" % (included, other)
    if own in OWN_STACKS or other in OWN_STACKS:
        return "includes %s across the archive library's or the build tool's own stack" % included
    if rank(other) >= rank(own):
        return "includes %s: %s/ is not below %s/" % (included, other, own)
    return None


def check(root):
    faults = []
    for directory, folders, files in os.walk(root):
        folders[:] = [f for f in folders if not f.startswith(".") and not f.startswith("build")]
        for name in files:
            if not name.endswith(SOURCE_ENDINGS):
                continue
            path = os.path.relpath(os.path.join(directory, name), root)
            if folder_of(path) is None:
                continue
            with open(os.path.join(root, path), encoding="latin-1") as f:
                text = f.read()
            for included in INCLUDE.findall(text):
                if not os.path.exists(os.path.join(root, included)):
                    faults.append("%s: includes %s, which is not a path from the top of the tree" % (path, included))
                    continue
                why = violation(path, included)
                if why:
                    faults.append("%s: %s" % (path, why))
    return faults


if __name__ == "__main__":
    faults = check(sys.argv[1] if len(sys.argv) > 1 else os.getcwd())
    for fault in faults:
        print(fault)
    sys.exit(1 if faults else 0)
