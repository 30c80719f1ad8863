"""Everything the resident part of QUORVA.EXE refers to must be resident itself: once the program is resident,
everything from ResidentBoundary on (code and data segment) is swapped out, and a call, jump or address that leads
there runs into other programs' memory. Reads the relocations the link keeps (--emit-relocs): each place below
ResidentBoundary in the code must refer to code below it, or to an absolute value.

    resident_references.py ELF [READELF]       prints what leads out of the resident part; exit 1 if anything does
"""
import re
import subprocess
import sys
import unittest

ELF = ""
READELF = "readelf"


def readelf(*options):
    return subprocess.run([READELF, "-W"] + list(options) + [ELF], check=True, capture_output=True,
                          text=True).stdout


def sections():
    """Section index -> (name, address, file offset)."""
    found = {}
    for line in readelf("-S").splitlines():
        m = re.match(r"\s*\[\s*(\d+)\]\s+(\S+)\s+\S+\s+([0-9a-f]+)\s+([0-9a-f]+)", line)
        if m:
            found[int(m.group(1))] = (m.group(2), int(m.group(3), 16), int(m.group(4), 16))
    return found


def symbols():
    """Symbol index -> (name, value, type, section index or "ABS"/"UND")."""
    found = {}
    for line in readelf("-s").splitlines():
        fields = line.split()
        if len(fields) >= 7 and fields[0].rstrip(":").isdigit():
            ndx = fields[6]
            found[int(fields[0].rstrip(":"))] = (fields[7] if len(fields) > 7 else "", int(fields[1], 16), fields[3],
                                                 int(ndx) if ndx.isdigit() else ndx)
    return found


def code_relocations():
    """(place, type, symbol index) of every relocation in the code."""
    found = []
    in_text = False
    for line in readelf("-r").splitlines():
        if line.startswith("Relocation section"):
            in_text = "'.rel.text'" in line
            continue
        fields = line.split()
        if in_text and len(fields) >= 3 and fields[2].startswith("R_386_"):
            found.append((int(fields[0], 16), fields[2], int(fields[1], 16) >> 8))
    return found


# The size of the field each relocation type fills, and whether it is relative to the end of that field.
FIELDS = {"R_386_16": (2, False), "R_386_32": (4, False), "R_386_PC16": (2, True), "R_386_PC32": (4, True),
          "R_386_8": (1, False), "R_386_PC8": (1, True)}


def outside_references(boundary_symbol="ResidentBoundary"):
    """Where the part below `boundary_symbol` leads out of itself: (place, the routine holding it, target)."""
    section = sections()
    symbol = symbols()
    text = next(index for index, (name, _, _) in section.items() if name == ".text")
    names = {name: value for name, value, _, ndx in symbol.values() if ndx == text}
    boundary = names[boundary_symbol]
    with open(ELF, "rb") as f:
        image = f.read()
    code_offset = section[text][2] - section[text][1]
    routines = sorted((value, name) for name, value, kind, ndx in symbol.values()
                      if ndx == text and kind in ("FUNC", "NOTYPE") and name and not name.startswith("."))

    def routine_at(place):
        return max((r for r in routines if r[0] <= place), default=(0, "?"))[1]

    found = []
    for place, kind, index in code_relocations():
        if place >= boundary:
            continue
        name, value, _, ndx = symbol[index]
        if ndx == "ABS":
            continue
        if ndx != text:
            target = name or section.get(ndx, ("?",))[0]
            found.append((place, routine_at(place), target + " (not in the code)"))
            continue
        size, relative = FIELDS[kind]
        content = int.from_bytes(image[code_offset + place:code_offset + place + size], "little", signed=relative)
        target = (place + size + content) if relative else content
        target &= 0xFFFF
        if target >= boundary:
            found.append((place, routine_at(place), "%s at %04x" % (routine_at(target), target)))
    return found


class ResidentReferencesTest(unittest.TestCase):
    def test_the_resident_part_refers_only_to_itself(self):
        outside = outside_references()
        self.assertEqual(outside, [], "\n".join("%04x in %s -> %s" % o for o in outside))

    def test_a_reference_across_the_boundary_is_found(self):
        # With the boundary put at RemoveResident, the calls of it by the pop-down and by RemoteEntry lead out of
        # the part below.
        outside = [(routine, target.split()[0]) for _, routine, target in outside_references("RemoveResident")]
        self.assertIn(("RemoteEntry", "RemoveResident"), outside)
        self.assertIn(("RestoreInterruptedContext", "RemoveResident"), outside)

if __name__ == "__main__":
    ELF = sys.argv[1]
    if len(sys.argv) > 2:
        READELF = sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
