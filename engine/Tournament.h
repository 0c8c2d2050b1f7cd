// "Run": the 63 games of the bracket, region by region, each winner shown in
// its own result field. Needs nothing of the window but fields that take a
// text, so it runs the same with or without one.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

// Whatever shows one game's winner.
class TResultField {
 public:
  virtual ~TResultField() = default;
  virtual void SetText(std::string_view name) = 0;
};

// The result fields of one region, by game.
struct TRegionFields {
  TResultField* FirstRound[8];
  TResultField* SecondRound[4];
  TResultField* ThirdRound[2];
  TResultField* RegionalFinal;
};

// Every result field of the bracket.
struct TBracketFields {
  TRegionFields Regions[4];  // South, East, West, Mid West
  TResultField* Semifinal1;
  TResultField* Semifinal2;
  TResultField* Final;
};

// Every game of the bracket shown in the one field, in the order played: for
// runs whose winners are read from the tables rather than from a window.
TBracketFields EveryGameIn(TResultField& field);

// One game of a level: the destination entry Dest is filled with the winner of
// source records IndexA and IndexB (which PlayGame may set to 0), its Wins
// grows by one, and the winner's name is shown in ResultField.
void PlayFirstRoundGame(std::int32_t Dest, std::int32_t& IndexA, std::int32_t& IndexB,
                        TResultField& ResultField);
void PlaySecondRoundGame(std::int32_t Dest, std::int32_t& IndexA, std::int32_t& IndexB,
                         TResultField& ResultField);
void PlayThirdRoundGame(std::int32_t Dest, std::int32_t& IndexA, std::int32_t& IndexB,
                        TResultField& ResultField);
void PlayRegionalFinal(std::int32_t Dest, std::int32_t& IndexA, std::int32_t& IndexB,
                       TResultField& ResultField);
void PlaySemifinal(std::int32_t Dest, std::int32_t& IndexA, std::int32_t& IndexB,
                   TResultField& ResultField);
// The final fills Champion; Wins is not raised.
void PlayFinal(std::int32_t& IndexA, std::int32_t& IndexB, TResultField& ResultField);

// The 15 games of region r (0 South, 1 East, 2 West, 3 Mid West): first round,
// second round, third round, regional final, each by increasing entry.
void PlayRegion(int r, const TRegionFields& Fields);

// The semifinals (South against East, West against Mid West) and the final.
void PlayFinalGames(const TBracketFields& Fields);

// The whole run: clears the result tables, plays the four regions in order,
// then the two semifinals and the final. Teams is only read.
void PlayTournament(const TBracketFields& Fields);

// How a game is decided when not by a draw: with TeamA and TeamB holding the
// game's two teams, sets the loser's index variable to 0 and leaves the
// winner's, as PlayGame does. `round` is 0 for the first round to 5 for the
// final; `Dest` is the destination entry (1 for the final).
using TGameDecision =
    std::function<void(int round, std::int32_t Dest, std::int32_t& IndexA, std::int32_t& IndexB)>;

// The same run with every game decided by `decide` instead of PlayGame: the
// same order, tables, win counts and result fields, and no draw.
void PlayTournament(const TBracketFields& Fields, const TGameDecision& decide);
