// The precision of the x87 unit for the steps the engine does in the extended
// format (the strength number, the entry fields' numbers).
#pragma once

// Windows starts the threads it creates itself (all but those of std::thread)
// with the x87 unit rounding every step to a double's 53-bit significand, which
// would turn the extended steps into double ones. While a TExtendedPrecision
// lives, the unit rounds to the extended format's 64 bits; the caller's setting
// comes back after it. On Linux, and on MinGW's own threads, the unit already
// does so.
class TExtendedPrecision {
 public:
#if defined(__x86_64__) || defined(__i386__)
  TExtendedPrecision() {
    __asm__ volatile("fnstcw %0" : "=m"(CallersControlWord));
    const unsigned short extended = CallersControlWord | kPrecisionControl;
    __asm__ volatile("fldcw %0" : : "m"(extended) : "memory");
  }
  ~TExtendedPrecision() { __asm__ volatile("fldcw %0" : : "m"(CallersControlWord) : "memory"); }
#else
  // No x87 unit: the extended format's precision is the compiler's.
  TExtendedPrecision() {}
#endif
  TExtendedPrecision(const TExtendedPrecision&) = delete;
  TExtendedPrecision& operator=(const TExtendedPrecision&) = delete;

 private:
#if defined(__x86_64__) || defined(__i386__)
  // Bits 8-9 of the control word; both set: 64-bit significands.
  static constexpr unsigned short kPrecisionControl = 0x300;
  unsigned short CallersControlWord = 0;
#endif
};

// For the function that does the extended steps, called inside a
// TExtendedPrecision scope: never inlined or split, so that no step of it is
// moved out of the scope.
#if defined(__clang__)
#define TALLYFORGE_EXTENDED_STEPS __attribute__((noinline))
#else
#define TALLYFORGE_EXTENDED_STEPS __attribute__((noipa))
#endif
