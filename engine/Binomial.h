// Chances of a count of successes in n independent tries, each a success with
// chance p: what a simulated count is tested against.
//
// The figures come from the binomial distribution itself, not from a normal
// approximation: in logarithms, by the saddle-point form of a single chance
// and the continued fraction of the incomplete beta function for the tails.
// They keep a relative precision of about 1e-12 or better for any n a
// simulation can reach (up to 10^9) and any p, tiny ones included (n = 10^9
// with p = 10^-12), down to tails near the smallest double.
#pragma once

#include <cstdint>

// The chance of exactly k successes. 0 when k > n.
double BinomialChance(std::uint64_t k, std::uint64_t n, double p);

// The chance of at least k successes, P(X >= k). 1 when k = 0, 0 when k > n.
double BinomialUpperTail(std::uint64_t k, std::uint64_t n, double p);

// The chance of at most k successes, P(X <= k). 1 when k >= n.
double BinomialLowerTail(std::uint64_t k, std::uint64_t n, double p);
