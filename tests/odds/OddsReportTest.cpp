// The odds command's table when a simulation is compared with the exact
// chances: from how many tournaments on it says that a flag can be the runs
// falling into step rather than a fault.
#include "odds/OddsReport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/Simulation.h"
#include "tests/TestTeams.h"

namespace {

// A simulation of `played` tournaments whose every count is its exact
// expectation, but for `skewed` figures pushed ten standard errors up.
TOddsReport ReportOf(std::uint64_t played, int skewed) {
  for (int n = 1; n <= kTeamCount; ++n) Teams[n] = MakeTeam("T" + std::to_string(n), (n - 1) % 16 + 1, 20, 5);
  TOddsReport report;
  report.LineupName = "lineup.txt";
  report.Exact = ComputeExactOdds(ComputeRoundStrengths(Teams));
  TSimulationReport simulation;
  simulation.Counts.Played = played;
  simulation.Counts.Threads = 1;
  simulation.Seed = 7;
  for (int t = 0; t < kTeamCount; ++t)
    for (int round = 0; round < kRoundCount; ++round) {
      const double p = report.Exact[t][round];
      const double n = static_cast<double>(played);
      const double shift = t < skewed ? 10 * std::sqrt(n * p * (1 - p)) : 0;
      simulation.Counts.Won[t][round] = static_cast<std::uint64_t>(std::llround(n * p + shift));
    }
  report.Simulation = simulation;
  return report;
}

TEST(OddsReport, AtLargeNumbersAFlagIsSaidToBeAbleToBeTheRunsFallingIntoStep) {
  const struct {
    std::uint64_t played;
    int skewed;
    int flagged;  // as the report counts them
    bool said;
  } cases[] = {
      {kRunsInStepShowFrom, 2, 2 * kRoundCount, true},
      {kRunsInStepShowFrom - 1, 2, 2 * kRoundCount, false},  // a flag below is a sign of a fault
      {kMostSimulatedTournaments, 0, 0, false},              // nothing flagged, nothing to say
      {kMostSimulatedTournaments, 1, kRoundCount, true},
  };
  for (const auto& c : cases) {
    const std::string table = ReportText(ReportOf(c.played, c.skewed), TReportFormat::Table);
    const std::string what = std::to_string(c.played) + " tournaments, " + std::to_string(c.skewed) + " skewed";
    const std::string flaggedLine = c.flagged == 0 ? "No figure is flagged"
                                                   : std::to_string(c.flagged) + " figures are flagged (!)";
    EXPECT_NE(table.find("\n" + flaggedLine), std::string::npos) << what << "\n" << table.substr(table.size() - 600);
    EXPECT_EQ(table.find("fall into step") != std::string::npos, c.said) << what;
  }
}

}  // namespace
