// Whole-transfer file reads and writes: a transfer that moves fewer bytes than asked is a failure.
#ifndef TOBRAK_FILE_IO_H
#define TOBRAK_FILE_IO_H

#include <cstddef>
#include <cstdint>

namespace tobrak {

// Reads up to size bytes at offset, stopping early only at the end of the file; -1 on a read error.
long long ReadUpTo(int fd, uint64_t offset, void* buffer, size_t size);

// Exactly size bytes at offset, or false.
bool ReadExactly(int fd, uint64_t offset, void* buffer, size_t size);
bool WriteExactly(int fd, uint64_t offset, const void* buffer, size_t size);

// True when fd is an ordinary file, not a directory, device, pipe or socket.
bool IsRegularFile(int fd);

}  // namespace tobrak

#endif
