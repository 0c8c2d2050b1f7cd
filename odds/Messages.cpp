/*
 * Writes messages to standard error through Say and pairs each failure with the exit status its
 * caller returns.
 */
#include "odds/Messages.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "files/CodePage.h"
#include "odds/Console.h"
#include "odds/Options.h"

void Say(const std::string& message) {
  WriteText(stderr, std::string(kProgram) + ": " + VisibleText(message) + "\n");
}

int Failure(const std::string& message) {
  Say(message);
  return kFailed;
}

int UsageError(const std::string& message) {
  Say(message);
  std::fprintf(stderr, "%s\nTry '%s --help' for more information.\n", kUsageLine, kProgram);
  return kUsage;
}

// errno is read before Say runs, whose own write sets it to 0.
int OutputFailure() { return Failure(std::string("standard output: ") + std::strerror(errno)); }
