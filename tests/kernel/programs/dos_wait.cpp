// DOSWAIT K | L: waits in a DOS console call, so that a popup comes while DOS waits for the user. K reads one key
// through INT 21h AH=08h and writes "key <code>" (decimal) to DOSWAIT.TXT; L reads a line through INT 21h AH=0Ah
// and writes "line <text>". Both write DOSREADY.TXT when they start to wait.
#include "tests/kernel/programs/test_io.h"

namespace {

uint8_t ReadDosKey() {
    Registers r;
    ClearRegisters(r);
    r.ah = 0x08;
    Interrupt(0x21, r);
    return r.al;
}

// The line typed (without its CR), NUL-terminated in `out`.
void ReadDosLine(char (&out)[82]) {
    static uint8_t buffer[2 + 81] = {80};
    Registers r;
    ClearRegisters(r);
    r.ah = 0x0A;
    r.dx = uint16_t(uintptr_t(buffer));
    Interrupt(0x21, r);
    uint8_t length = buffer[1];
    for (uint8_t i = 0; i < length; ++i) out[i] = char(buffer[2 + i]);
    out[length] = 0;
}

}  // namespace

int main() {
    char tail[128];
    CommandTail(tail);
    char text[100];
    WriteTextFile("DOSREADY.TXT", "ready\r\n");
    if (tail[0] == 'L') {
        char line[82];
        ReadDosLine(line);
        PutText(PutText(PutText(text, "line "), line), "\r\n");
    } else {
        PutText(PutNumber(PutText(text, "key "), ReadDosKey()), "\r\n");
    }
    WriteTextFile("DOSWAIT.TXT", text);
    return 0;
}
