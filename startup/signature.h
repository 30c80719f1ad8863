// The signature that marks a resident copy of this program in its PSP, for the copies started later to find it.
#pragma once
#include "kernel/resident_params.h"

inline TextOf<SignatureLength> ProgramSignature() {
    static const char signature[] = "QUORVA3.01";
    TextOf<SignatureLength> text;
    AssignText(text, signature, sizeof signature - 1);
    return text;
}
