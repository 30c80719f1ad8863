// JSON string literals of code page 437 bytes: bytes below 80h as ASCII, the upper half by the standard table.
#pragma once
#include <string>

#include "platform/text.h"

void AppendJsonString(std::string& out, TextRef text);
