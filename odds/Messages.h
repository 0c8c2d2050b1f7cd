// The command's messages on standard error: one line each, "tallyforge-odds: "
// first, every character visible; and its exit statuses.
#pragma once

#include <string>

inline constexpr int kDone = 0, kFailed = 1, kUsage = 2;

// One line on standard error.
void Say(const std::string& message);

// Says the message and returns kFailed.
int Failure(const std::string& message);

// Says the message with the usage line and returns kUsage.
int UsageError(const std::string& message);

// The failure to write standard output, with errno's reason; kFailed.
int OutputFailure();
