// The simulated PC of the host build: configuration and inspection for tests and host programs.
#pragma once
#include <stdint.h>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>
#include "platform/machine.h"

namespace SimulatedPc {

enum class Adapter {
    None,       // no adapter answers any probe
    Mda,        // monochrome, CRTC at 3B4h, 3BAh bit 7 steady
    Hercules,   // as MDA, but 3BAh bit 7 (vertical sync) toggles
    Cga,        // CRTC at 3D4h, retrace bits in 3DAh, no EGA/VGA BIOS
    EgaColour,  // EGA BIOS (INT 10h AH=12h BL=10h, AX=1130h), no display combination code
    EgaMono,
    McgaColour,  // display combination code 0Ch, no EGA information call
    McgaMono,    // display combination code 0Bh
    VgaColour,   // display combination code 08h, EGA information call
    VgaMono,     // display combination code 07h
};

struct Config {
    Adapter adapter = Adapter::VgaColour;
    int mode = -1;                    // BIOS video mode; -1: 7 on monochrome adapters, else 3
    uint8_t rows = 25;                // 25, or 43 (EGA, VGA) or 50 (VGA) in an 80-column text mode
    uint8_t page = 0;                 // active display page
    int displayCode = -1;             // active display code returned by INT 10h AX=1A00h; -1: the adapter's own
    bool multitasker = false;         // a DESQview-compatible multitasker answers INT 21h AX=2B01h and INT 10h AH=FEh
    uint16_t shadowSegment = 0xA000;  // its shadow buffer, returned by INT 10h AH=FEh
    uint16_t cursorShape = 0;         // 0: the mode's default shape
    uint8_t cursorColumn = 0;         // cursor of the active page, 0-based
    uint8_t cursorRow = 0;
    std::string driveC;  // host folder that is drive C: ("" : no drive C:, every path fails)
    std::string driveD;  // host folder that is drive D: ("" : none); reached by D:\ paths only
    // How a host file name reads on DOS (e.g. UTF-8 turned into code page 437); empty: byte for byte.
    std::function<std::string(const std::string& hostName)> dosNameOf;
    std::string currentDirectory;  // current directory of C:, e.g. "GUIDES" (no drive, no leading backslash)
    std::string programPath = "C:\\QUORVA.EXE";  // the program's path in its environment block
    std::string commandTail;                     // command line after the program name, e.g. " /U"
    uint32_t diskFreeBytes = 32u << 20;          // free space reported for drive C:
};

// Clears the whole machine and sets it up as configured: vector table, BIOS data area, video memory (spaces in
// attribute 07h), DOS with PSP, environment and memory control blocks, key queue, ports, tick count 0.
void Reset(const Config& config);
const Config& CurrentConfig();

// Ends a run: the program called INT 21h AH=4Ch (or AH=31h, staying resident). Thrown out of Interrupt.
struct ProgramEnded : std::runtime_error {
    ProgramEnded(uint8_t code, bool resident, uint16_t paragraphs);
    uint8_t code;
    bool resident;
    uint16_t paragraphs;  // DX of the keep call
};
// Thrown by INT 16h when the program waits for a key and the scripted queue is empty, so a key loop ends.
struct KeyScriptEnded : std::runtime_error {
    KeyScriptEnded();
};

// Memory layout of the simulated DOS.
enum : uint16_t {
    BiosStubSegment = 0xF000,  // vector n points to F000h:(1000h + n * 4) after Reset
    DosDataSegment = 0x0080,   // InDOS byte, list of lists
    FirstMcbSegment = 0x0100,
    EnvironmentSegment = 0x0111,
    PspSegment = 0x0131,
    ProgramCodeSegment = 0x0141,  // CodeSegment(): the program's code, the kernel block at its start (4 KB)
    TransferSegment = 0x0241,     // DataSegment(), DS and ES of ClearRegisters; BeginTransfer copies buffers here
    FreeMcbSegment = 0x1241,
    ColourTextSegment = 0xB800,
    MonoTextSegment = 0xB000,
};

// Carves a block of `paragraphs` out of the start of the last (free) memory block and returns its segment (the
// control block is one paragraph below). `owner` 0xFFFF makes the block its own owner, as a program's PSP block is.
// Taking the whole free block makes the new block the last of the chain. Throws when it does not fit.
uint16_t AddMemoryBlock(uint16_t paragraphs, uint16_t owner);

// Raw access to the 1 MiB image (the seam's far memory functions reach the same bytes).
uint8_t* Memory();
uint8_t PeekByte(uint16_t segment, uint16_t offset);
uint16_t PeekWord(uint16_t segment, uint16_t offset);
void PokeByte(uint16_t segment, uint16_t offset, uint8_t value);
void PokeWord(uint16_t segment, uint16_t offset, uint16_t value);
// An ASCIIZ string out of the image, at most `limit` characters.
std::string ReadAsciiz(uint16_t segment, uint16_t offset, size_t limit = 128);

// The screen as the user sees it: the active page (or the multitasker's shadow buffer), rows from 1.
uint8_t ScreenRows();
uint8_t ScreenColumns();
std::string ScreenRow(uint8_t row);                    // the characters of one row
uint8_t ScreenAttribute(uint8_t column, uint8_t row);  // 1-based
std::vector<std::string> ScreenText();                 // every row
// Cursor of the active page, 0-based, and the cursor shape (CH start line, CL end line) from the BIOS data area.
uint8_t CursorColumn();
uint8_t CursorRow();
uint16_t CursorShape();
uint8_t CurrentMode();

// Keyboard. Codes are BIOS key words: scan code in the high byte, character in the low byte (0 for extended keys).
enum : uint16_t {
    KeyEnter = 0x1C0D,
    KeyEsc = 0x011B,
    KeyTab = 0x0F09,
    KeyShiftTab = 0x0F00,
    KeyBackspace = 0x0E08,
    KeySpace = 0x3920,
    KeyUp = 0x4800,
    KeyDown = 0x5000,
    KeyLeft = 0x4B00,
    KeyRight = 0x4D00,
    KeyHome = 0x4700,
    KeyEnd = 0x4F00,
    KeyPgUp = 0x4900,
    KeyPgDn = 0x5100,
    KeyIns = 0x5200,
    KeyDel = 0x5300,
    KeyF1 = 0x3B00,
    KeyF2 = 0x3C00,
    KeyF3 = 0x3D00,
    KeyF4 = 0x3E00,
    KeyF5 = 0x3F00,
    KeyF6 = 0x4000,
    KeyF7 = 0x4100,
    KeyF8 = 0x4200,
    KeyF9 = 0x4300,
    KeyF10 = 0x4400,
    KeyCtrlPgUp = 0x8400,
    KeyCtrlPgDn = 0x7600,
    KeyCtrlHome = 0x7700,
    KeyCtrlEnd = 0x7500,
    KeyCtrlLeft = 0x7300,
    KeyCtrlRight = 0x7400,
};
uint16_t KeyFor(char c);       // the key word of a printable character or control character as a US keyboard gives it
uint16_t AltKey(char letter);  // Alt + letter or digit
// Queues a key; when `flags` is not negative, the keyboard flag byte at 40h:17h takes that value as the key is read.
void QueueKey(uint16_t code, int flags = -1);
void QueueText(const std::string& text);  // one key per character
size_t QueuedKeys();
// A live source of keys (a terminal) asked when the queue is empty: with `wait` it may block until a key comes;
// without, it answers at once. It returns false when it has no key (waiting: the program ends with KeyScriptEnded).
// While a source is set, polling an empty queue never ends the run. An empty source removes it; Reset too.
using KeySource = std::function<bool(bool wait, uint16_t& code)>;
void SetKeySource(KeySource source);
void SetKeyboardFlags(uint8_t flags);  // 40h:17h now

// Time: the BIOS tick count at 40h:6Ch. It advances by one for every AccessesPerTick seam accesses (interrupt calls,
// port accesses and far reads), so waiting loops that poll the tick, a port or the keyboard always end.
enum : uint32_t { AccessesPerTick = 1000 };
uint32_t Ticks();
void AdvanceTicks(uint32_t ticks);

// Speaker: every change of the tone heard, in order.
struct SpeakerEvent {
    uint16_t hertz;  // 0 when the speaker went silent
    uint32_t tick;   // tick count at the change
};
const std::vector<SpeakerEvent>& SpeakerLog();
void ClearSpeakerLog();

// A test's own answer to interrupt calls: the hook sees every call first and returns true when it answered it
// (then the simulated BIOS and DOS do not); an empty hook removes it. Reset removes it too.
using InterruptHook = std::function<bool(uint8_t number, Registers& r)>;
void SetInterruptHook(InterruptHook hook);

// A test's answer to FarCall (a driver's entry point): true when it answered; without one, or when it declines, the
// call returns with the registers unchanged. An empty hook removes it; Reset too.
using FarCallHook = std::function<bool(FarPointer routine, Registers& r)>;
void SetFarCallHook(FarCallHook hook);

// The simulated program's data segment above the transfer area: SP of CurrentStack(), and the end of its heap as
// far memory (PlatformHeapEnd), which is where the swapped image ends.
enum : uint16_t { ProgramStackOffset = 0xF800, ProgramHeapEndOffset = 0xFFF0 };

bool InterruptsEnabled();
// Seam accesses to the colour text memory (B800h-BFFFh) that a CGA would show as snow: those made with interrupts
// enabled or not right after a read of 3DAh that showed a retrace (one access per such read).
uint32_t SnowyAccesses();
// Bytes the program wrote to DOS handles 1 and 2.
const std::string& StandardOutput();
// Whether INT 10h AH=12h BL=20h (alternate print-screen routine) was called since Reset.
bool AlternatePrintScreenSelected();
// DOS Ctrl-Break checking state (INT 21h AH=33h).
bool BreakChecking();
// Host path of a DOS path on C:, "" when it does not map; DOS attributes kept for a host file.
std::string HostPath(const std::string& dosPath);
uint8_t FileAttributes(const std::string& dosPath);
// A file held in memory, for an input that a test gives many times over (a fuzz target's): opening `dosPath` (that
// path as the program gives it, case ignored, e.g. "C:\\GUIDE.NG") reaches these bytes instead of any host file, and
// reads, writes and seeks on its handles act on them, with no host file call. No other service (create, delete,
// attributes, find) sees it. A new call replaces the bytes; an empty path removes the file, and so does Reset.
void SetMemoryFile(const std::string& dosPath, const uint8_t* bytes, size_t size);

}  // namespace SimulatedPc
