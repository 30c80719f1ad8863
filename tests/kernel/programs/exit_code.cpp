// EXITCODE <file> <program> [parameters]: runs the program and writes "exit <code>" to <file>.
#include "tests/kernel/programs/test_io.h"

int main() {
    char tail[128];
    CommandTail(tail);
    char file[64], program[64];
    uint8_t i = 0, n = 0;
    while (tail[i] && tail[i] != ' ' && n < 63) file[n++] = tail[i++];
    file[n] = 0;
    while (tail[i] == ' ') ++i;
    n = 0;
    while (tail[i] && tail[i] != ' ' && n < 63) program[n++] = tail[i++];
    program[n] = 0;
    int code = RunProgram(program, tail + i);
    char text[32];
    if (code < 0) PutText(text, "exec failed\r\n");
    else PutText(PutNumber(PutText(text, "exit "), uint32_t(code)), "\r\n");
    WriteTextFile(file, text);
    return 0;
}
