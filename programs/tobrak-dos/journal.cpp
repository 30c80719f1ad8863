// Writing, reading and applying the journal of an add; the journal streams through a buffer, so an archive's
// directory may be larger than the program's memory.
#include "programs/tobrak-dos/journal.h"
#include "platform/machine.h"
#include "programs/tobrak-dos/dos_files.h"
#include "tobrak/check_sum.h"

namespace dostobrak {
namespace {

// Keeps a journal from which an interrupted add to an archive can be undone. WriteJournal saves
// the old length, the old header, a check of the data before the directory, and everything from
// the old directory to the file's end, closed by a CRC. While adding, CopyOldDirectory takes the
// old records back from it, and UndoAdd restores the archive after a failure. RecoverArchive
// handles a journal left behind: it finishes by deleting it if the add is complete, and rolls back
// otherwise. The `buffer` passed around is shared scratch space of at least PieceSize bytes,
// overwritten by each step.
enum : uint32_t { JournalMagic = 0x4A534552, JournalSample = 4096, FixedFields = 6, OldFields = 24 };
enum : uint16_t { FileNotFound = 2, PathNotFound = 3 };

// The CRC of `count` bytes of `file` from `offset` on, continuing from `crc`; false if they cannot be read.
bool CrcOfFile(DosFile& file, uint32_t offset, uint32_t count, uint32_t& crc, uint8_t* buffer) {
    for (uint32_t done = 0; done < count;) {
        uint16_t piece = count - done < PieceSize ? uint16_t(count - done) : uint16_t(PieceSize);
        if (!ReadExactly(file, offset + done, buffer, piece)) return false;
        crc = tobrak::Crc32(buffer, piece, crc);
        done += piece;
    }
    return true;
}

// The check of the bytes before the old directory: they tell the journal's archive from another of its name.
bool SampleCheck(DosFile& archive, uint32_t directoryOffset, uint32_t& check, uint8_t* buffer) {
    // Takes the last 4096 bytes before the directory, or everything after the header if there are
    // fewer: a directory at 10000 gives 5904 to 9999, one at 1012 gives 12 to 1011. The header
    // stays out because an add changes it. The offset must be at least HeaderSize, or the
    // subtraction wraps.
    uint32_t start = directoryOffset - HeaderSize > JournalSample ? directoryOffset - JournalSample : HeaderSize;
    check = 0;
    return CrcOfFile(archive, start, directoryOffset - start, check, buffer);
}

// Creates a file that does not exist yet.
bool CreateFresh(DosFile& file, const char* path) {
    Registers r;
    ClearRegisters(r);
    // This DOS call fails if the name exists, so an earlier journal, perhaps still needed for
    // recovery, is never overwritten.
    r.ah = 0x5B;
    FarPointer name = BeginTransfer(path, PathCapacity);
    r.ds = name.Segment;
    r.dx = name.Offset;
    Interrupt(0x21, r);
    EndTransfer(const_cast<char*>(path), PathCapacity);
    file.Handle = r.flags & CarryFlag ? uint16_t(NoHandle) : r.ax;
    return file.Handle != NoHandle;
}

// `a` is counted, not terminated, and only its letters a to z are raised to capitals, so `b` has
// to be in capitals to match: a stored "a.res" equals "A.RES". Stopping at the zero in `b` avoids
// reading past a shorter name, and the last test rejects a longer one.
bool SameName(const uint8_t* a, uint16_t length, const char* b) {
    for (uint16_t i = 0; i < length; ++i) {
        char x = char(a[i]), y = b[i];
        if (x >= 'a' && x <= 'z') x = char(x - 'a' + 'A');
        if (y == 0 || x != y) return false;
    }
    return b[length] == 0;
}

// A journal as read from its file; the old directory stays in the file, from tailOffset on.
struct Journal {
    uint32_t oldLength;
    ArchiveHeader oldHeader;
    uint32_t sampleCheck;
    uint32_t tailOffset;
    bool nameMatches;
};

// Foreign files don't begin with the magic. Torn ones do, as far as they go, but are cut short,
// unreadable or inconsistent; an empty file is Torn too.
enum class JournalKind { Whole, Torn, Foreign };

JournalKind ReadJournal(DosFile& file, uint32_t size, const char* name, Journal& journal, uint8_t* buffer) {
    uint8_t magic[4];
    StoreLe32(magic, JournalMagic);
    uint16_t begun = size < 4 ? uint16_t(size) : 4;
    if (!ReadExactly(file, 0, buffer, begun)) return JournalKind::Torn;
    for (uint16_t i = 0; i < begun; ++i) {
        if (buffer[i] != magic[i]) return JournalKind::Foreign;
    }
    if (size < FixedFields || !ReadExactly(file, 0, buffer, FixedFields)) return JournalKind::Torn;
    uint16_t nameLength = uint16_t(buffer[4] | buffer[5] << 8);
    uint32_t oldAt = FixedFields + nameLength;
    // The name and the old fields are read in one piece, so together they must fit the buffer.
    if (size < oldAt + OldFields || nameLength > PieceSize - OldFields) return JournalKind::Torn;
    if (!ReadExactly(file, FixedFields, buffer, uint16_t(nameLength + OldFields))) return JournalKind::Torn;
    journal.nameMatches = SameName(buffer, nameLength, name);
    const uint8_t* old = buffer + nameLength;
    uint32_t high = LoadLe32(old + 4);
    journal.oldLength = LoadLe32(old);
    journal.oldHeader = DecodeHeader(old + 8);
    journal.sampleCheck = LoadLe32(old + 8 + HeaderSize);
    journal.tailOffset = JournalTailOffset(nameLength);
    const ArchiveHeader& header = journal.oldHeader;
    // These checks come before the arithmetic below: DirectoryFits ensures that the old length is
    // not below the directory offset, so their difference can't wrap.
    if (high != 0 || header.magic != ArchiveMagic || !DirectoryFits(header, journal.oldLength) ||
        journal.oldLength - DirectoryEnd(header) > PaddingLimit)
        return JournalKind::Torn;
    // A name of 5 letters and 3 entries without padding put the tail at 35, cover 131 bytes and
    // need a file of exactly 135. All fields have been copied out by now, since computing the CRC
    // overwrites `buffer`.
    uint32_t covered = journal.tailOffset + (journal.oldLength - header.directoryOffset);
    uint8_t check[4];
    uint32_t crc = 0;
    if (size != covered + 4 || !CrcOfFile(file, 0, covered, crc, buffer) || !ReadExactly(file, covered, check, 4) ||
        LoadLe32(check) != crc)
        return JournalKind::Torn;
    return JournalKind::Whole;
}

// True when the archive holds the journal's old archive and the new entry complete.
bool AddIsComplete(DosFile& archive, DosFile& journalFile, const Journal& journal) {
    ArchiveLayout layout;
    const ArchiveHeader& old = journal.oldHeader;
    if (ReadArchive(archive, layout) != ArchiveStatus::Ok || layout.damaged) return false;
    // Added in 64 bits, so that the largest count can't wrap to 0 and match an empty archive.
    if (layout.header.entryCount != old.entryCount + uint64_t(1)) return false;
    for (uint32_t i = 0; i < old.entryCount; ++i) {
        DirectoryEntry entry;
        bool sound;
        uint8_t now[EntrySize], before[EntrySize];
        if (!ReadEntry(archive, layout.header, i, entry, sound)) return false;
        // Compares the records as bytes: each old one must still be at its index, unchanged.
        EncodeEntry(entry, now);
        if (!ReadExactly(journalFile, journal.tailOffset + i * EntrySize, before, EntrySize)) return false;
        for (uint32_t b = 0; b < EntrySize; ++b) {
            if (now[b] != before[b]) return false;
        }
    }
    DirectoryEntry added;
    bool sound;
    if (!ReadEntry(archive, layout.header, old.entryCount, added, sound)) return false;
    // The new block takes the old directory's place, with the new directory right behind it: an
    // old directory at 1000 and a block of 200 bytes mean position 1000 and a directory at 1200.
    return added.position == old.directoryOffset &&
           uint64_t(added.position) + added.length == layout.header.directoryOffset;
}

bool JournalMatches(DosFile& archive, DosFile& journalFile, const Journal& journal, uint8_t* buffer) {
    uint32_t size, check;
    uint8_t raw[HeaderSize];
    // The sample reaches up to the old directory, so a shorter archive is turned down first.
    if (!SizeOf(archive, size) || size < journal.oldHeader.directoryOffset) return false;
    if (!ReadExactly(archive, 0, raw, sizeof raw)) return false;
    if (!SampleCheck(archive, journal.oldHeader.directoryOffset, check, buffer) || check != journal.sampleCheck)
        return false;
    ArchiveHeader now = DecodeHeader(raw);
    const ArchiveHeader& old = journal.oldHeader;
    bool same =
        now.magic == old.magic && now.directoryOffset == old.directoryOffset && now.entryCount == old.entryCount;
    // With the old header still in place the add didn't get as far as switching it; with another
    // header, only a complete add shows that the journal belongs here.
    return same || AddIsComplete(archive, journalFile, journal);
}

bool RollBack(DosFile& archive, DosFile& journalFile, const Journal& journal, uint8_t* buffer) {
    uint8_t header[HeaderSize];
    EncodeHeader(journal.oldHeader, header);
    // Restores the length, then the directory with its padding, then the header, and succeeds only
    // once all is committed. The first failure ends the chain, and both callers then keep the
    // journal.
    return SetSize(archive, journal.oldLength) &&
           CopyBytes(journalFile, journal.tailOffset, archive, journal.oldHeader.directoryOffset,
                     journal.oldLength - journal.oldHeader.directoryOffset, buffer) &&
           WriteAll(archive, 0, header, sizeof header) && Commit(archive);
}

// Opens and reads the journal at `path`; false (with `missing`) when there is none or it cannot be read.
bool OpenJournal(const char* path, DosFile& file, uint32_t& size, bool& missing) {
    OpenFile(file, path, ReadAccess);
    uint16_t error = IoResult();
    missing = error == FileNotFound || error == PathNotFound;
    if (error != 0) return false;
    // On success the file stays open for the caller to close. A failed size query leaves `missing`
    // false, so it isn't taken for an absent journal.
    if (SizeOf(file, size)) return true;
    Close(file);
    return false;
}

// The journal this run wrote, open for reading; false (and closed) when it is not there whole.
bool OpenWholeJournal(const char* path, DosFile& file, Journal& journal, uint8_t* buffer) {
    uint32_t size;
    bool missing;
    if (!OpenJournal(path, file, size, missing)) return false;
    // The empty name only fills the parameter: nameMatches isn't looked at for a journal that this
    // run wrote.
    if (ReadJournal(file, size, "", journal, buffer) == JournalKind::Whole) return true;
    Close(file);
    return false;
}

}  // namespace

void JournalPath(const char* archivePath, char (&out)[PathCapacity + 5]) {
    uint16_t length = 0, nameStart = 0, dot = 0xFFFF;
    for (; archivePath[length] != 0 && length < PathCapacity; ++length) {
        char c = archivePath[length];
        if (c == '\\' || c == '/' || c == ':') nameStart = uint16_t(length + 1);
        if (c == '.') dot = length;
    }
    // A dot counts only after the first character of the file name: "C:\A.B\GAMES" becomes
    // "C:\A.B\GAMES.TBJ", and "DATA.RES" becomes "DATA.TBJ".
    uint16_t stem = dot != 0xFFFF && dot > nameStart ? dot : length;
    for (uint16_t i = 0; i < stem; ++i) out[i] = archivePath[i];
    const char* extension = archivePath + stem;
    // An archive that itself ends in .TBJ, in either case, gets .TBK, so that the journal can't
    // have the archive's own name. The length test comes first to keep the letter tests inside the
    // path.
    bool taken = length - stem == 4 && (extension[1] | 0x20) == 't' && (extension[2] | 0x20) == 'b' &&
                 (extension[3] | 0x20) == 'j';
    const char* replaced = taken ? ".TBK" : ".TBJ";
    for (uint16_t i = 0; i < 5; ++i) out[stem + i] = replaced[i];
}

ArchiveStatus WriteJournal(DosFile& archive, const ArchiveLayout& layout, const char* name, const char* journalPath,
                           uint8_t* buffer) {
    uint32_t sample;
    // Done before the journal is created, so a read failure leaves no file behind.
    if (!SampleCheck(archive, layout.header.directoryOffset, sample, buffer)) return ArchiveStatus::ReadFailed;
    DosFile journal;
    if (!CreateFresh(journal, journalPath)) return ArchiveStatus::WriteFailed;
    uint16_t nameLength = 0;
    while (name[nameLength] != 0) ++nameLength;
    uint8_t fields[FixedFields + OldFields];
    StoreLe32(fields, JournalMagic);
    fields[4] = uint8_t(nameLength);
    fields[5] = uint8_t(nameLength >> 8);
    uint8_t* old = fields + FixedFields;
    StoreLe32(old, layout.fileSize);
    StoreLe32(old + 4, 0);
    EncodeHeader(layout.header, old + 8);
    StoreLe32(old + 8 + HeaderSize, sample);
    // Covers the directory and the padding after it. `layout` must come from a successful
    // ReadArchive, and a tail longer than PaddingLimit would make ReadJournal call the journal
    // Torn.
    uint32_t tail = layout.fileSize - layout.header.directoryOffset;
    uint32_t at = JournalTailOffset(nameLength);
    uint32_t crc = tobrak::Crc32(fields, FixedFields);
    crc = tobrak::Crc32(reinterpret_cast<const uint8_t*>(name), nameLength, crc);
    crc = tobrak::Crc32(old, OldFields, crc);
    uint8_t check[4];
    bool written = WriteAll(journal, 0, fields, FixedFields) && WriteAll(journal, FixedFields, name, nameLength) &&
                   WriteAll(journal, FixedFields + nameLength, old, OldFields) &&
                   CopyBytes(archive, layout.header.directoryOffset, journal, at, tail, buffer) &&
                   CrcOfFile(journal, at, tail, crc, buffer);
    StoreLe32(check, crc);
    // The check goes last, so a journal cut short at an earlier point reads as Torn. Ok is
    // returned only after the commit, when the archive may be changed.
    written = written && WriteAll(journal, at + tail, check, 4) && Commit(journal);
    Close(journal);
    if (written) return ArchiveStatus::Ok;
    Remove(journalPath);
    return ArchiveStatus::WriteFailed;
}

bool CopyOldDirectory(const char* journalPath, DosFile& archive, uint32_t offset, uint8_t* buffer) {
    DosFile file;
    Journal journal;
    if (!OpenWholeJournal(journalPath, file, journal, buffer)) return false;
    // Copies the records without the padding. They come from the journal because the added block
    // is written over the old directory in the archive.
    bool copied =
        CopyBytes(file, journal.tailOffset, archive, offset, journal.oldHeader.entryCount * EntrySize, buffer);
    Close(file);
    return copied;
}

bool UndoAdd(DosFile& archive, const char* journalPath, uint8_t* buffer) {
    DosFile file;
    Journal journal;
    if (!OpenWholeJournal(journalPath, file, journal, buffer)) return false;
    bool undone = RollBack(archive, file, journal, buffer);
    Close(file);
    // The journal is deleted only after a full roll back; otherwise it stays for RecoverArchive.
    return undone && Remove(journalPath);
}

ArchiveStatus RecoverArchive(DosFile& archive, const char* name, const char* journalPath, uint8_t* buffer) {
    DosFile file;
    uint32_t size;
    bool missing;
    if (!OpenJournal(journalPath, file, size, missing)) return missing ? ArchiveStatus::Ok : ArchiveStatus::ReadFailed;
    Journal journal;
    JournalKind kind = ReadJournal(file, size, name, journal, buffer);
    ArchiveStatus status = ArchiveStatus::Ok;
    if (kind == JournalKind::Torn) {
        // Cut short while it was written, before the archive was touched; kept if the archive is not sound, where
        // it may be all that can still undo the add.
        Close(file);
        ArchiveLayout layout;
        // ReadArchive returns Ok for damaged archives as well, so the flag needs its own test.
        if (ReadArchive(archive, layout) != ArchiveStatus::Ok || layout.damaged) return ArchiveStatus::Ok;
        return Remove(journalPath) ? ArchiveStatus::Ok : ArchiveStatus::WriteFailed;
    }
    if (kind == JournalKind::Whole && journal.nameMatches && JournalMatches(archive, file, journal, buffer)) {
        // A complete add is kept and just loses its journal; anything else that matched still has
        // the old header and is rolled back.
        if (!AddIsComplete(archive, file, journal) && !RollBack(archive, file, journal, buffer))
            status = ArchiveStatus::WriteFailed;
        Close(file);
        if (status == ArchiveStatus::Ok && !Remove(journalPath)) status = ArchiveStatus::WriteFailed;
        return status;
    }
    // A foreign file or another archive's journal is left alone and is no error here, though a
    // later WriteJournal to the same path fails while it exists.
    Close(file);
    return ArchiveStatus::Ok;
}

}  // namespace dostobrak
