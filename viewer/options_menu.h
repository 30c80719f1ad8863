// The Options menu: one table of its items, each a label, the action Enter runs and the check mark it may carry.
#pragma once
#include <stdint.h>
#include "platform/text.h"

struct OptionsItemRecord {
    const char* label;
    void (*action)();
    bool (*checked)();  // null: the item never carries the check mark
};
extern const OptionsItemRecord OptionsItems[];
extern const uint8_t OptionsItemCount;

// Item `item` of the Options pull-down, from 1.
const OptionsItemRecord& OptionsItem(uint8_t item);
