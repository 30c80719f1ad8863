"""Makes the DOS package: README.TXT, LICENSE.TXT and APPINFO/QUORVA.LSM as DOS text (code page 437, CR LF, lines
under 80 columns), and QUORVA.ZIP holding them with QUORVA.EXE and the manual QUORVA.NG. The archive's dates are the
LSM's entered date, so the same inputs give the same bytes.

Usage: make_dos_package.py QUORVA.EXE QUORVA.NG README.TXT QUORVA.LSM LICENSE OUTDIR"""
import os
import re
import sys
import zipfile

COLUMNS = 80


def dos_text(path):
    """The UTF-8 source as DOS text; refuses characters outside code page 437, tabs and lines of 80 or more."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    for number, line in enumerate(lines, 1):
        if len(line) >= COLUMNS or "\t" in line:
            sys.exit("%s:%d: tab or line of %d columns (at most %d)" % (path, number, len(line), COLUMNS - 1))
    return "".join(line + "\r\n" for line in lines).encode("cp437")


def entered_date(lsm):
    found = re.search(rb"^Entered-date:\s+(\d{4})-(\d\d)-(\d\d)\r$", lsm, re.M)
    if not found:
        sys.exit("the LSM has no Entered-date YYYY-MM-DD")
    return tuple(int(part) for part in found.groups()) + (0, 0, 0)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    exe, guide, readme, lsm, licence, out = sys.argv[1:7]
    texts = {"README.TXT": dos_text(readme), "LICENSE.TXT": dos_text(licence), "APPINFO/QUORVA.LSM": dos_text(lsm)}
    for name, data in texts.items():
        write(os.path.join(out, name), data)
    with open(exe, "rb") as f:
        files = {"QUORVA.EXE": f.read()}
    with open(guide, "rb") as f:
        files["QUORVA.NG"] = f.read()
    files.update(texts)
    date = entered_date(texts["APPINFO/QUORVA.LSM"])
    package = os.path.join(out, "QUORVA.ZIP")
    with zipfile.ZipFile(package + ".new", "w") as archive:
        for name in ("QUORVA.EXE", "QUORVA.NG", "README.TXT", "LICENSE.TXT", "APPINFO/QUORVA.LSM"):
            info = zipfile.ZipInfo(name, date_time=date)
            info.create_system = 0  # MS-DOS, so that DOS unpackers take the attributes as theirs
            info.external_attr = 0x20  # archive bit
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, files[name])
    os.replace(package + ".new", package)


if __name__ == "__main__":
    main()
