// Writing, reading and applying the journal of an add, its bytes streamed through the caller's buffer.
#include "tobrak/archive_journal.h"

#include "tobrak/check_sum.h"

namespace tobrak {
namespace {

constexpr uint32_t kFixedFields = 6;  // the magic and the name's length
constexpr uint32_t kOldFields = 8 + kHeaderSize + 4;

size_t LengthOf(const char* text) {
  size_t length = 0;
  while (text[length] != 0) ++length;
  return length;
}

char Folded(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// The CRC of size bytes of file from offset on, going on from crc; false if they cannot be read.
bool CrcOfFile(ArchiveFile& file, uint64_t offset, uint64_t size, WorkBuffer buffer, uint32_t* crc) {
  for (uint64_t done = 0; done < size;) {
    size_t piece = size - done < buffer.size ? size_t(size - done) : buffer.size;
    if (!ReadExactlyAt(file, offset + done, buffer.bytes, piece)) return false;
    *crc = Crc32(buffer.bytes, piece, *crc);
    done += piece;
  }
  return true;
}

bool SampleCheck(ArchiveFile& file, uint32_t directoryOffset, WorkBuffer buffer, uint32_t* check) {
  uint32_t start = directoryOffset - kHeaderSize > kJournalSample ? directoryOffset - kJournalSample : kHeaderSize;
  *check = 0;
  return CrcOfFile(file, start, directoryOffset - start, buffer, check);
}

bool SameHeader(const ArchiveHeader& a, const ArchiveHeader& b) {
  return a.magic == b.magic && a.directoryOffset == b.directoryOffset && a.entryCount == b.entryCount;
}

// Whether records first to first + count of the archive's directory are the journal's old ones, byte for
// byte (an add copies them unchanged); now and before each hold count records.
bool SameRecords(ArchiveFile& file, const ArchiveHeader& header, ArchiveFile& journalFile, const Journal& journal,
                 uint32_t first, uint32_t count, uint8_t* now, uint8_t* before) {
  size_t size = size_t(count) * kEntrySize;
  if (!ReadExactlyAt(file, header.directoryOffset + uint64_t(first) * kEntrySize, now, size) ||
      !ReadExactlyAt(journalFile, journal.tailOffset + uint64_t(first) * kEntrySize, before, size))
    return false;
  for (size_t i = 0; i < size; ++i)
    if (now[i] != before[i]) return false;
  return true;
}

// True when the archive holds the journal's old archive and the new entry complete: the header that ends an
// add has been written.
bool AddIsComplete(ArchiveFile& file, ArchiveFile& journalFile, const Journal& journal, WorkBuffer buffer) {
  ArchiveSummary summary;
  const ArchiveHeader& old = journal.oldHeader;
  if (CheckArchive(file, buffer, &summary) != ArchiveStatus::kOk || summary.damaged) return false;
  if (summary.header.entryCount != old.entryCount + uint64_t(1)) return false;
  uint32_t room = uint32_t(buffer.size / (2 * kEntrySize) < UINT32_MAX ? buffer.size / (2 * kEntrySize) : UINT32_MAX);
  for (uint32_t first = 0; first < old.entryCount;) {
    uint32_t count = old.entryCount - first < room ? old.entryCount - first : room;
    if (!SameRecords(file, summary.header, journalFile, journal, first, count, buffer.bytes,
                     buffer.bytes + size_t(count) * kEntrySize))
      return false;
    first += count;
  }
  uint8_t raw[kEntrySize];
  if (!ReadExactlyAt(file, summary.header.directoryOffset + uint64_t(old.entryCount) * kEntrySize, raw, sizeof raw))
    return false;
  DirectoryEntry added = DecodeEntry(raw);
  return added.position == old.directoryOffset &&
         uint64_t(added.position) + added.length == summary.header.directoryOffset;
}

// True when the archive is the journal's: the add changes nothing before the old directory, and until its
// end the old header stays.
bool JournalMatches(ArchiveFile& file, ArchiveFile& journalFile, const Journal& journal, WorkBuffer buffer) {
  uint64_t size = 0;
  uint8_t raw[kHeaderSize];
  uint32_t check = 0;
  if (!file.GetSize(&size) || size < journal.oldHeader.directoryOffset) return false;
  if (!ReadExactlyAt(file, 0, raw, sizeof raw)) return false;
  if (!SampleCheck(file, journal.oldHeader.directoryOffset, buffer, &check) || check != journal.sampleCheck)
    return false;
  return SameHeader(DecodeHeader(raw), journal.oldHeader) || AddIsComplete(file, journalFile, journal, buffer);
}

ArchiveStatus RemoveJournal(ArchiveFolder& folder, const char* path) {
  if (!folder.Remove(path)) return ArchiveStatus::kWriteFailed;
  folder.Flush(path);
  return ArchiveStatus::kOk;
}

}  // namespace

const char* FileNameOf(const char* path) {
  const char* name = path;
  for (const char* c = path; *c != 0; ++c)
    if (*c == '/' || *c == '\\' || *c == ':') name = c + 1;
  return name;
}

bool JournalPath(const char* archivePath, char* out, size_t capacity) {
  size_t length = LengthOf(archivePath);
  size_t nameStart = size_t(FileNameOf(archivePath) - archivePath);
  size_t stem = length;
  for (size_t i = length; i > nameStart + 1; --i) {
    if (archivePath[i - 1] == '.') {
      stem = i - 1;
      break;
    }
  }
  if (capacity < stem + 5) return false;
  const char* extension = archivePath + stem;
  // An archive that has the journal's extension itself gets another one.
  bool taken = length - stem == 4 && (extension[1] | 0x20) == 't' && (extension[2] | 0x20) == 'b' &&
               (extension[3] | 0x20) == 'j';
  const char* replaced = taken ? ".tbk" : ".tbj";
  for (size_t i = 0; i < stem; ++i) out[i] = archivePath[i];
  for (size_t i = 0; i < 5; ++i) out[stem + i] = replaced[i];
  return true;
}

ArchiveStatus WriteJournal(ArchiveFile& file, const ArchiveSummary& summary, const char* archiveName,
                           ArchiveFile& journalFile, WorkBuffer buffer, Journal* journal) {
  size_t nameLength = LengthOf(archiveName);
  if (nameLength > 0xFFFF) nameLength = 0xFFFF;
  *journal = Journal();
  journal->oldLength = summary.fileSize;
  journal->oldHeader = summary.header;
  journal->nameLength = uint32_t(nameLength);
  journal->named = journal->ours = true;
  journal->tailOffset = kFixedFields + nameLength + kOldFields;
  if (buffer.size < journal->tailOffset + 4) return ArchiveStatus::kNoMemory;
  if (!SampleCheck(file, summary.header.directoryOffset, buffer, &journal->sampleCheck))
    return ArchiveStatus::kReadFailed;
  uint8_t* out = buffer.bytes;
  StoreLe32(out, kJournalMagic);
  out[4] = uint8_t(nameLength);
  out[5] = uint8_t(nameLength >> 8);
  for (size_t i = 0; i < nameLength; ++i) out[kFixedFields + i] = uint8_t(archiveName[i]);
  uint8_t* old = out + kFixedFields + nameLength;
  StoreLe32(old, uint32_t(summary.fileSize));
  StoreLe32(old + 4, uint32_t(summary.fileSize >> 32));
  EncodeHeader(summary.header, old + 8);
  StoreLe32(old + 8 + kHeaderSize, journal->sampleCheck);
  // The start, the old bytes and the check go out as the buffer fills: in one write when they fit.
  size_t filled = size_t(journal->tailOffset);
  uint64_t written = 0;
  uint32_t crc = 0;
  auto flush = [&]() {
    crc = Crc32(buffer.bytes, filled, crc);
    bool done = journalFile.WriteAt(written, buffer.bytes, filled);
    written += filled;
    filled = 0;
    return done;
  };
  uint64_t tail = summary.fileSize - summary.header.directoryOffset;
  for (uint64_t done = 0; done < tail;) {
    size_t piece = tail - done < buffer.size - filled ? size_t(tail - done) : buffer.size - filled;
    if (!ReadExactlyAt(file, summary.header.directoryOffset + done, buffer.bytes + filled, piece))
      return ArchiveStatus::kReadFailed;
    filled += piece;
    done += piece;
    if (filled == buffer.size && !flush()) return ArchiveStatus::kWriteFailed;
  }
  if (buffer.size - filled < 4 && !flush()) return ArchiveStatus::kWriteFailed;
  uint32_t check = Crc32(buffer.bytes, filled, crc);
  StoreLe32(buffer.bytes + filled, check);
  filled += 4;
  if (!journalFile.WriteAt(written, buffer.bytes, filled) || !journalFile.Flush()) return ArchiveStatus::kWriteFailed;
  return ArchiveStatus::kOk;
}

ArchiveStatus ReadJournal(ArchiveFile& file, const char* archiveName, bool ignoreCase, WorkBuffer buffer,
                          Journal* journal, JournalKind* kind) {
  *journal = Journal();
  *kind = JournalKind::kTorn;
  uint64_t size = 0;
  uint8_t fixed[kFixedFields];
  if (!file.GetSize(&size)) return ArchiveStatus::kReadFailed;
  // What does not begin as a journal is read no further: it may be any file of that name, of any size.
  size_t begun = size < 4 ? size_t(size) : 4;
  if (!ReadExactlyAt(file, 0, fixed, begun)) return ArchiveStatus::kReadFailed;
  uint8_t magic[4];
  StoreLe32(magic, kJournalMagic);
  for (size_t i = 0; i < begun; ++i) {
    if (fixed[i] != magic[i]) {
      *kind = JournalKind::kForeign;
      return ArchiveStatus::kOk;
    }
  }
  if (size < kFixedFields) return ArchiveStatus::kOk;
  if (!ReadExactlyAt(file, 0, fixed, kFixedFields)) return ArchiveStatus::kReadFailed;
  journal->nameLength = uint32_t(fixed[4] | fixed[5] << 8);
  uint64_t oldAt = kFixedFields + uint64_t(journal->nameLength);
  if (size < oldAt) return ArchiveStatus::kOk;
  journal->named = true;
  // A name longer than the buffer is no name this run would give an archive.
  journal->ours = journal->nameLength == LengthOf(archiveName) && journal->nameLength <= buffer.size;
  if (journal->ours) {
    if (!ReadExactlyAt(file, kFixedFields, buffer.bytes, journal->nameLength)) return ArchiveStatus::kReadFailed;
    for (uint32_t i = 0; i < journal->nameLength && journal->ours; ++i) {
      char stored = char(buffer.bytes[i]), name = archiveName[i];
      journal->ours = ignoreCase ? Folded(stored) == Folded(name) : stored == name;
    }
  }
  uint8_t old[kOldFields];
  if (size < oldAt + kOldFields) return ArchiveStatus::kOk;
  if (!ReadExactlyAt(file, oldAt, old, sizeof old)) return ArchiveStatus::kReadFailed;
  journal->oldLength = LoadLe32(old) | uint64_t(LoadLe32(old + 4)) << 32;
  journal->oldHeader = DecodeHeader(old + 8);
  journal->sampleCheck = LoadLe32(old + 8 + kHeaderSize);
  journal->tailOffset = oldAt + kOldFields;
  const ArchiveHeader& header = journal->oldHeader;
  if (header.magic != kArchiveMagic || !DirectoryFits(header, journal->oldLength) ||
      journal->oldLength - DirectoryEnd(header) > kPaddingLimit)
    return ArchiveStatus::kOk;
  uint64_t covered = journal->tailOffset + (journal->oldLength - header.directoryOffset);
  if (size != covered + 4) return ArchiveStatus::kOk;
  uint32_t crc = 0;
  uint8_t check[4];
  if (!CrcOfFile(file, 0, covered, buffer, &crc) || !ReadExactlyAt(file, covered, check, sizeof check))
    return ArchiveStatus::kReadFailed;
  if (LoadLe32(check) == crc) *kind = JournalKind::kWhole;
  return ArchiveStatus::kOk;
}

bool RollBack(ArchiveFile& file, ArchiveFile& journalFile, const Journal& journal, WorkBuffer buffer) {
  uint8_t header[kHeaderSize];
  EncodeHeader(journal.oldHeader, header);
  return file.SetSize(journal.oldLength) &&
         CopyBytes(journalFile, journal.tailOffset, file, journal.oldHeader.directoryOffset,
                   journal.oldLength - journal.oldHeader.directoryOffset, buffer) &&
         file.WriteAt(0, header, sizeof header) && file.Flush();
}

ArchiveStatus RecoverArchive(ArchiveFolder& folder, const ArchivePaths& paths, ArchiveFile& file, WorkBuffer buffer) {
  bool missing = false;
  ArchiveFile* found = folder.OpenToRead(paths.journal, &missing);
  if (found == nullptr) return missing ? ArchiveStatus::kOk : ArchiveStatus::kReadFailed;
  Journal journal;
  JournalKind kind = JournalKind::kForeign;
  ArchiveStatus status =
      ReadJournal(*found, FileNameOf(paths.archive), folder.NamesIgnoreCase(), buffer, &journal, &kind);
  if (status != ArchiveStatus::kOk || kind == JournalKind::kForeign) {
    folder.Close(found);
    return status;
  }
  if (kind == JournalKind::kTorn) {
    // Cut short while it was written, before the archive was touched; kept if it names another archive, or
    // if the archive is not sound, where it may be all that can still undo the add.
    folder.Close(found);
    if (journal.named && journal.nameLength != 0 && !journal.ours) return ArchiveStatus::kOk;
    ArchiveSummary summary;
    if (CheckArchive(file, buffer, &summary) != ArchiveStatus::kOk || summary.damaged) return ArchiveStatus::kOk;
    return RemoveJournal(folder, paths.journal);
  }
  if (!journal.ours || !JournalMatches(file, *found, journal, buffer)) {
    folder.Close(found);
    return ArchiveStatus::kOk;
  }
  bool putBack = AddIsComplete(file, *found, journal, buffer) || RollBack(file, *found, journal, buffer);
  folder.Close(found);
  if (!putBack) return ArchiveStatus::kWriteFailed;
  return RemoveJournal(folder, paths.journal);
}

}  // namespace tobrak
