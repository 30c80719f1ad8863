// Internal state of the simulated PC shared by its parts (memory, BIOS, DOS, ports); not for tests.
#pragma once
#include <stdint.h>
#include <deque>
#include <map>
#include <string>
#include <vector>
#include "platform/host/simulated_pc.h"
#include "platform/machine.h"

namespace SimulatedPc {

struct ScriptedKey {
    uint16_t code;
    int flags;
};

// A handle's descriptor: a host file descriptor, or one of these.
enum : int { FreeHandle = -1, DeviceHandle = -2, MemoryFileHandle = -3 };

struct OpenHostFile {
    int descriptor;  // FreeHandle while the handle is free
    uint8_t access;
    std::string hostPath;
    uint32_t position;  // of a handle on the memory file
};

// The file SetMemoryFile holds: its DOS path in upper case ("" none) and its bytes.
struct MemoryFile {
    std::string dosPath;
    std::vector<uint8_t> bytes;
};

struct Search {
    std::vector<std::string> names;  // DOS names still to be returned, with their host paths
    std::vector<std::string> hostPaths;
    size_t next;
};

struct Transfer {
    const void* buffer;
    uint16_t offset;
    uint16_t bytes;
};

struct PcState {
    Config config;
    std::vector<uint8_t> memory;
    uint32_t accesses;
    bool interruptsEnabled;
    // keyboard
    std::deque<ScriptedKey> keys;
    KeySource keySource;
    uint32_t emptyPolls;
    // ports
    uint8_t crtcIndex[2];
    uint8_t crtc[2][32];
    uint32_t statusReads;
    bool retraceShown;  // the last read of 3DAh showed a retrace and no video memory access followed yet
    uint32_t snowyAccesses;
    uint8_t pitControl;
    uint16_t pitDivisor;
    bool pitLowNext;
    uint8_t port61;
    uint16_t toneHeard;
    std::vector<SpeakerEvent> speaker;
    // video
    bool alternatePrintScreen;
    // DOS
    bool breakChecking;
    uint16_t currentPsp;
    FarPointer dta;
    std::string currentDirectory;  // upper case, no leading backslash
    std::vector<OpenHostFile> handles;
    MemoryFile memoryFile;
    std::map<std::string, uint8_t> attributes;  // by host path
    std::vector<Search> searches;
    std::string standardOutput;
    // transfer area
    std::vector<Transfer> transfers;
    InterruptHook hook;
    FarCallHook farCallHook;
};

extern PcState Pc;

inline uint32_t Linear(uint16_t segment, uint16_t offset) { return ((uint32_t(segment) << 4) + offset) & 0xFFFFF; }
// Block moves between host memory and the image: the same bytes as a byte-by-byte move, with the offset wrapping
// inside its segment and the address inside 1 MiB, in as few contiguous pieces as that allows.
void CopyIntoImage(uint16_t segment, uint16_t offset, const void* source, uint16_t bytes);
void CopyOutOfImage(void* destination, uint16_t segment, uint16_t offset, uint16_t bytes);
void CountAccess();
// Notes an access to the colour text memory for the snow count.
void NoteVideoAccess(uint16_t segment, uint16_t offset, uint16_t bytes);

// Setting up and answering, one part of the machine each.
void ResetVideo();
void ResetKeyboard();
void ResetDos();
void ResetPorts();
void VideoInterrupt(Registers& r);
void KeyboardInterrupt(Registers& r);
void DosInterrupt(Registers& r);
bool DosHandleService(Registers& r);     // false when AH is not a file handle service
bool DosDirectoryService(Registers& r);  // false when AH is not a directory service
uint8_t ReadPort(uint16_t port);
void WritePort(uint16_t port, uint8_t value);

// Helpers of the video part used by others.
bool MonochromeAdapter();
bool HasEgaBios();
uint16_t PageLength();
uint16_t VisibleSegment();

void SetCarry(Registers& r, bool on);
void FailDos(Registers& r, uint16_t error);

}  // namespace SimulatedPc
