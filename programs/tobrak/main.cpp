// tobrak: lists resource archives and adds files to them, stored unchanged or packed.
#include "programs/tobrak/commands.h"

int main(int argc, char** argv) { return tobrak::RunTobrak(argc, argv); }
