// Runs steps with the x87 unit rounding every step to a double's 53-bit
// significand, as Windows sets it on the threads it starts itself.
#pragma once

#if defined(__x86_64__) || defined(__i386__)
#define TALLYFORGE_TEST_X87 1

inline unsigned short X87ControlWord() {
  unsigned short word;
  __asm__ volatile("fnstcw %0" : "=m"(word) : : "memory");
  return word;
}

inline void SetX87ControlWord(unsigned short word) { __asm__ volatile("fldcw %0" : : "m"(word) : "memory"); }

// Runs `steps` with the unit set to round to doubles (precision control, bits
// 8-9, at 10), then gives the test's own setting back. True when the steps
// left the unit set as they found it.
template <typename Steps>
bool RunWithX87RoundingToDoubles(Steps steps) {
  const unsigned short saved = X87ControlWord();
  const auto doubles = static_cast<unsigned short>((saved & ~0x300) | 0x200);
  SetX87ControlWord(doubles);
  steps();
  const unsigned short after = X87ControlWord();
  SetX87ControlWord(saved);
  return after == doubles;
}
#endif
