"""Makes the DOS package QUORVA.ZIP in the folders of FreeDOS packages: APPINFO/QUORVA.LSM, BIN/ with the programs,
DOC/QUORVA/ with README.TXT, LICENSE.TXT and the manual QUORVA.NG. The texts become DOS text (code page 437, CR LF,
lines under 80 columns); @RESIDENT@ in them becomes the resident memory the build gives QUORVA.EXE (PSP, the code
below ResidentBoundary, the memory block's header). The package's files are also written unpacked into OUTDIR/QUORVA.
The archive's dates are the LSM's entered date, so the same inputs give the same bytes.

Usage: make_dos_package.py OUTDIR QUORVA.EXE QUORVA.SYM QUORVA.NG README.TXT QUORVA.LSM LICENSE TOBRAK.EXE"""
import os
import re
import shutil
import sys
import zipfile

COLUMNS = 80
PSP_BYTES = 256
BLOCK_HEADER_BYTES = 16


def resident_bytes(symbols):
    with open(symbols) as f:
        found = re.search(r"^([0-9a-f]+) T ResidentBoundary$", f.read(), re.M)
    if not found:
        sys.exit("%s: no ResidentBoundary" % symbols)
    return PSP_BYTES + int(found.group(1), 16) + BLOCK_HEADER_BYTES


def dos_text(path, values):
    """The UTF-8 source with its @NAME@ values filled in, as DOS text; refuses characters outside code page 437, tabs
    and lines of 80 or more."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    for name, value in values.items():
        text = text.replace("@%s@" % name, value)
    lines = text.splitlines()
    for number, line in enumerate(lines, 1):
        if len(line) >= COLUMNS or "\t" in line:
            sys.exit("%s:%d: tab or line of %d columns (at most %d)" % (path, number, len(line), COLUMNS - 1))
        if re.search(r"@[A-Z]+@", line):
            sys.exit("%s:%d: a value the package does not know" % (path, number))
    return "".join(line + "\r\n" for line in lines).encode("cp437")


def entered_date(lsm):
    found = re.search(rb"^Entered-date:\s+(\d{4})-(\d\d)-(\d\d)\r$", lsm, re.M)
    if not found:
        sys.exit("the LSM has no Entered-date YYYY-MM-DD")
    return tuple(int(part) for part in found.groups()) + (0, 0, 0)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def main():
    out, exe, symbols, guide, readme, lsm, licence, tobrak = sys.argv[1:9]
    values = {"RESIDENT": "{:,}".format(resident_bytes(symbols))}
    files = {"APPINFO/QUORVA.LSM": dos_text(lsm, values), "BIN/QUORVA.EXE": read(exe),
             "BIN/TOBRAK.EXE": read(tobrak)}
    files["DOC/QUORVA/README.TXT"] = dos_text(readme, values)
    files["DOC/QUORVA/LICENSE.TXT"] = dos_text(licence, values)
    files["DOC/QUORVA/QUORVA.NG"] = read(guide)

    unpacked = os.path.join(out, "QUORVA")
    shutil.rmtree(unpacked, ignore_errors=True)
    for name, data in files.items():
        path = os.path.join(unpacked, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)

    date = entered_date(files["APPINFO/QUORVA.LSM"])
    package = os.path.join(out, "QUORVA.ZIP")
    with zipfile.ZipFile(package + ".new", "w") as archive:
        for name, data in files.items():
            info = zipfile.ZipInfo(name, date_time=date)
            info.create_system = 0  # MS-DOS, so that DOS unpackers take the attributes as theirs
            info.external_attr = 0x20  # archive bit
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, data)
    os.replace(package + ".new", package)


if __name__ == "__main__":
    main()
