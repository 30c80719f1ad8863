// Turning a file name into its full DOS path: drive, current directory, . and .. resolved, upper case.
#include "kernel/resident_params.h"
#include "runtime/files.h"

namespace {

// Appends the components of `part` to `out` (which holds "D:" and resolved components), resolving . and ..
void AppendComponents(char* out, unsigned& length, unsigned capacity, const char* part, unsigned partLength) {
    unsigned i = 0;
    while (i < partLength) {
        while (i < partLength && part[i] == '\\') ++i;
        unsigned start = i;
        while (i < partLength && part[i] != '\\') ++i;
        unsigned size = i - start;
        // Only backslashes were left, so a trailing one adds no empty component.
        if (size == 0) break;
        if (size == 1 && part[start] == '.') continue;
        // Cuts back to the last backslash, then drops it too: C:\A\B goes from length 6 to 5, then
        // 4, leaving C:\A. The drive's two characters stay, so .. at the root changes nothing.
        if (size == 2 && part[start] == '.' && part[start + 1] == '.') {
            while (length > 2 && out[length - 1] != '\\') --length;
            if (length > 2) --length;
            continue;
        }
        if (length < capacity) out[length++] = '\\';
        for (unsigned k = 0; k < size && length < capacity; ++k) out[length++] = Upper(part[start + k]);
    }
}

}  // namespace

void ExpandPath(TextOf<SwapFileNameLength>& name) {
    const char* chars = name.chars;
    unsigned count = name.length;
    uint8_t drive;
    if (count >= 2 && chars[1] == ':') {
        // Drives count from 1 for A, as the conversion back to a letter below expects.
        drive = uint8_t(Upper(chars[0]) - 'A' + 1);
        chars += 2;
        count -= 2;
    } else {
        drive = CurrentDrive();
    }
    char out[160];
    unsigned length = 0;
    out[length++] = char('A' + drive - 1);
    out[length++] = ':';
    // A drive without a leading backslash, as in D:X, starts from that drive's own current
    // directory.
    if (count == 0 || chars[0] != '\\') {
        char directory[65];
        GetCurrentDirectory(drive, directory);
        unsigned size = 0;
        while (directory[size]) ++size;
        AppendComponents(out, length, sizeof out, directory, size);
    }
    AppendComponents(out, length, sizeof out, chars, count);
    // Components are stored without a closing backslash, so it is put back here; a bare C: becomes
    // C:\.
    bool trailing = count > 0 && chars[count - 1] == '\\';
    if ((length == 2 || trailing) && length < sizeof out) out[length++] = '\\';
    // `chars` points into `name`, so the result is built in `out` and stored last.
    AssignText(name, out, length);
}
