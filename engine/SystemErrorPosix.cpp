// The system's error codes and their texts on POSIX systems.
#include "engine/Errors.h"

#include <cerrno>
#include <cstring>

int LastSystemError() { return errno; }

std::string SystemErrorText(int code) { return std::strerror(code); }
