#include "engine/Tournament.h"

#include "engine/Game.h"
#include "engine/Tables.h"

namespace {

// The rounds as the walk numbers them for a decision.
enum TRound { kFirstRound, kSecondRound, kThirdRound, kRegionalFinalRound, kSemifinalRound, kFinalRound };

// Wins of a record that a damaged file brought in may sit at the top of the
// range; the count wraps rather than overflow.
std::int32_t OneMore(std::int32_t wins) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(wins) + 1u);
}

// The run's own decision: the draws of PlayGame.
void DrawGame(int, std::int32_t, std::int32_t& IndexA, std::int32_t& IndexB) { PlayGame(IndexA, IndexB); }

// Copies both teams into the game, lets `decide` settle it and returns the
// winner's record in the source table: S[IndexA] unless IndexA was cleared.
template <int S, typename Decide>
const TTeam& DecideGame(TTable<S>& source, int round, std::int32_t Dest, std::int32_t& IndexA,
                        std::int32_t& IndexB, const Decide& decide) {
  TeamA = source[IndexA];
  TeamB = source[IndexB];
  decide(round, Dest, IndexA, IndexB);
  return IndexA != 0 ? source[IndexA] : source[IndexB];
}

template <int S, int D, typename Decide>
void PlayLevelGame(TTable<S>& source, TTable<D>& dest, int round, std::int32_t Dest, std::int32_t& IndexA,
                   std::int32_t& IndexB, TResultField& ResultField, const Decide& decide) {
  dest[Dest] = DecideGame(source, round, Dest, IndexA, IndexB, decide);
  CurrentTeam = dest[Dest];
  dest[Dest].Wins = OneMore(dest[Dest].Wins);
  ResultField.SetText(CurrentTeam.Name.View());
}

template <typename Decide>
void PlayFinalGame(std::int32_t& IndexA, std::int32_t& IndexB, TResultField& ResultField, const Decide& decide) {
  Champion = DecideGame(RoundOf2, kFinalRound, 1, IndexA, IndexB, decide);
  CurrentTeam = Champion;
  ResultField.SetText(CurrentTeam.Name.View());
}

// The walk of the bracket, shared by the run and by a run of decided games:
// `play(round, Dest, IndexA, IndexB, ResultField)` plays one game.
template <typename Play>
void WalkRegion(int r, const TRegionFields& Fields, const Play& play) {
  std::int32_t a, b;
  for (int g = 1; g <= 8; ++g) {
    a = 16 * r + 2 * g - 1;
    b = 16 * r + 2 * g;
    play(kFirstRound, 8 * r + g, a, b, *Fields.FirstRound[g - 1]);
  }
  for (int g = 1; g <= 4; ++g) {
    a = 8 * r + 2 * g - 1;
    b = 8 * r + 2 * g;
    play(kSecondRound, 4 * r + g, a, b, *Fields.SecondRound[g - 1]);
  }
  for (int g = 1; g <= 2; ++g) {
    a = 4 * r + 2 * g - 1;
    b = 4 * r + 2 * g;
    play(kThirdRound, 2 * r + g, a, b, *Fields.ThirdRound[g - 1]);
  }
  a = 2 * r + 1;
  b = 2 * r + 2;
  play(kRegionalFinalRound, r + 1, a, b, *Fields.RegionalFinal);
}

template <typename Play>
void WalkFinalGames(const TBracketFields& Fields, const Play& play) {
  std::int32_t a = 1, b = 2;
  play(kSemifinalRound, 1, a, b, *Fields.Semifinal1);
  a = 3;
  b = 4;
  play(kSemifinalRound, 2, a, b, *Fields.Semifinal2);
  a = 1;
  b = 2;
  play(kFinalRound, 1, a, b, *Fields.Final);
}

template <typename Play>
void WalkTournament(const TBracketFields& Fields, const Play& play) {
  ClearResults();
  for (int r = 0; r < 4; ++r) WalkRegion(r, Fields.Regions[r], play);
  WalkFinalGames(Fields, play);
}

// One game of the walk at its level, with its winner settled by `decide`:
// the run's draws, or a decision given from outside.
template <typename Decide>
struct TLevelGame {
  const Decide& decide;
  void operator()(int round, std::int32_t Dest, std::int32_t& IndexA, std::int32_t& IndexB,
                  TResultField& ResultField) const {
    switch (round) {
      case kFirstRound:
        return PlayLevelGame(Teams, RoundOf32, round, Dest, IndexA, IndexB, ResultField, decide);
      case kSecondRound:
        return PlayLevelGame(RoundOf32, RoundOf16, round, Dest, IndexA, IndexB, ResultField, decide);
      case kThirdRound:
        return PlayLevelGame(RoundOf16, RoundOf8, round, Dest, IndexA, IndexB, ResultField, decide);
      case kRegionalFinalRound:
        return PlayLevelGame(RoundOf8, RoundOf4, round, Dest, IndexA, IndexB, ResultField, decide);
      case kSemifinalRound:
        return PlayLevelGame(RoundOf4, RoundOf2, round, Dest, IndexA, IndexB, ResultField, decide);
      default:
        return PlayFinalGame(IndexA, IndexB, ResultField, decide);
    }
  }
};

template <typename Decide>
TLevelGame(const Decide&) -> TLevelGame<Decide>;

// The run's own games.
const TLevelGame kDrawnGame{DrawGame};

}  // namespace

void PlayFirstRoundGame(std::int32_t Dest, std::int32_t& IndexA, std::int32_t& IndexB,
                        TResultField& ResultField) {
  kDrawnGame(kFirstRound, Dest, IndexA, IndexB, ResultField);
}

void PlaySecondRoundGame(std::int32_t Dest, std::int32_t& IndexA, std::int32_t& IndexB,
                         TResultField& ResultField) {
  kDrawnGame(kSecondRound, Dest, IndexA, IndexB, ResultField);
}

void PlayThirdRoundGame(std::int32_t Dest, std::int32_t& IndexA, std::int32_t& IndexB,
                        TResultField& ResultField) {
  kDrawnGame(kThirdRound, Dest, IndexA, IndexB, ResultField);
}

void PlayRegionalFinal(std::int32_t Dest, std::int32_t& IndexA, std::int32_t& IndexB,
                       TResultField& ResultField) {
  kDrawnGame(kRegionalFinalRound, Dest, IndexA, IndexB, ResultField);
}

void PlaySemifinal(std::int32_t Dest, std::int32_t& IndexA, std::int32_t& IndexB,
                   TResultField& ResultField) {
  kDrawnGame(kSemifinalRound, Dest, IndexA, IndexB, ResultField);
}

void PlayFinal(std::int32_t& IndexA, std::int32_t& IndexB, TResultField& ResultField) {
  kDrawnGame(kFinalRound, 1, IndexA, IndexB, ResultField);
}

void PlayRegion(int r, const TRegionFields& Fields) { WalkRegion(r, Fields, kDrawnGame); }

void PlayFinalGames(const TBracketFields& Fields) { WalkFinalGames(Fields, kDrawnGame); }

void PlayTournament(const TBracketFields& Fields) { WalkTournament(Fields, kDrawnGame); }

void PlayTournament(const TBracketFields& Fields, const TGameDecision& decide) {
  WalkTournament(Fields, TLevelGame{decide});
}

TBracketFields EveryGameIn(TResultField& field) {
  TBracketFields fields{};
  for (auto& region : fields.Regions) {
    for (auto& game : region.FirstRound) game = &field;
    for (auto& game : region.SecondRound) game = &field;
    for (auto& game : region.ThirdRound) game = &field;
    region.RegionalFinal = &field;
  }
  fields.Semifinal1 = fields.Semifinal2 = fields.Final = &field;
  return fields;
}
