// The guide compiler's model of a guide source, and its three steps: parse, link, write.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace guide_compiler {

constexpr size_t HeaderSize = 378;
constexpr size_t RecordHeaderSize = 26;
constexpr size_t TitleRoom = 39;   // offset 8 up to the first credit at 48, NUL included
constexpr size_t CreditRoom = 65;  // 66 bytes per credit line, NUL included
constexpr unsigned CreditCount = 5;

// Source line being parsed, for messages about targets.
extern unsigned currentLine;

struct Target {
    std::string label;  // empty: position is given directly
    int32_t position = -1;
    unsigned sourceLine = currentLine;
};

struct Reference {
    std::string text;  // bytes as stored
    Target target;
};

struct Parent {
    int32_t position = -1;
    int32_t line = -1;  // counted from 0
    uint16_t menu = 0;  // counted from 0
    uint16_t item = 0;
};

struct Entry {
    std::string label;
    bool isLong = false;
    std::vector<Reference> lines;  // long entries use only the texts
    std::vector<Reference> seeAlso;
    std::optional<Target> previous, next, parentTarget;
    int32_t parentLineGiven = -1;
    std::optional<std::pair<uint16_t, uint16_t>> menuItemGiven;
    // Filled by linking.
    int32_t position = 0;
    std::optional<Parent> parent;
    int32_t previousPosition = -1, nextPosition = -1;
};

struct Menu {
    std::string title;
    std::vector<Reference> items;
    int32_t position = 0;
};

struct Guide {
    std::string title;
    std::vector<std::string> credits;
    std::optional<unsigned> menuCountGiven;
    bool packSpaces = false;
    std::vector<Menu> menus;
    std::vector<Entry> entries;
    std::map<std::string, size_t> labels;
};

struct Failure {
    std::string message;
};

// Fills `guide` from the source text; sets `error` ("line N: message") on the first fault.
void Parse(const std::string& source, Guide& guide, std::string& error);
// Record positions of menus and entries, in source order.
void Layout(Guide& g);
// Parent, previous and next fields of every entry.
void LinkParents(Guide& g);
void LinkChains(Guide& g);
// The record position of a target, by label or as given.
int32_t Resolve(const Guide& g, const Target& t);
// The guide file's bytes.
void Write(const Guide& g, std::vector<uint8_t>& out);

}  // namespace guide_compiler
