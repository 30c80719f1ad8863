// The guide header: acceptance test, title and credits, opening at the first record, the menu directory scan.
#include "guide/guide_file.h"

#include "guide/kept_text.h"

namespace {

enum : uint8_t { TitleOffset = 8, CreditOffset = 48, CreditSpacing = 66, MaxPath = 79 };
enum : uint16_t { MenuRecordType = 2, RecordHeaderSize = 26 };

// A header text: up to its NUL, or to the end of the header; the first `keep` characters are kept.
uint8_t HeaderText(uint16_t offset, char* chars, uint8_t keep) {
    uint8_t kept = 0;
    for (uint16_t i = offset; i < GuideWindowSize && GuideFile.buffer[i] != 0 && kept < keep; ++i)
        chars[kept++] = char(GuideFile.buffer[i]);
    return kept;
}

// `path` as an ASCIIZ name of at most `limit` characters.
void PathToAsciiz(TextRef path, char* out, uint8_t limit) {
    uint8_t n = path.Length() < limit ? path.Length() : limit;
    for (uint8_t i = 0; i < n; ++i) out[i] = path[i];
    out[n] = 0;
}

// Reads the raw header of `name` into the buffer; true when it is a guide's.
bool ReadHeader(const char* name) {
    GuideFileRecord& g = GuideFile;
    g.mustRefill = true;
    if (name[0] == 0) return false;
    DosFile file;
    OpenFile(file, name, ReadAccess);
    if (IoResult() != 0) return false;
    uint16_t read = ReadFile(file, g.buffer, GuideWindowSize);
    bool readFailed = IoResult() != 0;
    CloseFile(file);
    bool closeFailed = IoResult() != 0;
    return !readFailed && !closeFailed && read == GuideWindowSize && g.buffer[0] == 'N' && g.buffer[1] == 'G';
}

void ReleaseCredits() {
    for (uint8_t i = 0; i < GuideCreditCount; ++i) ReleaseText(GuideFile.credits[i]);
}

// Menu records lie back to back from the first record on; the directory ends at the first record of another type.
void ScanMenus() {
    GuideFileRecord& g = GuideFile;
    uint8_t found = 0;
    int32_t at = GuideWindowSize;
    while (found < g.menuCount && found < GuideMenuLimit) {
        SeekTo(at);
        if (ReadWord() != MenuRecordType) break;
        g.menuPositions[found++] = at;
        at = PositionPlus(at, uint32_t(ReadWord()) + RecordHeaderSize);
    }
    g.menuCount = found;
}

}  // namespace

void InitGuideReader() {
    GuideFileRecord& g = GuideFile;
    for (unsigned b = 0; b < 256; ++b) g.decodeTable[b] = uint8_t(b ^ 0x1A);
    g.textEnd = 0x1A;
    for (uint8_t i = 0; i < GuideCreditCount; ++i) g.credits[i] = NoKeptText;
    g.file.Handle = NoHandle;
    g.title.length = 0;
    g.menuCount = 0;
    g.fileSize = 0;
    g.windowStart = 0;
    g.windowEnd = -1;
    g.mustRefill = true;
}

void ReadGuideTitle(TextRef path, GuideText& title, uint8_t& menuCount) {
    char name[256];
    PathToAsciiz(path, name, 255);
    title.length = 0;
    menuCount = 0;
    if (!ReadHeader(name)) return;
    menuCount = GuideFile.buffer[6];
    title.length = HeaderText(TitleOffset, title.chars, GuideTextLimit);
}

bool OpenGuide(TextRef path) {
    GuideFileRecord& g = GuideFile;
    char name[MaxPath + 1];
    PathToAsciiz(path, name, MaxPath);
    g.title.length = 0;
    if (!ReadHeader(name)) return false;
    g.title.length = HeaderText(TitleOffset, g.title.chars, GuideTextLimit);
    if (g.title.length == 0) return false;
    DosFile file;
    OpenFile(file, name, ReadAccess);
    if (IoResult() != 0) {
        g.title.length = 0;
        return false;
    }
    int32_t size = FileSize(file);
    if (IoResult() != 0 || size < int32_t(GuideWindowSize)) {
        CloseFile(file);
        IoResult();
        g.title.length = 0;
        return false;
    }
    g.file = file;
    g.fileSize = size;
    g.menuCount = g.buffer[6];
    ReleaseCredits();
    for (uint8_t i = 0; i < GuideCreditCount; ++i) {
        char chars[GuideTextLimit];
        uint8_t n = HeaderText(uint16_t(CreditOffset + CreditSpacing * i), chars, GuideTextLimit);
        g.credits[i] = KeepText(chars, n);
    }
    g.windowStart = 0;
    g.windowEnd = -1;
    SeekTo(GuideWindowSize);
    ScanMenus();
    return true;
}

void CloseGuide() {
    GuideFileRecord& g = GuideFile;
    if (g.file.Handle != NoHandle) {
        CloseFile(g.file);
        IoResult();
    }
    g.file.Handle = NoHandle;
    g.fileSize = 0;
    g.mustRefill = true;
    ReleaseCredits();
}

int32_t GuideHeaderSize() { return GuideWindowSize; }

TextRef GuideCredit(uint8_t i) {
    return KeptText(i >= 1 && i <= GuideCreditCount ? GuideFile.credits[i - 1] : NoKeptText);
}

int32_t GuideMenuPosition(uint8_t i) {
    return i >= 1 && i <= GuideFile.menuCount ? GuideFile.menuPositions[i - 1] : -1;
}
