#include "engine/Tournament.h"

#include "engine/Game.h"
#include "engine/Tables.h"

namespace {

// Wins of a record that a damaged file brought in may sit at the top of the
// range; the count wraps rather than overflow.
std::int32_t OneMore(std::int32_t wins) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(wins) + 1u);
}

// Copies both teams into the game, plays it and returns the winner's record
// in the source table: S[IndexA] unless PlayGame cleared IndexA.
template <int S>
const TTeam& DecideGame(TTable<S>& source, std::int32_t& IndexA, std::int32_t& IndexB) {
  TeamA = source[IndexA];
  TeamB = source[IndexB];
  PlayGame(IndexA, IndexB);
  return IndexA != 0 ? source[IndexA] : source[IndexB];
}

template <int S, int D>
void PlayLevelGame(TTable<S>& source, TTable<D>& dest, std::int32_t Dest, std::int32_t& IndexA,
                   std::int32_t& IndexB, TResultField& ResultField) {
  dest[Dest] = DecideGame(source, IndexA, IndexB);
  CurrentTeam = dest[Dest];
  dest[Dest].Wins = OneMore(dest[Dest].Wins);
  ResultField.SetText(CurrentTeam.Name.View());
}

}  // namespace

void PlayFirstRoundGame(std::int32_t Dest, std::int32_t& IndexA, std::int32_t& IndexB,
                        TResultField& ResultField) {
  PlayLevelGame(Teams, RoundOf32, Dest, IndexA, IndexB, ResultField);
}

void PlaySecondRoundGame(std::int32_t Dest, std::int32_t& IndexA, std::int32_t& IndexB,
                         TResultField& ResultField) {
  PlayLevelGame(RoundOf32, RoundOf16, Dest, IndexA, IndexB, ResultField);
}

void PlayThirdRoundGame(std::int32_t Dest, std::int32_t& IndexA, std::int32_t& IndexB,
                        TResultField& ResultField) {
  PlayLevelGame(RoundOf16, RoundOf8, Dest, IndexA, IndexB, ResultField);
}

void PlayRegionalFinal(std::int32_t Dest, std::int32_t& IndexA, std::int32_t& IndexB,
                       TResultField& ResultField) {
  PlayLevelGame(RoundOf8, RoundOf4, Dest, IndexA, IndexB, ResultField);
}

void PlaySemifinal(std::int32_t Dest, std::int32_t& IndexA, std::int32_t& IndexB,
                   TResultField& ResultField) {
  PlayLevelGame(RoundOf4, RoundOf2, Dest, IndexA, IndexB, ResultField);
}

void PlayFinal(std::int32_t& IndexA, std::int32_t& IndexB, TResultField& ResultField) {
  Champion = DecideGame(RoundOf2, IndexA, IndexB);
  CurrentTeam = Champion;
  ResultField.SetText(CurrentTeam.Name.View());
}

void PlayRegion(int r, const TRegionFields& Fields) {
  std::int32_t a, b;
  for (int g = 1; g <= 8; ++g) {
    a = 16 * r + 2 * g - 1;
    b = 16 * r + 2 * g;
    PlayFirstRoundGame(8 * r + g, a, b, *Fields.FirstRound[g - 1]);
  }
  for (int g = 1; g <= 4; ++g) {
    a = 8 * r + 2 * g - 1;
    b = 8 * r + 2 * g;
    PlaySecondRoundGame(4 * r + g, a, b, *Fields.SecondRound[g - 1]);
  }
  for (int g = 1; g <= 2; ++g) {
    a = 4 * r + 2 * g - 1;
    b = 4 * r + 2 * g;
    PlayThirdRoundGame(2 * r + g, a, b, *Fields.ThirdRound[g - 1]);
  }
  a = 2 * r + 1;
  b = 2 * r + 2;
  PlayRegionalFinal(r + 1, a, b, *Fields.RegionalFinal);
}

void PlayTournament(const TBracketFields& Fields) {
  ClearResults();
  for (int r = 0; r < 4; ++r) PlayRegion(r, Fields.Regions[r]);
  PlayFinalGames(Fields);
}

void PlayFinalGames(const TBracketFields& Fields) {
  std::int32_t a = 1, b = 2;
  PlaySemifinal(1, a, b, *Fields.Semifinal1);
  a = 3;
  b = 4;
  PlaySemifinal(2, a, b, *Fields.Semifinal2);
  a = 1;
  b = 2;
  PlayFinal(a, b, *Fields.Final);
}
