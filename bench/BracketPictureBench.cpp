// What a bracket on paper costs, from the lineup's pick to its file: the
// sheet made, laid out, drawn and written as PDF, SVG or PNG, with the picks
// marked against results. It must stay well under 200 ms.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/BenchLineup.h"
#include "chart/BracketPicture.h"
#include "chart/ChancesPicture.h"  // kSvgPictures
#include "engine/Strength.h"

namespace {

const char* const kSuffixes[] = {".pdf", ".svg", ".png"};

void BM_BracketPicture(benchmark::State& state) {
  const std::string suffix = kSuffixes[state.range(0)];
  if (suffix == ".svg" && !kSvgPictures) {
    state.SkipWithError("this build writes no SVG");
    return;
  }
  FillBenchLineup();
  const TResults results = BenchResults();
  const TTeamRoundTable strengths = ComputeRoundStrengths(LineupOf(Teams));
  const TBracketPicks picks = BestPoolBracket(GameRuleChances(strengths), ComputeExactOdds(GameRuleChances(strengths)));
  TSheetRequest request;
  request.Kind = TSheetKind::Best;
  request.LineupName = "brackets.txt";
  request.Lineup = LineupOf(Teams);
  request.Picks = ResultsOfPicks(picks);
  request.Results = results;
  request.Chance = picks.Probability;
  request.ExpectedPoints = picks.ExpectedPoints;
  const std::string fileName = (std::filesystem::temp_directory_path() / ("tallyforge-bracket-bench" + suffix)).string();
  for (auto _ : state) {
    const std::string failure = WriteBracketPicture(MakeBracketSheet(request), fileName, TPaper::A4);
    if (!failure.empty()) state.SkipWithError(failure.c_str());
  }
  std::filesystem::remove(fileName);
  state.SetLabel(suffix);
}
BENCHMARK(BM_BracketPicture)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  int qtArgc = 1;
  QGuiApplication application(qtArgc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
