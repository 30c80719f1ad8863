// The run time's end of a divide error on DOS: the message, then the program's exit with code 200.
#include "runtime/console.h"
#include "runtime/program.h"

// Called by the DOS platform's INT 00h handler on the program's own stack and data segment.
extern "C" [[noreturn]] void DivideErrorExit() {
    WriteLine("Division by zero");
    ExitProgram(200);
}
