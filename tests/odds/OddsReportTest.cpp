// The odds command's tables: when a simulation is compared with the exact
// chances, from how many tournaments on it says that a flag can be the runs
// falling into step rather than a fault; why a pool was simulated.
#include "odds/OddsReport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/Simulation.h"
#include "odds/PoolReport.h"
#include "tests/TestTeams.h"

namespace {

// A simulation of `played` tournaments whose every count is its exact
// expectation, but for `skewed` figures pushed ten standard errors up.
TOddsReport ReportOf(std::uint64_t played, int skewed) {
  for (int n = 1; n <= kTeamCount; ++n) Teams[n] = MakeTeam("T" + std::to_string(n), (n - 1) % 16 + 1, 20, 5);
  TOddsReport report;
  report.LineupName = "lineup.txt";
  report.Lineup = LineupOf(Teams);
  report.Exact = ComputeExactOdds(GameRuleChances(ComputeRoundStrengths(LineupOf(Teams))));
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

// A pool simulated because going through every outcome would take long says
// how long, how to wait for it, and the seed that plays it again.
TEST(PoolReport, APoolSimulatedForTakingLongSaysHowLongAndHowToWait) {
  TPoolReport report;
  report.LineupName = "lineup.txt";
  report.EntryNames = {"ann", "bob"};
  report.Odds.Method = TPoolMethod::Simulated;
  report.Odds.SimulationReason = TPoolSimulationReason::TooLong;
  report.Odds.ExactSecondsEstimate = 150;
  report.Odds.UndecidedGames = 24;
  report.Odds.Tournaments = 1000;
  report.Odds.Seed = 42;
  report.Odds.Standings.resize(2);
  report.Odds.Standings[0].WinChance = report.Odds.Standings[1].WinChance = 0.5;
  const std::string table = PoolReportText(report, TReportFormat::Table);
  EXPECT_NE(table.find("exact would take about 3 minutes; --exact to wait for it"), std::string::npos) << table;
  EXPECT_NE(table.find("--seed 42 plays the same tournaments again."), std::string::npos) << table;
}
