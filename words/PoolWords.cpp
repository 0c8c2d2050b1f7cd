/*
 * Turns the worked-out figures of a pool into ranked rows, cell texts and whole sentences, and
 * reads a typed list of payouts. For the standings, StandingsRows sorts entry indexes and
 * StandingsLines joins each index to its name, figures and error texts, so the error columns stay
 * in entry order, not in standings order. Many texts first ask whether the odds were simulated,
 * which decides on decimals, standard errors and wording. The rooting guide is picked and sorted
 * by RootingChoices, then worded by RootingSentence. The texts on the paths to first place share
 * two lookups, WinnerIn and OpponentIn, which trace a team's opponent back through the bracket.
 * Nothing is kept between calls.
 */
#include "words/PoolWords.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>

#include "files/CodePage.h"
#include "words/Words.h"

namespace {

// Decimals that show two significant digits of `largest` percentage points.
int DecimalsForTwoDigits(double largest) {
  // The place of the first significant digit sets the count: 0.043 has floor(log10) = -2, so 1 + 2
  // = 3 decimals show "0.043". The clamp gives 1.2 two decimals instead of one and stops tiny
  // errors at six. Zero is handled apart, as its logarithm is minus infinity and could not be cast
  // to an int.
  return largest > 0 ? std::clamp(1 - static_cast<int>(std::floor(std::log10(largest))), 2, 6) : 2;
}

std::string Games(int games) { return std::to_string(games) + (games == 1 ? " game" : " games"); }

bool Simulated(const TPoolOdds& odds) { return odds.Method == TPoolMethod::Simulated; }

}  // namespace

std::vector<TStandingsRow> StandingsRows(const TPoolOdds& odds, TStandingsOrder by) {
  const std::vector<TPoolStanding>& standings = odds.Standings;
  // Compares the doubles exactly, with expected points deciding only between equal chances. It
  // takes entry indexes, not places in the order.
  const auto byChance = [&](int a, int b) {
    if (standings[a].WinChance != standings[b].WinChance) return standings[a].WinChance > standings[b].WinChance;
    return standings[a].Expected > standings[b].Expected;
  };
  // Indexes are sorted instead of the standings themselves, so each row can still point back to
  // its entry.
  std::vector<int> order(standings.size());
  std::iota(order.begin(), order.end(), 0);
  // Stable, so that entries the comparison cannot tell apart keep the order in which they were
  // entered.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    if (by == TStandingsOrder::ByPoints && standings[a].Points != standings[b].Points)
      return standings[a].Points > standings[b].Points;
    return byChance(a, b);
  });
  std::vector<TStandingsRow> rows;
  for (std::size_t place = 0; place < order.size(); ++place) {
    const int entry = order[place];
    bool sharesRank = false;
    if (place > 0) {
      const int above = order[place - 1];
      // By chance, two neighbours are tied when neither goes before the other, which means both
      // chance and expected points are equal. By points only the points count, even though chance
      // settled the order within the tie.
      sharesRank = by == TStandingsOrder::ByPoints ? standings[entry].Points == standings[above].Points
                                                   : !byChance(above, entry) && !byChance(entry, above);
    }
    // A tied row copies the rank above it, and the next untied one takes its place number: points
    // of 50, 40, 40 and 30 get ranks 1, 2, 2 and 4. The first row is never tied, so rows.back() is
    // read only once a row exists.
    rows.push_back({sharesRank ? rows.back().Rank : static_cast<int>(place) + 1, entry});
  }
  return rows;
}

// Reads one number per pass and goes on only while a comma follows it. Since the first pass runs
// in any case, an empty text is refused; so is "60,", where the step over the comma reaches the
// end with no number there. `outOfRange` is written only for a number too big or small for a
// double and is otherwise left as it was.
std::optional<std::vector<double>> PayoutsOfText(std::string_view text, std::string* outOfRange) {
  std::vector<double> payouts;
  const char* at = text.data();
  const char* const end = text.data() + text.size();
  do {
    // From the second pass on, the loop condition has made sure that `at` stands on a comma.
    if (!payouts.empty()) ++at;  // the comma
    // No sign, no "inf" or "nan", no space: a digit or the point first.
    if (at == end || !((*at >= '0' && *at <= '9') || *at == '.')) return std::nullopt;
    double prize = 0;
    const auto [next, error] = std::from_chars(at, end, prize);
    // from_chars still moves `next` past the whole number when its value does not fit, so the
    // range from `at` to `next` is the text as typed.
    if (error == std::errc::result_out_of_range && outOfRange) *outOfRange = std::string(at, next);
    if (error != std::errc()) return std::nullopt;
    payouts.push_back(prize);
    at = next;
  } while (at != end && *at == ',');
  // Something other than a comma followed a number, as in "60;30" or "60 ".
  if (at != end) return std::nullopt;
  return payouts;
}

std::string PointsText(double points) {
  // 32 reads "32" and 32.5 reads "32.50". Whole numbers from 1e15 on go to ExpectedPointsText,
  // which writes them in their shortest form instead of a long row of digits.
  if (points == std::floor(points) && std::fabs(points) < 1e15) return NumberText(points, std::chars_format::fixed, 0);
  return ExpectedPointsText(points);
}

std::string ExpectedPointsText(double points) {
  // From 1e13 on the two decimals are dropped for the shortest text that reads back as the same
  // double.
  return points < 1e13 ? NumberText(points, std::chars_format::fixed, 2) : NumberText(points);
}

std::string WinText(const TPoolOdds& odds, double chance) { return ChanceText(chance, Simulated(odds) ? 2 : 1); }

// The largest error sets the decimals for the column: errors of 0.0004 and 0.00012 are 0.04 and
// 0.012 percentage points, the larger asks for three decimals, and the texts are "0.040" and
// "0.012".
std::vector<std::string> StandardErrorTexts(const TPoolOdds& odds) {
  if (!Simulated(odds)) return {};
  double largest = 0;
  for (const TPoolStanding& s : odds.Standings) largest = std::max(largest, 100 * s.WinStandardError);
  const int decimals = DecimalsForTwoDigits(largest);
  std::vector<std::string> texts;
  for (const TPoolStanding& s : odds.Standings)
    texts.push_back(NumberText(100 * s.WinStandardError, std::chars_format::fixed, decimals));
  return texts;
}

std::string PrizeText(double prize) { return ExpectedPointsText(prize); }

// Works as StandardErrorTexts does, but without the factor of 100, as these errors are in the
// payouts' unit and not fractions.
std::vector<std::string> PrizeErrorTexts(const TPoolOdds& odds) {
  if (!Simulated(odds) || !odds.HasPrizes) return {};
  double largest = 0;
  for (const TPoolStanding& s : odds.Standings) largest = std::max(largest, s.PrizeStandardError);
  const int decimals = DecimalsForTwoDigits(largest);
  std::vector<std::string> texts;
  for (const TPoolStanding& s : odds.Standings)
    texts.push_back(NumberText(s.PrizeStandardError, std::chars_format::fixed, decimals));
  return texts;
}

std::vector<TStandingsLine> StandingsLines(const TPoolOdds& odds, const std::vector<std::string>& names,
                                           TStandingsOrder by) {
  // Both lists are either empty or hold one text per entry, hence the tests for empty below before
  // they are indexed.
  const std::vector<std::string> errors = StandardErrorTexts(odds), prizeErrors = PrizeErrorTexts(odds);
  std::vector<TStandingsLine> lines;
  for (const TStandingsRow& row : StandingsRows(odds, by)) {
    // Names, standings and errors are all looked up by entry, not by the row's place, so `names`
    // needs a name for every entry in the order of odds.Standings.
    const auto e = static_cast<std::size_t>(row.Entry);
    const TPoolStanding& s = odds.Standings[e];
    // The values fill TStandingsLine by position. Its fields and this list must keep the same
    // order, as most are strings and a swap would still compile.
    lines.push_back({row.Entry, std::to_string(row.Rank), VisibleText(names[e]), PointsText(s.Points),
                     PointsText(s.Possible), ExpectedPointsText(s.Expected), WinText(odds, s.WinChance),
                     errors.empty() ? std::string() : errors[e], s.Out,
                     odds.HasPrizes ? PrizeText(s.Prize) : std::string(),
                     prizeErrors.empty() ? std::string() : prizeErrors[e]});
  }
  return lines;
}

std::string OutMeaning(const TPoolOdds& odds) {
  return Simulated(odds) ? "\"out\": cannot catch the leader even with every pick still alive right."
                         : "\"out\": first in no outcome of the games left.";
}

std::string PoolMethodSentence(const TPoolOdds& odds, const TPoolMethodWords& words) {
  if (!Simulated(odds))
    return odds.UndecidedGames == 0 ? "Chances to win final: all 63 games decided."
                                    : "Chances to win exact, over every outcome of the " +
                                          Games(odds.UndecidedGames) + " left.";
  // Stays empty when the user asked for the simulation: no reason is owed then, and the sentence
  // runs straight on to the colon.
  std::string why;
  if (words.SimulationAsked) {
  } else if (odds.SimulationReason == TPoolSimulationReason::TooLong) {
    // Rounded up and never below one minute: an estimate of 90 seconds reads "2 minutes", and one
    // of 20 seconds "1 minute".
    const auto minutes = static_cast<std::uint64_t>(std::max(1.0, std::ceil(odds.ExactSecondsEstimate / 60)));
    const std::string about = "about " + GroupedNumber(minutes) + (minutes == 1 ? " minute" : " minutes");
    why = words.NameOptions ? ", as going through every outcome would take long (exact would take " + about +
                                  "; --exact to wait for it)"
                            : ", as going through every outcome would take " + about;
  } else {
    why = ", as more than " + std::to_string(kMostEnumeratedGames) +
          " games are left (too many to go through every outcome)";
  }
  std::string sentence = "Chances to win simulated" + why + ": " + GroupedNumber(odds.Tournaments) +
                         " tournaments of the " + Games(odds.UndecidedGames) + " left from seed " +
                         std::to_string(odds.Seed) + ", with standard errors (" + words.ErrorSymbol +
                         ") in percentage points.";
  // Someone who asked for a simulation is not told about the option, nor is a reader in a place
  // that does not name options.
  if (words.NameOptions && !words.SimulationAsked)
    sentence += " --seed " + std::to_string(odds.Seed) + " plays the same tournaments again.";
  return sentence;
}

std::string WinChanceText(double chance, double standardError, double under) {
  if (under > 0) {
    // Works in percent, as the one significant digit is that of the figure shown: a bound of
    // 0.00034 is 0.034%, its exponent -2, its scale 100, and 3.4 rounds up to 4, giving "under
    // 0.04%".
    const double percent = 100 * under;
    const int exponent = static_cast<int>(std::floor(std::log10(percent)));
    // The scale is a power of ten of at least 1 in both directions, with a division for small
    // figures. Multiplying by 0.1 instead would let rounding errors into the text: 3 * 0.1 prints
    // as 0.30000000000000004, while 3 / 10 prints as 0.3.
    const double scale = std::pow(10.0, std::abs(exponent));
    // Rounds up so that the text stays a true upper bound. The digit can become 10, which still
    // reads well: 9.5% gives "under 10%".
    const double digit = std::ceil(exponent < 0 ? percent * scale : percent / scale);
    return "under " + NumberText(exponent < 0 ? digit / scale : digit * scale) + "%";
  }
  // Three decimals are the most given; a chance too small even for those comes out of ChanceText
  // as "<0.001%".
  const int decimals = chance >= 0.01 ? 1 : chance >= 0.001 ? 2 : 3;
  return ChanceText(chance, decimals) + " (\u00b1 " + StandardErrorText(standardError) + "%)";
}

std::string OthersText(int others, TFieldKind field, const std::string& sharesFile) {
  // `others` must not be negative, as the cast to an unsigned type would make a huge number of it.
  const std::string who = GroupedNumber(static_cast<std::uint64_t>(others)) + (others == 1 ? " other" : " others");
  switch (field) {
    case TFieldKind::Favourites:
      return who + " picking favourites";
    case TFieldKind::Model:
      return who + " picking with the model's chances";
    // Leaves the switch for the return below, the one text that uses `sharesFile`.
    case TFieldKind::Shares:
      break;
  }
  return who + " picking as " + VisibleText(sharesFile) + " says";
}

std::string PoolWinChanceSentence(const TPoolWinResult& result, int poolSize, TFieldKind field,
                                  const std::string& sharesFile) {
  // A result without a list of entries counts as one bracket of ours. The count is taken off the
  // pool's size for the others, so a pool of 100 with 3 entries has 97 others, and `poolSize` must
  // be at least the number of entries.
  const std::size_t entries = std::max<std::size_t>(1, result.Entries.size());
  return (entries == 1 ? std::string("Chance to win")
                       : "Chance that one of our " + std::to_string(entries) + " entries wins") +
         " a pool of " + GroupedNumber(static_cast<std::uint64_t>(poolSize)) + " (" +
         OthersText(poolSize - static_cast<int>(entries), field, sharesFile) +
         "): " + PoolWinFigureText(result) + "; the best bracket for expected points: " +
         WinChanceText(result.ExpectedPointsWin, result.ExpectedPointsWinStandardError, result.ExpectedPointsWinUnder) +
         ".";
}

std::string PoolWinFigureText(const TPoolWinResult& result) {
  return WinChanceText(result.Win, result.WinStandardError, result.WinUnder);
}

std::string ExpectedPointsGivenSentence(std::size_t entries) {
  return entries == 1 ? "No bracket beat the best bracket for expected points by more than two standard errors, "
                        "so that one is given."
                      : "No brackets beat the best brackets for expected points with the " +
                            std::to_string(entries) +
                            " most likely champions by more than two standard errors, so those are given.";
}

std::string RoundedPointsSentence(const TScoreUnits& units) {
  if (!units.Coarse) return "";
  const std::string steps = std::to_string(units.Perfect) + (units.Perfect == 1 ? " step" : " steps");
  // The step is written in its shortest form, so a step of 0.25 is neither rounded nor padded.
  return "The search counted points in steps of " + NumberText(units.Unit) +
         ", each round's points rounded to the nearest step, so that a perfect bracket is " + steps +
         " (it counts at most " + std::to_string(kMostScoreUnits) +
         "): scores less than a step apart count as tied in its brackets and chances.";
}

// ---- The rooting guide and the paths to first place --------------------------

std::vector<TRootingChoice> RootingChoices(const TPoolOdds& odds, int entry) {
  std::vector<TRootingChoice> choices;
  const auto e = static_cast<std::size_t>(entry);
  for (const TRootingGame& game : odds.Rooting) {
    // Two teams can win it: those that play it.
    if (game.Teams.size() != 2) continue;
    const TRootingTeam& first = game.Teams[0];
    const TRootingTeam& second = game.Teams[1];
    // NaN stands for a chance that is not known. Such a game has no better side, and a NaN
    // difference would also break the ordering that the sort below relies on.
    if (std::isnan(first.WinIf[e]) || std::isnan(second.WinIf[e])) continue;
    // Strictly greater, so with equal chances the first team stays the one to root for.
    const bool secondBetter = second.WinIf[e] > first.WinIf[e];
    const TRootingTeam& pro = secondBetter ? second : first;
    const TRootingTeam& con = secondBetter ? first : second;
    choices.push_back({game.Round, game.Game, pro.Slot, con.Slot, pro.WinIf[e], con.WinIf[e],
                       pro.WinIfStandardError[e], con.WinIfStandardError[e]});
  }
  // The difference is never negative, as the better side was put first: 31.2% against 12.5% counts
  // as 18.7 points. Games with equal differences keep their order from odds.Rooting.
  std::stable_sort(choices.begin(), choices.end(), [](const TRootingChoice& x, const TRootingChoice& y) {
    return x.WinIfFor - x.WinIfAgainst > y.WinIfFor - y.WinIfAgainst;
  });
  return choices;
}

std::string RootingOutText(const TPoolOdds& odds) {
  return Simulated(odds) ? "out: cannot catch the leader even with every pick still alive right, whoever wins"
                         : "out: first in no outcome of the games left, whoever wins";
}

std::string RootingSentence(const TPoolOdds& odds, const TRootingChoice& choice, const std::string& forName,
                            const std::string& againstName) {
  const auto chance = [&](double winIf, double error) {
    return WinText(odds, winIf) + (Simulated(odds) ? " (\u00b1 " + StandardErrorText(error) + ")" : "");
  };
  // Only exactly equal chances are merged into one figure. Two that differ but round to the same
  // text still get the full sentence.
  if (choice.WinIfFor == choice.WinIfAgainst)
    return forName + " or " + againstName + ": " + chance(choice.WinIfFor, choice.ErrorFor) + " either way";
  return "Root for " + forName + " over " + againstName + ": " + chance(choice.WinIfFor, choice.ErrorFor) + " if " +
         forName + " wins, " + chance(choice.WinIfAgainst, choice.ErrorAgainst) + " if " + againstName + " wins";
}

namespace {

// A chance of the paths with as many decimals as its size asks for.
std::string PathChanceText(double chance) {
  // A chance of exactly 0 gets one decimal, "0.0%", where its size alone would ask for three.
  return ChanceText(chance, chance >= 0.01 || chance == 0 ? 1 : chance >= 0.001 ? 2 : 3);
}

// Where a game is: "the final", "the Final Four", "the 3rd round".
std::string InRound(int round) { return std::string("the ") + kRoundNames[round]; }

// The winner of game `game` of `round` where the paths say it, else where
// the results do; 0 for neither.
int WinnerIn(const std::vector<TGameWinner>& winners, const TResults& results, int round, int game) {
  // A decided game is answered from `results`, and the list is searched only when that holds 0.
  // Games are numbered from 1 within a round, while the array starts at 0.
  if (const int decided = results.Winner[round][game - 1]; decided != 0) return decided;
  for (const TGameWinner& w : winners)
    if (w.Round == round && w.Game == game) return w.Slot;
  return 0;
}

// The opponent `winner` beats in game `game` of `round` when it is known:
// the other team of a first-round game, or the winner of the other game
// that feeds it; 0 when it is not known.
int OpponentIn(const std::vector<TGameWinner>& winners, const TResults& results, int round, int game, int winner) {
  if (round == 0) return winner == FirstSlotOf(0, game) ? LastSlotOf(0, game) : FirstSlotOf(0, game);
  // Game g is fed by games 2g - 1 and 2g of the round before. If the winner came through the odd
  // one, the opponent comes from the even one, and the other way round: in game 3, a winner out of
  // game 5 meets the winner of game 6.
  const int feeder = GameOfSlot(round - 1, winner) % 2 == 1 ? 2 * game : 2 * game - 1;
  return WinnerIn(winners, results, round - 1, feeder);
}

}  // namespace

std::string PathsFirstSentence(const TPoolPaths& paths, const std::string& name) {
  if (paths.First > 0) return name + " finishes first in " + PathChanceText(paths.First) + " of outcomes (alone or tied).";
  return name + " cannot finish first: it is first in no outcome of the " + Games(paths.UndecidedGames) + " left.";
}

std::vector<std::string> NeedTexts(const TPoolPaths& paths, const TResults& results,
                                   const std::function<std::string(int slot)>& name) {
  const std::vector<TGameWinner>& needs = paths.Needs;
  // A need is said already when its team is needed in the next round, or is
  // the certain opponent of a team needed there.
  const auto saidAlready = [&](const TGameWinner& need) {
    for (const TGameWinner& later : needs) {
      // Only the one game of the next round that this team would play in matters. Looking one
      // round ahead is enough: a team needed in three rounds running has the first need covered by
      // the second and the second by the third, so just the last is said.
      if (later.Round != need.Round + 1 || later.Game != GameOfSlot(later.Round, need.Slot)) continue;
      // The second case drops a need for Texas in the Final Four when Kansas is needed in the
      // final and Texas is its opponent there, as "Kansas over Texas in the final" says both.
      if (later.Slot == need.Slot || OpponentIn(needs, results, later.Round, later.Game, later.Slot) == need.Slot)
        return true;
    }
    return false;
  };
  std::vector<std::string> texts;
  for (const TGameWinner& need : needs) {
    if (saidAlready(need)) continue;
    // The opponent is sought among the needs and the decided games, so it is named only when it is
    // certain.
    if (const int opponent = OpponentIn(needs, results, need.Round, need.Game, need.Slot); opponent != 0) {
      texts.push_back(name(need.Slot) + " over " + name(opponent) + " in " + InRound(need.Round));
    } else {
      // The final belongs to no one team and takes "the"; round 3 is already called a "regional
      // final" and does without the word "game" that the other rounds get, as in "its 3rd round
      // game".
      texts.push_back(name(need.Slot) + " to win " +
                      (need.Round == kRoundCount - 1 ? std::string("the final")
                       : need.Round == 3             ? std::string("its regional final")
                                                     : std::string("its ") + kRoundNames[need.Round] + " game"));
    }
  }
  return texts;
}

std::string NeedsSentence(const TPoolPaths& paths, const TResults& results,
                          const std::function<std::string(int slot)>& name) {
  if (!(paths.First > 0)) return "";
  const std::vector<std::string> texts = NeedTexts(paths, results, name);
  if (texts.empty()) return "Needs no one result.";
  std::string sentence = "Needs ";
  // Three texts are joined as "A, B and C", two as "A and B".
  for (std::size_t k = 0; k < texts.size(); ++k)
    sentence += (k == 0 ? "" : k + 1 == texts.size() ? " and " : ", ") + texts[k];
  return sentence + ".";
}

std::vector<std::pair<std::string, std::string>> LikeliestRounds(const TPoolPaths& paths, const TResults& results,
                                                                 const std::function<std::string(int slot)>& name) {
  std::vector<std::pair<std::string, std::string>> rounds;
  if (!paths.Likeliest) return rounds;
  const std::vector<TGameWinner>& games = paths.Likeliest->Winners;
  for (const TGameWinner& w : games) {
    // A new group starts when the round's name differs from that of the last group, so the winners
    // must come round by round; a round that came back later would get a second group.
    if (rounds.empty() || rounds.back().first != kRoundNames[w.Round])
      rounds.emplace_back(kRoundNames[w.Round], "");
    else
      rounds.back().second += ", ";
    // The loser is looked up as the winner of the other feeding game, in this same list or in the
    // decided results. One of them must hold it, or `name` is asked for slot 0.
    rounds.back().second += name(w.Slot) + " over " + name(OpponentIn(games, results, w.Round, w.Game, w.Slot));
  }
  return rounds;
}

std::string LikeliestTitle(const TPoolPaths& paths) {
  // Without a likeliest outcome the title still reads well, with a chance of "0.0%".
  return "Likeliest outcome in which it finishes first (" +
         PathChanceText(paths.Likeliest ? paths.Likeliest->Chance : 0) + " of outcomes):";
}
