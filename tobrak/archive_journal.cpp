// Writing, reading and applying the journal of an add.
#include "tobrak/archive_journal.h"

#include <cstring>
#include <new>

#include "tobrak/check_sum.h"

namespace tobrak {
namespace {

void PutLe16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(uint8_t(value));
  out.push_back(uint8_t(value >> 8));
}

void PutLe32(std::vector<uint8_t>& out, uint32_t value) {
  uint8_t raw[4];
  StoreLe32(raw, value);
  out.insert(out.end(), raw, raw + 4);
}

// Reads a journal's fields in order; any field past the end marks the journal as cut short.
class JournalCursor {
public:
  explicit JournalCursor(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
  const uint8_t* Take(size_t size) {
    if (bytes_.size() - at_ < size) return nullptr;
    at_ += size;
    return bytes_.data() + at_ - size;
  }
  size_t At() const { return at_; }

private:
  const std::vector<uint8_t>& bytes_;
  size_t at_ = 0;
};

bool SampleCheck(ArchiveFile& file, uint32_t directoryOffset, uint32_t* check) {
  uint32_t start = directoryOffset - kHeaderSize > kJournalSample ? directoryOffset - kJournalSample : kHeaderSize;
  std::vector<uint8_t> sample(directoryOffset - start);
  if (!ReadExactlyAt(file, start, sample.data(), sample.size())) return false;
  *check = Crc32(sample.data(), sample.size());
  return true;
}

bool SameHeader(const ArchiveHeader& a, const ArchiveHeader& b) {
  return a.magic == b.magic && a.directoryOffset == b.directoryOffset && a.entryCount == b.entryCount;
}

// True when the archive holds the journal's old archive and the new entry complete: the header that ends an
// add has been written.
bool AddIsComplete(ArchiveFile& file, const Journal& journal) {
  ArchiveLayout layout;
  const ArchiveHeader& old = journal.oldHeader;
  if (ReadArchive(file, &layout) != ArchiveStatus::kOk || layout.damaged) return false;
  if (layout.header.entryCount != old.entryCount + uint64_t(1)) return false;
  for (uint32_t i = 0; i < old.entryCount; ++i) {
    uint8_t raw[kEntrySize];
    EncodeEntry(layout.entries[i], raw);
    if (std::memcmp(raw, &journal.oldTail[size_t(i) * kEntrySize], kEntrySize) != 0) return false;
  }
  const DirectoryEntry& added = layout.entries.back();
  return added.position == old.directoryOffset &&
         uint64_t(added.position) + added.length == layout.header.directoryOffset;
}

// True when the archive is the journal's: the add changes nothing before the old directory, and until its
// end the old header stays.
bool JournalMatches(ArchiveFile& file, const Journal& journal) {
  uint64_t size = 0;
  uint8_t raw[kHeaderSize];
  uint32_t check = 0;
  if (!file.GetSize(&size) || size < journal.oldHeader.directoryOffset) return false;
  if (!ReadExactlyAt(file, 0, raw, sizeof raw)) return false;
  if (!SampleCheck(file, journal.oldHeader.directoryOffset, &check) || check != journal.sampleCheck) return false;
  return SameHeader(DecodeHeader(raw), journal.oldHeader) || AddIsComplete(file, journal);
}

ArchiveStatus RemoveJournal(ArchiveFolder& folder, const std::string& path) {
  if (!folder.Remove(path)) return ArchiveStatus::kWriteFailed;
  folder.Flush(path);
  return ArchiveStatus::kOk;
}

}  // namespace

std::string FileNameOf(const std::string& path) {
  size_t slash = path.find_last_of("/\\:");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string JournalPath(const std::string& archivePath) {
  size_t nameStart = archivePath.size() - FileNameOf(archivePath).size();
  size_t dot = archivePath.rfind('.');
  std::string stem = dot != std::string::npos && dot > nameStart ? archivePath.substr(0, dot) : archivePath;
  std::string extension = archivePath.substr(stem.size());
  // An archive that has the journal's extension itself gets another one.
  bool taken = extension.size() == 4 && (extension[1] | 0x20) == 't' && (extension[2] | 0x20) == 'b' &&
               (extension[3] | 0x20) == 'j';
  return stem + (taken ? ".tbk" : ".tbj");
}

ArchiveStatus MakeJournal(ArchiveFile& file, const ArchiveLayout& layout, const std::string& archivePath,
                          Journal* journal) {
  journal->archiveName = FileNameOf(archivePath);
  journal->oldLength = layout.fileSize;
  journal->oldHeader = layout.header;
  journal->oldTail.assign(size_t(layout.fileSize - layout.header.directoryOffset), 0);
  if (!ReadExactlyAt(file, layout.header.directoryOffset, journal->oldTail.data(), journal->oldTail.size()) ||
      !SampleCheck(file, layout.header.directoryOffset, &journal->sampleCheck))
    return ArchiveStatus::kReadFailed;
  return ArchiveStatus::kOk;
}

std::vector<uint8_t> EncodeJournal(const Journal& journal) {
  std::vector<uint8_t> out;
  PutLe32(out, kJournalMagic);
  size_t nameLength = journal.archiveName.size() < 0xFFFF ? journal.archiveName.size() : 0xFFFF;
  PutLe16(out, uint32_t(nameLength));
  out.insert(out.end(), journal.archiveName.begin(), journal.archiveName.begin() + long(nameLength));
  PutLe32(out, uint32_t(journal.oldLength));
  PutLe32(out, uint32_t(journal.oldLength >> 32));
  uint8_t header[kHeaderSize];
  EncodeHeader(journal.oldHeader, header);
  out.insert(out.end(), header, header + kHeaderSize);
  PutLe32(out, journal.sampleCheck);
  out.insert(out.end(), journal.oldTail.begin(), journal.oldTail.end());
  PutLe32(out, Crc32(out.data(), out.size()));
  return out;
}

JournalKind DecodeJournal(const std::vector<uint8_t>& bytes, Journal* journal) {
  uint8_t magic[4];
  StoreLe32(magic, kJournalMagic);
  size_t begun = bytes.size() < 4 ? bytes.size() : 4;
  if (begun != 0 && std::memcmp(bytes.data(), magic, begun) != 0) return JournalKind::kForeign;
  JournalCursor cursor(bytes);
  const uint8_t* fixed = cursor.Take(6);
  if (fixed == nullptr) return JournalKind::kTorn;
  size_t nameLength = size_t(fixed[4] | fixed[5] << 8);
  const uint8_t* name = cursor.Take(nameLength);
  const uint8_t* old = cursor.Take(8 + kHeaderSize + 4);
  if (name != nullptr) journal->archiveName.assign(reinterpret_cast<const char*>(name), nameLength);
  if (name == nullptr || old == nullptr) return JournalKind::kTorn;
  journal->oldLength = LoadLe32(old) | uint64_t(LoadLe32(old + 4)) << 32;
  journal->oldHeader = DecodeHeader(old + 8);
  journal->sampleCheck = LoadLe32(old + 8 + kHeaderSize);
  const ArchiveHeader& header = journal->oldHeader;
  if (header.magic != kArchiveMagic || !DirectoryFits(header, journal->oldLength) ||
      journal->oldLength - DirectoryEnd(header) > kPaddingLimit)
    return JournalKind::kTorn;
  const uint8_t* tail = cursor.Take(size_t(journal->oldLength - header.directoryOffset));
  if (tail == nullptr) return JournalKind::kTorn;
  journal->oldTail.assign(tail, tail + (journal->oldLength - header.directoryOffset));
  size_t covered = cursor.At();
  const uint8_t* check = cursor.Take(4);
  if (check == nullptr || cursor.At() != bytes.size() || LoadLe32(check) != Crc32(bytes.data(), covered))
    return JournalKind::kTorn;
  return JournalKind::kWhole;
}

bool RollBack(ArchiveFile& file, const Journal& journal) {
  uint8_t header[kHeaderSize];
  EncodeHeader(journal.oldHeader, header);
  return file.SetSize(journal.oldLength) &&
         file.WriteAt(journal.oldHeader.directoryOffset, journal.oldTail.data(), journal.oldTail.size()) &&
         file.WriteAt(0, header, sizeof header) && file.Flush();
}

ArchiveStatus RecoverArchive(ArchiveFolder& folder, const std::string& archivePath, ArchiveFile& file) {
  std::string path = JournalPath(archivePath);
  bool missing = false;
  std::unique_ptr<ArchiveFile> found = folder.OpenToRead(path, &missing);
  if (found == nullptr) return missing ? ArchiveStatus::kOk : ArchiveStatus::kReadFailed;
  uint64_t size = 0;
  if (!found->GetSize(&size)) return ArchiveStatus::kReadFailed;
  Journal journal;
  JournalKind kind = JournalKind::kForeign;
  // What does not begin as a journal is read no further: it may be any file of that name, of any size.
  uint8_t magic[4];
  if (size >= sizeof magic && ReadExactlyAt(*found, 0, magic, sizeof magic) &&
      DecodeJournal(std::vector<uint8_t>(magic, magic + sizeof magic), &journal) == JournalKind::kForeign)
    return ArchiveStatus::kOk;
  try {
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (!ReadExactlyAt(*found, 0, bytes.data(), bytes.size())) return ArchiveStatus::kReadFailed;
    kind = DecodeJournal(bytes, &journal);
  } catch (const std::bad_alloc&) {
    return ArchiveStatus::kNoMemory;
  }
  found.reset();
  if (kind == JournalKind::kForeign) return ArchiveStatus::kOk;
  bool ours = journal.archiveName == FileNameOf(archivePath);
  if (kind == JournalKind::kTorn) {
    // Cut short while it was written, before the archive was touched; kept if it names another archive, or
    // if the archive is not sound, where it may be all that can still undo the add.
    if (!journal.archiveName.empty() && !ours) return ArchiveStatus::kOk;
    ArchiveLayout layout;
    if (ReadArchive(file, &layout) != ArchiveStatus::kOk || layout.damaged) return ArchiveStatus::kOk;
    return RemoveJournal(folder, path);
  }
  if (!ours || !JournalMatches(file, journal)) return ArchiveStatus::kOk;
  if (!AddIsComplete(file, journal) && !RollBack(file, journal)) return ArchiveStatus::kWriteFailed;
  return RemoveJournal(folder, path);
}

}  // namespace tobrak
