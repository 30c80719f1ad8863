// The archive cases: the sound archive, DOS copy padding after it, lowered counts and offsets, entries outside the data.
#include "tests/tobrak/damaged_archives.h"

#include "tests/tobrak/test_data.h"

namespace tobrak_test {
namespace {

using Bytes = std::vector<uint8_t>;

// Every case derives from one 258-byte archive: a 12-byte header, 150 bytes of text and three
// 32-byte records. PutLe32 writes the numeric fields, and With, WithByte and Padded take the
// archive by value and return a changed copy, so the sound one stays the same for all cases.
// ArchiveCases pairs each copy with the listing, verdict and data end expected of it. The listings
// are fixed text and must change together with the layout.
void PutLe32(Bytes& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(value >> (8 * i));
}

constexpr uint32_t kDirectory = 12 + 40 + 50 + 60;  // 162
constexpr size_t kRecords = kDirectory;
// Positions and lengths are in hexadecimal: alpha at 12 (0C) with 40 bytes (28), beta at 52 (34)
// with 50 (32), gamma at 102 (66) with 60 (3C).
const char* const kAlpha = "N:alpha POS:0000000C LEN:00000028 F:00\n";
const char* const kBeta = "N:beta POS:00000034 LEN:00000032 F:00\n";
const char* const kGamma = "N:gamma POS:00000066 LEN:0000003C F:00\n";

Bytes SoundArchive() {
  // The zero fill also ends the names and sets each flag, at byte 23 of a record, to stored.
  Bytes bytes(kDirectory + 3 * 32, 0);
  bytes[0] = 'R', bytes[1] = 'E', bytes[2] = 'S', bytes[3] = '0';
  PutLe32(bytes, 4, kDirectory);
  PutLe32(bytes, 8, 3);
  Bytes text = Text(150, 7);
  std::copy(text.begin(), text.end(), bytes.begin() + 12);
  struct Record {
    std::string name;
    uint32_t position, length;
  };
  const Record records[] = {{"alpha", 12, 40}, {"beta", 52, 50}, {"gamma", 102, 60}};
  for (size_t i = 0; i < 3; ++i) {
    size_t at = kRecords + 32 * i;
    std::copy(records[i].name.begin(), records[i].name.end(), bytes.begin() + at);
    PutLe32(bytes, at + 24, records[i].position);
    PutLe32(bytes, at + 28, records[i].length);
  }
  return bytes;
}

Bytes With(Bytes bytes, size_t at, uint32_t value) {
  PutLe32(bytes, at, value);
  return bytes;
}

Bytes WithByte(Bytes bytes, size_t at, uint8_t value) {
  bytes[at] = value;
  return bytes;
}

Bytes Padded(Bytes bytes, size_t count, uint8_t value) {
  bytes.insert(bytes.end(), count, value);
  return bytes;
}

}  // namespace

std::vector<ArchiveCase> ArchiveCases() {
  const Bytes sound = SoundArchive();
  const std::string all = std::string(kAlpha) + kBeta + kGamma;
  // 384 is three records of 128, so 126 bytes are added to the 258.
  const size_t toRecord = 384 - sound.size();  // a DOS copy fills the last 128-byte record
  // Padding passes up to 128 bytes, and 129 is refused. With the offset lowered to 130, the first
  // record read is gamma's text, and alpha and beta follow as second and third. Gamma with length
  // 61 ends at 163, one past the directory at 162. Beta's length 0xFFFFFFF0 plus its position 52
  // wraps to 36 in 32 bits, which would look in range.
  return {
      {"sound", sound, all, false, kDirectory},
      {"padded with 1Ah to its 128-byte record", Padded(sound, toRecord, 0x1A), all, false, kDirectory},
      {"padded with zeros to its 128-byte record", Padded(sound, toRecord, 0), all, false, kDirectory},
      {"a whole record of 1Ah after it", Padded(sound, 128, 0x1A), all, false, kDirectory},
      {"129 bytes of 1Ah after it", Padded(sound, 129, 0x1A), all, true, kDirectory},
      {"one stray byte after it", Padded(sound, 1, 'x'), all, true, kDirectory},
      {"count lowered: the last record is left after the directory", With(sound, 8, 2), std::string(kAlpha) + kBeta,
       true, kDirectory},
      {"offset lowered: the directory starts inside gamma's data", With(sound, 4, kDirectory - 32),
       std::string(kAlpha) + kBeta, true, kDirectory - 32},
      {"an entry past the directory", With(sound, kRecords + 32 + 24, 0x1000), std::string(kAlpha) + kGamma, true,
       kDirectory},
      {"an entry running into the directory", With(sound, kRecords + 64 + 28, 61), std::string(kAlpha) + kBeta, true,
       kDirectory},
      {"an entry inside the header", With(sound, kRecords + 24, 4), std::string(kBeta) + kGamma, true, kDirectory},
      {"a length that wraps past 4 GiB", With(sound, kRecords + 32 + 28, 0xFFFFFFF0u), std::string(kAlpha) + kGamma,
       true, kDirectory},
      {"a flag that is neither stored nor packed", WithByte(sound, kRecords + 23, 2), std::string(kBeta) + kGamma, true,
       kDirectory},
      {"packed, a header that announces more than the entry holds", WithByte(sound, kRecords + 32 + 23, 1),
       std::string(kAlpha) + kGamma, true, kDirectory},
      {"packed, shorter than its header", With(WithByte(sound, kRecords + 64 + 23, 1), kRecords + 64 + 28, 7),
       std::string(kAlpha) + kBeta, true, kDirectory},
  };
}

}  // namespace tobrak_test
