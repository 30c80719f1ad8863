// EXITCODE FILE PROGRAM [PARAMETERS]: runs PROGRAM (a file name with extension) and writes its exit code as a
// decimal number and a line end to FILE, or "exec failed" when DOS cannot start it.
#include "platform/machine.h"
#include "tests/dosbox/programs/guest_io.h"

namespace {
struct ExecBlock {
    uint16_t Environment;
    FarPointer Tail;
    FarPointer Fcb1;
    FarPointer Fcb2;
};
static_assert(sizeof(ExecBlock) == 14, "EXEC parameter block layout");

uint8_t Tail[128];
uint8_t EmptyFcb[37];
ExecBlock Block;
char Result[8];
}  // namespace

int main() {
    char file[ParameterCapacity], program[ParameterCapacity];
    if (!Parameter(0, file) || !Parameter(1, program)) EndProgram(2);
    TailFrom(2, Tail);
    FarPointer tail = BeginTransfer(Tail, sizeof Tail);
    Block.Tail = tail;
    Block.Fcb1 = Block.Fcb2 = BeginTransfer(EmptyFcb, sizeof EmptyFcb);
    Block.Environment = 0;
    Registers r;
    ClearRegisters(r);
    r.ax = 0x4B00;
    FarPointer name = BeginTransfer(program, sizeof program);
    FarPointer block = BeginTransfer(&Block, sizeof Block);
    r.ds = name.Segment;
    r.dx = name.Offset;
    r.es = block.Segment;
    r.bx = block.Offset;
    Interrupt(0x21, r);
    if (r.flags & CarryFlag) {
        const char failed[] = "exec failed\r\n";
        EndProgram(WriteGuestFile(file, failed, sizeof failed - 1) ? 0 : 1);
    }
    ClearRegisters(r);
    r.ah = 0x4D;
    Interrupt(0x21, r);
    uint8_t code = r.al;
    uint8_t n = 0;
    if (code >= 100) Result[n++] = char('0' + code / 100);
    if (code >= 10) Result[n++] = char('0' + code / 10 % 10);
    Result[n++] = char('0' + code % 10);
    Result[n++] = '\r';
    Result[n++] = '\n';
    EndProgram(WriteGuestFile(file, Result, n) ? 0 : 1);
}
