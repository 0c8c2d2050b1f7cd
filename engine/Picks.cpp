#include "engine/Picks.h"

#include <cmath>
#include <limits>
#include <stdexcept>


namespace {

constexpr int kFinal = kRoundCount - 1;

// The picks of one round, by game from 0: the round's array of the bracket.
const int* RoundPicks(const TBracketPicks& picks, int round) {
  const int* const rounds[kRoundCount] = {picks.RoundOf32.data(), picks.RoundOf16.data(), picks.RoundOf8.data(),
                                          picks.RoundOf4.data(),  picks.RoundOf2.data(),  &picks.Champion};
  return rounds[round];
}
int* RoundPicks(TBracketPicks& picks, int round) {
  return const_cast<int*>(RoundPicks(static_cast<const TBracketPicks&>(picks), round));
}

// For each round and team (slot - 1): the best value of the picks in the
// team's game of that round and in every game below it, given that the team
// wins that game, and the team it beats there for that value.
struct TBestBelow {
  std::array<std::array<double, kTeamCount>, kRoundCount> Value;
  std::array<std::array<int, kTeamCount>, kRoundCount> Opponent;
};

// Value: the chance that all the picks come true. A game multiplies the
// winner's value below it by the best, over the other side's teams, of their
// value below times the chance that the winner beats them. Given results, a
// decided game is offered to its winner alone, and values of -1 mark the
// teams that cannot get that far.
TBestBelow MostLikelyBelow(const TGameChances& chances, const TResults& results) {
  TBestBelow best{};
  std::array<double, kTeamCount> below;
  below.fill(1.0);
  for (int round = 0; round < kRoundCount; ++round) {
    std::array<double, kTeamCount> top;
    top.fill(-1.0);
    // Offers come by increasing slot of the opponent, so a tie keeps the lower.
    const auto offer = [&](int winner, int loser, double value) {
      if (value > top[winner]) {
        top[winner] = value;
        best.Opponent[round][winner] = loser;
      }
    };
    const int half = 1 << round;
    for (int first = 0; first < kTeamCount; first += 2 * half) {
      // A decided game offers its winner alone, with certainty.
      const int winner = results.Winner[round][first / (2 * half)] - 1;
      for (int a = first; a < first + half; ++a) {
        for (int b = first + half; b < first + 2 * half; ++b) {
          const double firstWins = chances.Beats(a, b);
          if (winner < 0 || winner == a) offer(a, b, below[b] * (winner < 0 ? firstWins : 1.0));
          if (winner < 0 || winner == b) offer(b, a, below[a] * (winner < 0 ? 1.0 - firstWins : 1.0));
        }
      }
    }
    // A team that cannot win this game (it or every opponent lost a decided
    // game) gets a value below every chance.
    for (int t = 0; t < kTeamCount; ++t) best.Value[round][t] = top[t] < 0 ? -1.0 : below[t] * top[t];
    below = best.Value[round];
  }
  return best;
}

// Value: the expected points. A game adds the round's points times the
// winner's chance to win that round to the winner's value below it and to the
// best value below of the other side, whichever team that is.
TBestBelow BestPoolBelow(const TTeamRoundTable& exact, const TScoring& scoring, const TResults& results) {
  TBestBelow best{};
  std::array<double, kTeamCount> below;
  below.fill(0.0);
  for (int round = 0; round < kRoundCount; ++round) {
    const int half = 1 << round;
    for (int side = 0; side < kTeamCount; side += half) {
      int top = side;  // the best of this side; a tie keeps the lower slot
      for (int u = side + 1; u < side + half; ++u)
        if (below[u] > below[top]) top = u;
      const int other = side ^ half;  // the side it meets
      // A decided game can be picked for its winner alone.
      const int winner = results.Winner[round][side / (2 * half)] - 1;
      for (int t = other; t < other + half; ++t) {
        best.Value[round][t] = winner < 0 || winner == t
                                   ? below[t] + below[top] + scoring[round] * exact[t][round]
                                   : -std::numeric_limits<double>::infinity();
        best.Opponent[round][t] = top;
      }
    }
    below = best.Value[round];
  }
  return best;
}

// The bracket of the best values with `champion` (index; -1: the one with the
// best value in the final, the lower slot on a tie): down the bracket each
// pick's game below goes to the pick and the opponent it beat.
TResults BracketFrom(const TBestBelow& best, int champion) {
  if (champion < 0) {
    champion = 0;
    for (int t = 1; t < kTeamCount; ++t)
      if (best.Value[kFinal][t] > best.Value[kFinal][champion]) champion = t;
  }
  TResults bracket;
  bracket.Winner[kFinal][0] = champion + 1;
  for (int round = kFinal; round > 0; --round) {
    for (int game = 0; game < GamesIn(round); ++game) {
      const int winner = bracket.Winner[round][game] - 1;
      const int loser = best.Opponent[round][winner];
      bracket.Winner[round - 1][winner >> round] = winner + 1;
      bracket.Winner[round - 1][loser >> round] = loser + 1;
    }
  }
  return bracket;
}


}  // namespace

int PickedSlot(const TBracketPicks& picks, int round, int game) {
  if (round < 0 || round >= kRoundCount || game < 1 || game > GamesIn(round))
    throw std::invalid_argument("no such game in the bracket");
  return RoundPicks(picks, round)[game - 1];
}

double BeatChance(const TGameChances& chances, const TResults& results, int round, int w, int o) {
  if (results.Winner[round][w >> (round + 1)] != 0) return 1.0;
  return chances.Beats(w, o);
}

TResults ExpectedPointsPicks(const TTeamRoundTable& exact, const TScoring& scoring, const TResults& results,
                             int champion) {
  return BracketFrom(BestPoolBelow(exact, scoring, results), champion);
}

TBracketPicks PicksOfResults(const TResults& bracket) {
  TBracketPicks picks;
  for (int round = 0; round < kRoundCount; ++round)
    for (int game = 1; game <= GamesIn(round); ++game) RoundPicks(picks, round)[game - 1] = bracket.Winner[round][game - 1];
  return picks;
}

TBracketPicks PicksOfBracket(const TResults& bracket, const TGameChances& chances, const TTeamRoundTable& exact,
                             const TScoring& scoring, const TResults& results) {
  TBracketPicks picks = PicksOfResults(bracket);
  picks.Probability = 1.0;
  for (int round = 0; round < kRoundCount; ++round) {
    for (int game = 1; game <= GamesIn(round); ++game) {
      const int w = bracket.Winner[round][game - 1];
      const TEntrants two = Entrants(bracket, round, game);
      const int o = two.First == w ? two.Second : two.First;
      picks.Probability *= BeatChance(chances, results, round, w - 1, o - 1);
      picks.ExpectedPoints += scoring[round] * exact[w - 1][round];
    }
  }
  return picks;
}

TBracketPicks MostLikelyBracket(const TGameChances& chances, const TTeamRoundTable& exact, const TScoring& scoring,
                                const TResults& results) {
  RequireValidScoring(scoring);
  RequireConsistent(results);
  return PicksOfBracket(BracketFrom(MostLikelyBelow(chances, results), -1), chances, exact, scoring, results);
}

TBracketPicks BestPoolBracket(const TGameChances& chances, const TTeamRoundTable& exact, const TScoring& scoring,
                              const TResults& results) {
  RequireValidScoring(scoring);
  RequireConsistent(results);
  return PicksOfBracket(ExpectedPointsPicks(exact, scoring, results), chances, exact, scoring, results);
}

bool MoveTo(const TResults& bracket, const TResults& results, int round, int game, int team, TMove& move) {
  const int old = bracket.Winner[round][game - 1];
  for (int r = 0; r <= round; ++r) {
    const int g = GameOfSlot(r, team);
    const int decided = results.Winner[r][g - 1];
    if (decided != 0 && decided != team) return false;
    if (bracket.Winner[r][g - 1] != team) move.Add(r, g, bracket.Winner[r][g - 1], team);
  }
  for (int r = round + 1; r < kRoundCount && bracket.Winner[r][GameOfSlot(r, old) - 1] == old; ++r)
    move.Add(r, GameOfSlot(r, old), old, team);
  return true;
}

std::vector<TMove> MovesOf(const TResults& bracket, const TResults& results, bool anyTeam) {
  std::vector<TMove> moves;
  for (int round = 0; round < kRoundCount; ++round) {
    for (int game = 1; game <= GamesIn(round); ++game) {
      if (results.Winner[round][game - 1] != 0) continue;
      const TEntrants two = Entrants(bracket, round, game);
      const int old = bracket.Winner[round][game - 1];
      const int other = old == two.First ? two.Second : two.First;
      for (int team = FirstSlotOf(round, game); team <= LastSlotOf(round, game); ++team) {
        if (team == old || (team != other && !anyTeam) || (team == other && anyTeam)) continue;
        TMove move;
        if (MoveTo(bracket, results, round, game, team, move)) moves.push_back(move);
      }
    }
  }
  return moves;
}

void ApplyMove(TResults& bracket, const TMove& move) {
  for (int c = 0; c < move.Count; ++c) {
    const TChange& change = move.Changes[static_cast<std::size_t>(c)];
    bracket.Winner[change.Round][change.Game - 1] = change.New;
  }
}

TResults ResultsOfPicks(const TBracketPicks& picks) {
  TResults results;
  for (int round = 0; round < kRoundCount; ++round)
    for (int game = 1; game <= GamesIn(round); ++game) results.Winner[round][game - 1] = PickedSlot(picks, round, game);
  return results;
}

TGameDecision PickedGames(const TBracketPicks& picks) {
  return [picks](int round, std::int32_t Dest, std::int32_t& IndexA, std::int32_t& IndexB) {
    const int winner = PickedSlot(picks, round, Dest);
    const int half = 1 << round;             // slots on each side of the game
    const int first = (Dest - 1) * 2 * half;  // slots before the game's
    if (winner <= first || winner > first + 2 * half) throw std::logic_error("a pick outside its game");
    if (winner <= first + half)
      IndexB = 0;
    else
      IndexA = 0;
  };
}
