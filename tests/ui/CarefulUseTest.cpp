// What a careful user finds: every row reaching its own record, the order of
// the 63 games against a table written from the bracket's rules, long names
// and long entries, names for screen readers, and internal faults told apart
// from the user's input.
#include <QAccessible>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTextDocument>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "engine/Errors.h"
#include "engine/Game.h"
#include "engine/RandomSource.h"
#include "tests/ui/FormTestSupport.h"

namespace {

// The four edits of each team slot's row, as the window's layout names them;
// written out here rather than taken from the program's own tables.
const struct {
  // Slots are 1-based and run by region: 1-16 South, 17-32 East, 33-48 West, 49-64 Mid West. The
  // edit numbers follow no formula: slot 15 is Edit95, slot 16 is Edit1 and slot 17 is Edit94, so
  // a row must be looked up here, not computed.
  int slot;
  const char *name, *rank, *wins, *loss;
} kRows[64] = {
    {1, "Edit80", "Edit96", "Edit97", "Edit98"},       {2, "Edit81", "Edit99", "Edit100", "Edit101"},
    {3, "Edit82", "Edit102", "Edit103", "Edit104"},    {4, "Edit83", "Edit105", "Edit106", "Edit107"},
    {5, "Edit84", "Edit108", "Edit109", "Edit110"},    {6, "Edit85", "Edit111", "Edit112", "Edit113"},
    {7, "Edit86", "Edit114", "Edit115", "Edit116"},    {8, "Edit87", "Edit117", "Edit118", "Edit119"},
    {9, "Edit88", "Edit120", "Edit121", "Edit122"},    {10, "Edit89", "Edit123", "Edit124", "Edit125"},
    {11, "Edit90", "Edit126", "Edit127", "Edit128"},   {12, "Edit91", "Edit129", "Edit130", "Edit131"},
    {13, "Edit92", "Edit132", "Edit133", "Edit134"},   {14, "Edit93", "Edit135", "Edit136", "Edit137"},
    {15, "Edit95", "Edit138", "Edit139", "Edit140"},   {16, "Edit1", "Edit2", "Edit3", "Edit4"},
    {17, "Edit94", "Edit169", "Edit170", "Edit171"},   {18, "Edit141", "Edit172", "Edit173", "Edit174"},
    {19, "Edit142", "Edit175", "Edit176", "Edit177"},  {20, "Edit143", "Edit178", "Edit179", "Edit180"},
    {21, "Edit151", "Edit181", "Edit182", "Edit183"},  {22, "Edit155", "Edit184", "Edit185", "Edit186"},
    {23, "Edit159", "Edit187", "Edit188", "Edit189"},  {24, "Edit160", "Edit190", "Edit191", "Edit192"},
    {25, "Edit161", "Edit193", "Edit194", "Edit195"},  {26, "Edit162", "Edit196", "Edit197", "Edit198"},
    {27, "Edit163", "Edit199", "Edit200", "Edit201"},  {28, "Edit164", "Edit202", "Edit203", "Edit204"},
    {29, "Edit165", "Edit205", "Edit206", "Edit207"},  {30, "Edit166", "Edit208", "Edit209", "Edit210"},
    {31, "Edit167", "Edit211", "Edit212", "Edit213"},  {32, "Edit168", "Edit214", "Edit215", "Edit216"},
    {33, "Edit311", "Edit327", "Edit328", "Edit329"},  {34, "Edit312", "Edit330", "Edit331", "Edit332"},
    {35, "Edit313", "Edit333", "Edit334", "Edit335"},  {36, "Edit314", "Edit336", "Edit337", "Edit338"},
    {37, "Edit315", "Edit339", "Edit340", "Edit341"},  {38, "Edit316", "Edit342", "Edit343", "Edit344"},
    {39, "Edit317", "Edit345", "Edit346", "Edit347"},  {40, "Edit318", "Edit348", "Edit349", "Edit350"},
    {41, "Edit319", "Edit351", "Edit352", "Edit353"},  {42, "Edit320", "Edit354", "Edit355", "Edit356"},
    {43, "Edit321", "Edit357", "Edit358", "Edit359"},  {44, "Edit322", "Edit360", "Edit361", "Edit362"},
    {45, "Edit323", "Edit363", "Edit364", "Edit365"},  {46, "Edit324", "Edit366", "Edit367", "Edit368"},
    {47, "Edit325", "Edit369", "Edit370", "Edit371"},  {48, "Edit326", "Edit372", "Edit373", "Edit374"},
    {49, "Edit390", "Edit406", "Edit407", "Edit408"},  {50, "Edit391", "Edit409", "Edit410", "Edit411"},
    {51, "Edit392", "Edit412", "Edit413", "Edit414"},  {52, "Edit393", "Edit415", "Edit416", "Edit417"},
    {53, "Edit394", "Edit418", "Edit419", "Edit420"},  {54, "Edit395", "Edit421", "Edit422", "Edit423"},
    {55, "Edit396", "Edit424", "Edit425", "Edit426"},  {56, "Edit397", "Edit427", "Edit428", "Edit429"},
    {57, "Edit398", "Edit430", "Edit431", "Edit432"},  {58, "Edit399", "Edit433", "Edit434", "Edit435"},
    {59, "Edit400", "Edit436", "Edit437", "Edit438"},  {60, "Edit401", "Edit439", "Edit440", "Edit441"},
    {61, "Edit402", "Edit442", "Edit443", "Edit444"},  {62, "Edit403", "Edit445", "Edit446", "Edit447"},
    {63, "Edit404", "Edit448", "Edit449", "Edit450"},  {64, "Edit405", "Edit451", "Edit452", "Edit453"},
};

// The tooltip as the user reads it: Qt shows a tooltip that may be markup
// formatted, as its text.
std::string ShownToolTip(const TEdit& edit) {
  const QString tip = edit.toolTip();
  // Plain text, an empty tooltip included, comes back unchanged. Only text that Qt would format
  // goes through the document below.
  if (!Qt::mightBeRichText(tip)) return tip.toStdString();
  QTextDocument document;
  // Tags vanish here and entities turn back into characters, so a tooltip set to a name's raw
  // markup would not match the typed name, while an escaped one would.
  document.setHtml(tip);
  return document.toPlainText().toStdString();
}

// One game of the run: it reads entries A and B of table Source and writes
// entry Dest of the next table (0 for Champion); its winner shows in Field.
enum TLevel { kFirst, kSecond, kThird, kRegionalFinal, kSemifinal, kFinal };
struct TGame {
  // Doubles as an index: the level's value is the table the game reads, and the winner goes to the
  // table after it. kFirst (0) reads Teams, kFinal (5) reads RoundOf2.
  TLevel Level;
  // All 1-based, and counted across the whole table rather than within a region.
  int A, B, Dest;
  const char* Field;
};

// The 63 games in the order they are played, from the bracket's rules:
// region by region (South, East, West, Mid West), level by level, entry by
// entry; then the semifinals (South against East, West against Mid West) and
// the final.
std::vector<TGame> BracketGames() {
  // One row per region, in playing order: eight first-round fields, four second-round, two
  // third-round and the regional final. South's Edit5 and Edit6 break the numbering, hence the
  // written list.
  const char* const fields[4][15] = {
      {"Edit144", "Edit145", "Edit146", "Edit147", "Edit148", "Edit149", "Edit150", "Edit5", "Edit152",
       "Edit153", "Edit154", "Edit6", "Edit156", "Edit157", "Edit158"},
      {"Edit217", "Edit218", "Edit219", "Edit220", "Edit221", "Edit222", "Edit223", "Edit224", "Edit225",
       "Edit226", "Edit227", "Edit228", "Edit229", "Edit230", "Edit231"},
      {"Edit375", "Edit376", "Edit377", "Edit378", "Edit379", "Edit380", "Edit381", "Edit382", "Edit383",
       "Edit384", "Edit385", "Edit386", "Edit387", "Edit388", "Edit389"},
      {"Edit454", "Edit455", "Edit456", "Edit457", "Edit458", "Edit459", "Edit460", "Edit461", "Edit462",
       "Edit463", "Edit464", "Edit465", "Edit466", "Edit467", "Edit468"}};
  std::vector<TGame> games;
  for (int r = 0; r < 4; ++r) {
    // Runs from 0 to 14 through the region's fields, across all four levels, so the pushes below
    // must stay in playing order.
    int g = 0;
    // Entries 2d-1 and 2d meet and the winner takes entry d, each shifted by the region's share of
    // its table. For East (r = 1), d = 1: 17 plays 18 for entry 9 of RoundOf32. One level on, 9
    // plays 10 for entry 5 of RoundOf16.
    for (int d = 1; d <= 8; ++d) games.push_back({kFirst, 16 * r + 2 * d - 1, 16 * r + 2 * d, 8 * r + d, fields[r][g++]});
    for (int d = 1; d <= 4; ++d) games.push_back({kSecond, 8 * r + 2 * d - 1, 8 * r + 2 * d, 4 * r + d, fields[r][g++]});
    for (int d = 1; d <= 2; ++d) games.push_back({kThird, 4 * r + 2 * d - 1, 4 * r + 2 * d, 2 * r + d, fields[r][g++]});
    // One game per region, so the destination is simply the region's number: East's entries 3 and
    // 4 of RoundOf8 play for entry 2 of RoundOf4.
    games.push_back({kRegionalFinal, 2 * r + 1, 2 * r + 2, r + 1, fields[r][g++]});
  }
  // RoundOf4 holds one regional winner per entry in region order, so entries 1 and 2 are South and
  // East, and 3 and 4 are West and Mid West.
  games.push_back({kSemifinal, 1, 2, 1, "Edit7"});
  games.push_back({kSemifinal, 3, 4, 2, "Edit8"});
  games.push_back({kFinal, 1, 2, 0, "Edit9"});
  return games;
}

// Copies of the tables, filled the way the games fill them.
struct TBracket {
  std::vector<TTeam> Tables[6];  // Teams, RoundOf32 ... RoundOf2, 1-based (entry 0 unused)
  TTeam Champion{};

  // Copies the engine's global tables as they stand at the call, so games played later do not
  // change a bracket already taken.
  static TBracket FromEngine() {
    TBracket b;
    b.Tables[0].assign(65, TTeam{});
    for (int k = 1; k <= 64; ++k) b.Tables[0][k] = Teams[k];
    const int sizes[5] = {32, 16, 8, 4, 2};
    // One entry more than the round has teams, so that the engine's 1-based indexes can be used
    // unchanged.
    for (int t = 1; t <= 5; ++t) b.Tables[t].assign(sizes[t - 1] + 1, TTeam{});
    for (int k = 1; k <= 32; ++k) b.Tables[1][k] = RoundOf32[k];
    for (int k = 1; k <= 16; ++k) b.Tables[2][k] = RoundOf16[k];
    for (int k = 1; k <= 8; ++k) b.Tables[3][k] = RoundOf8[k];
    for (int k = 1; k <= 4; ++k) b.Tables[4][k] = RoundOf4[k];
    for (int k = 1; k <= 2; ++k) b.Tables[5][k] = RoundOf2[k];
    // The qualifier is needed: inside this struct a bare Champion names the member, not the
    // engine's global.
    b.Champion = ::Champion;
    return b;
  }
  bool operator==(const TBracket& o) const {
    for (int t = 0; t < 6; ++t) {
      // Equal sizes are checked first because the loop below indexes both tables by this one's
      // size.
      if (Tables[t].size() != o.Tables[t].size()) return false;
      for (std::size_t k = 1; k < Tables[t].size(); ++k)
        if (!SameRecord(Tables[t][k], o.Tables[t][k])) return false;
    }
    return SameRecord(Champion, o.Champion);
  }
};

// What the window showed and held right after one game's result appeared.
struct TSnapshot {
  QString Field, Text;
  // The random generator's state once the game was played. It shows whether the game used the same
  // draws as the replay.
  std::uint32_t State;
  TBracket Bracket;
};

class CarefulUseTest : public FormTest {};

// Types different values into each row and checks where they land. Wins and losses repeat with
// periods 39 and 40, so no two of the 64 slots share both, and an entry read into the wrong record
// shows up. Slot 40, for example, gets seed 8, 2 wins and 0 losses.
TEST_F(CarefulUseTest, EveryRowReachesItsOwnRecord) {
  for (const auto& row : kRows) {
    Type(row.name, QStringLiteral("Slot %1").arg(row.slot));
    Type(row.rank, QString::number((row.slot - 1) % 16 + 1));
    Type(row.wins, QString::number(row.slot % 39 + 1));
    Type(row.loss, QString::number((row.slot * 7) % 40));
  }
  Click("Button1");
  // Stops here if an entry was refused, since the records compared below would then say little
  // about the wiring.
  ASSERT_TRUE(Reports.isEmpty()) << Reports.join("; ").toStdString();
  for (const auto& row : kRows) {
    const TTeam& team = Teams[row.slot];
    EXPECT_EQ(team.Name.View(), "Slot " + std::to_string(row.slot));
    EXPECT_EQ(team.Rank, (row.slot - 1) % 16 + 1) << row.slot;
    EXPECT_EQ(team.Wins, row.slot % 39 + 1) << row.slot;
    EXPECT_EQ(team.Losses, (row.slot * 7) % 40) << row.slot;
  }
}

// Records the window and the engine's globals at each result, then replays the games independently
// and compares step by step. A wrong order, pairing, destination or random draw is thus pinned to
// the first game where it occurs.
TEST_F(CarefulUseTest, TheRunPlaysTheGamesOfTheBracketTableInOrder) {
  for (int n = 1; n <= 64; ++n)
    Teams[n] = MakeTeam("Team " + std::to_string(n), (n * 3) % 16 + 1, 6 + (n * 7) % 30, (n * 5) % 13);
  // Each result field gets one new text per run; note the window after each.
  std::vector<TSnapshot> seen;
  for (TEdit* edit : Form->findChildren<TEdit*>()) {
    // Must come before the connect, or the clearing itself would be recorded. It also makes sure
    // that a result emits a signal: QLineEdit stays silent when the new text equals the old.
    edit->setText(QString());
    QObject::connect(edit, &QLineEdit::textChanged, [&seen, edit](const QString& text) {
      // Runs inside the program's setText call, so the winner must already be in its table, and
      // the random state advanced, by the time the field is filled.
      seen.push_back({edit->objectName(), text, RandomState, TBracket::FromEngine()});
    });
  }
  const std::uint32_t start = 3141592653u;
  RandomState = start;
  Click("Button2");
  // The replay indexes seen by game number, so a different count has to end the test here.
  ASSERT_EQ(seen.size(), 63u);

  // The same games replayed from the table with PlayGame alone.
  TBracket expected = TBracket::FromEngine();
  // Keeps only Teams from the finished run and blanks the later rounds. The snapshots must
  // therefore show empty entries for games not yet played, not leftovers.
  for (int t = 1; t < 6; ++t) std::fill(expected.Tables[t].begin(), expected.Tables[t].end(), TTeam{});
  expected.Champion = TTeam{};
  std::uint32_t state = start;
  const std::vector<TGame> games = BracketGames();
  for (std::size_t i = 0; i < games.size(); ++i) {
    const TGame& g = games[i];
    // Stays valid through the write below, which goes to another table and resizes nothing.
    const std::vector<TTeam>& source = expected.Tables[g.Level];
    // Copies, because PlayGame reports the outcome by changing its arguments: a is zero afterwards
    // if B won. The winner is therefore looked up through g.A and g.B.
    std::int32_t a = g.A, b = g.B;
    TeamA = source[a];
    TeamB = source[b];
    // PlayGame takes its teams and random state from globals, so they are set before each game and
    // the new state is carried to the next.
    RandomState = state;
    PlayGame(a, b);
    state = RandomState;
    TTeam winner = a != 0 ? source[g.A] : source[g.B];
    const std::string name(winner.Name.View());
    // The champion is stored without a further win; earlier winners gain one as they advance. Team
    // 1 starts with 13 wins, enters RoundOf32 with 14, and as champion would hold 18 after five
    // increments.
    if (g.Level == kFinal) {
      expected.Champion = winner;
    } else {
      ++winner.Wins;
      expected.Tables[g.Level + 1][g.Dest] = winner;
    }
    EXPECT_EQ(seen[i].Field.toStdString(), g.Field) << "game " << i + 1;
    EXPECT_EQ(seen[i].Text.toStdString(), name) << "game " << i + 1;
    EXPECT_EQ(seen[i].State, state) << "game " << i + 1;
    EXPECT_TRUE(seen[i].Bracket == expected) << "tables after game " << i + 1;
  }
}

TEST_F(CarefulUseTest, NamesShowFromTheirStartAndWholeInTheTooltip) {
  const std::string longName = "UC Santa Barbara W";  // 18 characters, wider than any result field
  // Odd slots get the long name and even ones the short, so each first-round game pairs the two
  // and either may reach a result field.
  for (int n = 1; n <= 64; ++n) Teams[n] = MakeTeam(n % 2 ? longName : "Al", 8, 20, 10);
  RandomState = 5;
  Click("Button2");
  Click("Button5");  // brackets.txt, for "Load From Text" below
  for (const char* field : {"Edit144", "Edit5", "Edit231", "Edit468", "Edit7", "Edit9"}) {
    const TEdit& edit = Edit(field);
    // A line edit scrolls to keep its cursor in view, so position 0 is what shows an overlong name
    // from its first letter.
    EXPECT_EQ(edit.cursorPosition(), 0) << field;
    const bool isLong = edit.text().toStdString() == longName;
    EXPECT_EQ(ShownToolTip(edit), isLong ? longName : "") << field;
  }
  // A fresh window carries over no field texts or tooltips, so what is checked below comes from
  // the load.
  Form = std::make_unique<TForm1>();
  Click("Button6");
  ASSERT_TRUE(Reports.isEmpty()) << Reports.join("; ").toStdString();
  const TEdit& row1 = Edit("Edit80");
  EXPECT_EQ(row1.text().toStdString(), longName);
  EXPECT_EQ(row1.cursorPosition(), 0);
  EXPECT_EQ(ShownToolTip(row1), longName) << "too wide for the 81-pixel name field";
  EXPECT_TRUE(Edit("Edit81").toolTip().isEmpty()) << "a name that fits needs no tooltip";
}

TEST_F(CarefulUseTest, ATypedNameUpdatesTheTooltipWhichShowsItAsText) {
  // One after another into the same field, typed or set by the program: each
  // tooltip follows the text, and markup shows as written.
  const struct {
    // Wide and fitting names alternate at first, so a tooltip must be removed as well as set. The
    // last text has an entity but no tag, which must still read as typed and not come out escaped
    // twice.
    QString text;
    bool typed;
    bool tooWide;  // for a name field
  } cases[] = {
      {QStringLiteral("UC Santa Barbara W"), true, true},
      {QStringLiteral("Al"), true, false},
      {QStringLiteral("<b>Gonzaga</b> Bulldogs"), true, true},
      {QStringLiteral("<i>Saint Mary's</i> &amp;"), false, true},
      {QStringLiteral("Saint Mary's &amp; Co"), true, true},
  };
  TEdit& field = Edit("Edit94");  // East, row 1: a name that can be typed
  for (const auto& c : cases) {
    if (c.typed) {
      // The first key then replaces the previous case's text instead of adding to it.
      field.selectAll();
      QTest::keyClicks(&field, c.text);
    } else {
      field.SetText(c.text.toStdString());
    }
    ASSERT_EQ(field.text(), c.text);
    EXPECT_EQ(ShownToolTip(field), c.tooWide ? c.text.toStdString() : "") << c.text.toStdString();
  }
}

// Fills all rows with valid entries first, so that only the two long ones can make a difference.
TEST_F(CarefulUseTest, AnEntryOfAnyLengthReachesTheNumberSyntax) {
  for (const auto& row : kRows) {
    Type(row.name, QStringLiteral("T%1").arg(row.slot));
    Type(row.rank, QStringLiteral("1"));
    Type(row.wins, QStringLiteral("1"));
    Type(row.loss, QStringLiteral("0"));
  }
  // The digit is character 32768, one past QLineEdit's default limit of 32767. With that limit in
  // force it would be cut off and only blanks would remain.
  Type("Edit98", QString(32767, QLatin1Char(' ')) + QStringLiteral("5"));
  Type("Edit453", QString(40000, QLatin1Char(' ')) + QStringLiteral("x"));  // invalid, however long
  EXPECT_EQ(TextOf("Edit98").size(), 32768);
  Click("Button1");
  EXPECT_EQ(Teams[1].Losses, 5);
  // An accepted entry keeps the normal window colour and a refused one turns silver. Slot 1's
  // losses are stored even though slot 64's entry is invalid.
  EXPECT_EQ(Edit("Edit98").Color(), clWindow);
  EXPECT_EQ(Edit("Edit453").Color(), clSilver);
}

TEST_F(CarefulUseTest, ScreenReadersCanTellEveryFieldApart) {
  QSet<QString> names;
  const QList<TEdit*> edits = Form->findChildren<TEdit*>();
  for (TEdit* edit : edits) {
    EXPECT_FALSE(edit->accessibleName().isEmpty()) << edit->objectName().toStdString();
    names.insert(edit->accessibleName());
  }
  // A set drops duplicates, so the sizes agree only if no two fields share a name.
  EXPECT_EQ(names.size(), edits.size()) << "accessible names repeat";
  EXPECT_EQ(Edit("Edit94").accessibleName(), QStringLiteral("East, row 1, Name"));
  // The row counts within the region: slot 64 is row 64 - 48 = 16 of Mid West.
  EXPECT_EQ(Edit("Edit453").accessibleName(), QStringLiteral("Mid West, row 16, Loss"));
  EXPECT_TRUE(Edit("Edit5").accessibleName().startsWith(QStringLiteral("South, first round")));
  EXPECT_TRUE(Edit("Edit9").accessibleName().startsWith(QStringLiteral("Champion")));
  auto* button4 = Form->findChild<QPushButton*>(QStringLiteral("Button4"));
  ASSERT_NE(button4, nullptr);
  EXPECT_TRUE(button4->text().isEmpty()) << "nothing visible changes";
  EXPECT_FALSE(button4->accessibleName().isEmpty());
}

// Guarded runs the callable and turns what it throws into a report. The program's own error types
// show their message as it is, while standard library exceptions get the "Internal error: "
// prefix.
TEST_F(CarefulUseTest, InternalFaultsAreNotReportedAsTheUsersInput) {
  Form->Guarded([] { throw EInOutError(2, "roster.dat"); });
  Form->Guarded([] { throw EZeroDivide(); });
  Form->Guarded([] { throw std::out_of_range("table index out of range"); });
  Form->Guarded([] { throw std::bad_alloc(); });
  ASSERT_EQ(Reports.size(), 4);
  EXPECT_FALSE(Reports[0].startsWith(QStringLiteral("Internal error")));
  EXPECT_TRUE(Reports[0].contains(QStringLiteral("roster.dat")));
  EXPECT_EQ(Reports[1], QStringLiteral("Floating point division by zero"));
  EXPECT_EQ(Reports[2], QStringLiteral("Internal error: table index out of range"));
  // Only the prefix is compared, because the text of std::bad_alloc differs between standard
  // libraries.
  EXPECT_TRUE(Reports[3].startsWith(QStringLiteral("Internal error: "))) << Reports[3].toStdString();
}

}  // namespace
