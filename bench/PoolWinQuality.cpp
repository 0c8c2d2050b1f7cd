// How often the bracket chosen to win a pool really wins it: for each seed,
// the search's entries and the expected-points bracket are measured side by
// side on many outcomes that no search saw (a seed and stream of their own),
// so the figure carries neither the search's luck nor its check's noise.
//
//   pool_win_quality [LINEUP] [--pool-size N] [--entries K] [--field favourites|model]
//                    [--seeds S] [--outcomes M]
//
// Defaults: docs/sample-brackets.txt, a pool of 100, one entry, favourites,
// seeds 1 to 5, 400,000 outcomes. One line per seed, then the seeds' mean.
// The errors shown are those of independent outcomes; the outcomes hold each
// champion in its share, so the true errors are smaller.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Odds.h"
#include "engine/Parallel.h"
#include "engine/Picks.h"
#include "engine/PoolWin.h"
#include "files/Lineup.h"

namespace {

constexpr std::uint32_t kMeasureSeed = 0x5eed0fu;  // no search uses it
constexpr std::uint64_t kOutcomesPerPart = 2000;

struct TMeasured {
  double Mean = 0, Error = 0;
};

// Our share of first on each outcome for each set of entries, averaged with
// the outcomes' weights; the standard errors from the outcomes' spread.
std::vector<TMeasured> Measure(const std::vector<std::vector<TResults>>& sets, const TTeamRoundTable& strengths,
                               const TTeamRoundTable& exact, const TPoolWinRequest& request, std::uint64_t outcomes) {
  TFieldPicks picks;
  FillFieldPicks(picks, GameRuleChances(strengths), request.Field, kNoResults);
  const TScoreUnits units = ScoreUnitsOf(kDoublingScoring);
  const std::uint64_t parts = (outcomes + kOutcomesPerPart - 1) / kOutcomesPerPart;
  std::vector<double> sums(parts * sets.size()), squares(parts * sets.size());
  TPartsControl control;
  RunParts(parts, control, [&](unsigned, std::uint64_t part) -> std::uint64_t {
    for (std::uint64_t i = part * kOutcomesPerPart; i < std::min(outcomes, (part + 1) * kOutcomesPerPart); ++i) {
      const TWeightedOutcome drawn = DrawOutcome(GameRuleChances(strengths), exact, kNoResults, kMeasureSeed, 0, i);
      const std::vector<double> points = OtherEntrantPoints(picks, units, drawn.Winners);
      std::vector<double> below(points.size() + 1, 0.0);
      for (std::size_t s = 1; s < below.size(); ++s) below[s] = below[s - 1] + points[s - 1];
      for (std::size_t k = 0; k < sets.size(); ++k) {
        const std::vector<TResults>& entries = sets[k];
        std::vector<int> ours;
        for (const TResults& entry : entries) ours.push_back(EntryPoints(entry, units, drawn.Winners));
        const int best = *std::max_element(ours.begin(), ours.end());
        const int tied = static_cast<int>(std::count(ours.begin(), ours.end(), best));
        const int others = request.PoolSize - static_cast<int>(entries.size());
        const double share =
            drawn.Weight * ShareOfFirst(below[static_cast<std::size_t>(best)],
                                        points[static_cast<std::size_t>(best)], others, tied);
        sums[part * sets.size() + k] += share;
        squares[part * sets.size() + k] += share * share;
      }
    }
    return 1;
  });
  std::vector<TMeasured> measured(sets.size());
  const double n = static_cast<double>(outcomes);
  for (std::size_t k = 0; k < sets.size(); ++k) {
    double sum = 0, square = 0;
    for (std::uint64_t part = 0; part < parts; ++part) {
      sum += sums[part * sets.size() + k];
      square += squares[part * sets.size() + k];
    }
    measured[k].Mean = sum / n;
    measured[k].Error = std::sqrt(std::max(0.0, square / n - measured[k].Mean * measured[k].Mean) / (n - 1));
  }
  return measured;
}

int Usage() {
  std::fputs("usage: pool_win_quality [LINEUP] [--pool-size N] [--entries K] [--field favourites|model] "
             "[--seeds S] [--outcomes M]\n",
             stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string lineup = "docs/sample-brackets.txt";
  TPoolWinRequest request;
  int seeds = 5;
  std::uint64_t outcomes = 400000;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    const bool valued = i + 1 < argc;
    if (option == "--pool-size" && valued) {
      request.PoolSize = std::atoi(argv[++i]);
    } else if (option == "--entries" && valued) {
      request.Entries = std::atoi(argv[++i]);
    } else if (option == "--field" && valued) {
      const std::string field = argv[++i];
      if (field != "favourites" && field != "model") return Usage();
      request.Field.Kind = field == "model" ? TFieldKind::Model : TFieldKind::Favourites;
    } else if (option == "--seeds" && valued) {
      seeds = std::atoi(argv[++i]);
    } else if (option == "--outcomes" && valued) {
      outcomes = std::strtoull(argv[++i], nullptr, 10);
    } else if (!option.empty() && option[0] != '-') {
      lineup = option;
    } else {
      return Usage();
    }
  }
  if (seeds < 1 || outcomes < 2) return Usage();
  try {
    ReadLineupFile(lineup);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pool_win_quality: %s: %s\n", lineup.c_str(), e.what());
    return 1;
  }
  const TTeamRoundTable strengths = ComputeRoundStrengths(LineupOf(Teams));
  const TTeamRoundTable exact = ComputeExactOdds(GameRuleChances(strengths));
  try {
    request.Seed = 1;
    request.SearchOutcomes = 1;  // a quick call that only checks the request
    request.CheckOutcomes = 2;
    FindPoolWinningBrackets(GameRuleChances(strengths), exact, kDoublingScoring, kNoResults, request);
    request.SearchOutcomes = 0;
    request.CheckOutcomes = TPoolWinRequest{}.CheckOutcomes;
  } catch (const std::invalid_argument& e) {
    std::fprintf(stderr, "pool_win_quality: %s\n", e.what());
    return 2;
  }

  std::vector<std::vector<TResults>> sets{{ResultsOfPicks(BestPoolBracket(GameRuleChances(strengths), exact))}};
  std::vector<double> seconds;
  std::vector<int> givenExpectedPoints;
  for (int seed = 1; seed <= seeds; ++seed) {
    request.Seed = static_cast<std::uint32_t>(seed);
    const auto start = std::chrono::steady_clock::now();
    const TPoolWinResult result = FindPoolWinningBrackets(GameRuleChances(strengths), exact, kDoublingScoring, kNoResults, request);
    seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    givenExpectedPoints.push_back(result.ExpectedPointsGiven);
    std::vector<TResults> entries;
    for (const TBracketPicks& entry : result.Entries) entries.push_back(ResultsOfPicks(entry));
    sets.push_back(entries);
  }
  const std::vector<TMeasured> measured = Measure(sets, strengths, exact, request, outcomes);
  std::printf("pool of %d, %d entr%s, field %s, %llu outcomes\n", request.PoolSize, request.Entries,
              request.Entries == 1 ? "y" : "ies", request.Field.Kind == TFieldKind::Model ? "model" : "favourites",
              static_cast<unsigned long long>(outcomes));
  std::printf("expected-points bracket: %.3f%% (± %.3f%%)\n", 100 * measured[0].Mean, 100 * measured[0].Error);
  double mean = 0;
  for (int seed = 1; seed <= seeds; ++seed) {
    const TMeasured& m = measured[static_cast<std::size_t>(seed)];
    mean += m.Mean / seeds;
    std::printf("seed %d: %.3f%% (± %.3f%%), champion %s%s, searched in %.2f s\n", seed, 100 * m.Mean,
                100 * m.Error, std::string(Teams[sets[static_cast<std::size_t>(seed)][0].Winner[kRoundCount - 1][0]]
                                               .Name.View())
                                   .c_str(),
                givenExpectedPoints[static_cast<std::size_t>(seed - 1)] ? " (expected points given)" : "",
                seconds[static_cast<std::size_t>(seed - 1)]);
  }
  std::printf("mean over the seeds: %.3f%%\n", 100 * mean);
  return 0;
}
