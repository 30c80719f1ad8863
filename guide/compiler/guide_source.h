// Compiles a guide source text (docs/guide-source.md) into the bytes of a .NG guide file.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct BuiltGuide {
    bool ok = false;
    std::string error;                       // "line N: message" when ok is false
    std::vector<uint8_t> bytes;              // the guide file
    std::map<std::string, int32_t> entries;  // record position of each labelled entry
    std::vector<int32_t> menus;              // record position of each menu, in source order
};

BuiltGuide BuildGuide(const std::string& source);
