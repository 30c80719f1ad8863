// FatalError: ends a tobrak command; the program prints "fatal error: <message>" and exits with code 1.
#ifndef TOBRAK_FATAL_ERROR_H
#define TOBRAK_FATAL_ERROR_H

#include <stdexcept>

namespace tobrak {

class FatalError : public std::runtime_error {
public:
  explicit FatalError(const char* message) : std::runtime_error(message) {}
};

}  // namespace tobrak

#endif
