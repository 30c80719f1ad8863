#!/usr/bin/env python3
"""Fails when a C++ source of the tree differs from its folder's .clang-format: names each such file and prints the
command that formats it."""
import os
import subprocess
import sys

SOURCE_ENDINGS = (".cpp", ".h")
SKIPPED_FOLDERS = {"node_modules", "findings"}


def sources(root):
    """The tree's C++ files: the ones git knows where there is a checkout, else every file outside build folders."""
    listed = subprocess.run(["git", "-C", root, "ls-files", "-z"], capture_output=True)
    if listed.returncode == 0 and listed.stdout:
        names = [n for n in listed.stdout.decode().split("\0") if n.endswith(SOURCE_ENDINGS)]
        return sorted(n for n in names if os.path.exists(os.path.join(root, n)))
    found = []
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = [s for s in subfolders if not s.startswith((".", "build")) and s not in SKIPPED_FOLDERS]
        found += [os.path.relpath(os.path.join(folder, f), root) for f in files if f.endswith(SOURCE_ENDINGS)]
    return sorted(found)


def unformatted(root, names, program):
    """The names whose formatted text differs from what is on disk."""
    differing = []
    for name in names:
        path = os.path.join(root, name)
        with open(path, "rb") as f:
            text = f.read()
        formatted = subprocess.run([program, "--style=file", path], capture_output=True, check=True).stdout
        if formatted != text:
            differing.append(name)
    return differing


def main():
    root = os.path.abspath(sys.argv[1])
    program = sys.argv[2] if len(sys.argv) > 2 else "clang-format"
    differing = unformatted(root, sources(root), program)
    for name in differing:
        print(f"not formatted: {name}")
    if differing:
        print(f"{len(differing)} files differ; format them with: {program} -i " + " ".join(differing))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
