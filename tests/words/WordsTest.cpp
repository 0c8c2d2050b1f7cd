// The one way a chance is shown to a person, shared by the command's reports,
// its picture and the window's readout.
#include "words/Words.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(ChanceText, OneDecimalNeverZeroForAChanceAndNeverAHundredShortOfCertainty) {
  const double tiny = std::numeric_limits<double>::denorm_min();
  const struct {
    double chance;
    int decimals;
    const char* text;
  } cases[] = {
      {0, 1, "0.0%"},
      {tiny, 1, "<0.1%"},
      {0.000499, 1, "<0.1%"},
      {0.001, 1, "0.1%"},
      {0.123456, 1, "12.3%"},
      {0.9994, 1, "99.9%"},
      {0.9995, 1, ">99.9%"},  // 99.95 in binary is a hair above, so it rounds up
      {1 - 1e-16, 1, ">99.9%"},
      {1, 1, "100.0%"},
      // Beside a simulated figure, to its two decimals.
      {0, 2, "0.00%"},
      {0.00004, 2, "<0.01%"},
      {0.995, 2, "99.50%"},
      {0.99999, 2, ">99.99%"},
      {1, 2, "100.00%"},
  };
  for (const auto& c : cases) EXPECT_EQ(ChanceText(c.chance, c.decimals), c.text) << c.chance << " " << c.decimals;
}

TEST(ChanceText, EveryDigitInFixedNotation) {
  EXPECT_EQ(FullChanceText(0.125), "12.5%");
  EXPECT_EQ(FullChanceText(1.0 / 4096), "0.0244140625%");
  EXPECT_EQ(FullChanceText(1e-20).find('e'), std::string::npos) << FullChanceText(1e-20);
  EXPECT_EQ(FullChanceText(0), "0%");
}

TEST(OneInText, TwoSignificantDigitsInWords) {
  const struct {
    double probability;
    const char* text;
  } cases[] = {
      {1, "certain"},
      {0, "no chance"},
      {0.5, "about 1 in 2"},
      {1 / 1.26, "about 1 in 1.3"},
      {1 / 27.4, "about 1 in 27"},
      {1 / 354.0, "about 1 in 350"},
      {1 / 1234.0, "about 1 in 1,200"},
      {1 / 44049.0, "about 1 in 44,000"},
      {1 / 999999.0, "about 1 in 1 million"},  // rounded before it is named
      {1 / 4.4049e6, "about 1 in 4.4 million"},
      {1 / 4.4e7, "about 1 in 44 million"},
      {1 / 4.4e8, "about 1 in 440 million"},
      {1 / 9.2e18, "about 1 in 9.2 quintillion"},
      {1 / 2.0e35, "about 1 in 200 decillion"},
      {1e-36, "less than 1 in 1,000 decillion"},
      {std::numeric_limits<double>::denorm_min(), "less than 1 in 1,000 decillion"},
  };
  for (const auto& c : cases) EXPECT_EQ(OneInText(c.probability), c.text) << c.probability;
}

}  // namespace
