// Runs the built tallyforge-odds as a user would, in an empty working
// directory, and checks its output, exit status and the files it leaves.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QImage>
#include <QSet>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Tables.h"
#include "files/Coding.h"
#include "chart/ChancesPicture.h"
#include "tests/TempDirTest.h"
#include "tests/TestTeams.h"

namespace {

struct TRun {
  int Status = -1;
  std::string Out, Err;
};

std::string Slurp(int fd) {
  std::string text;
  ::lseek(fd, 0, SEEK_SET);
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  ::close(fd);
  return text;
}

int CaptureFile() {
  char name[] = "/tmp/odds-capture-XXXXXX";
  const int fd = ::mkstemp(name);
  ::unlink(name);
  return fd;
}

TRun RunOdds(const std::vector<std::string>& args) {
  const int out = CaptureFile(), err = CaptureFile();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    std::vector<char*> argv{const_cast<char*>(TALLYFORGE_ODDS_PROGRAM)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(TALLYFORGE_ODDS_PROGRAM, argv.data());
    ::_exit(127);
  }
  TRun run;
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.Out = Slurp(out);
  run.Err = Slurp(err);
  return run;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

int Count(const std::string& text, char c) { return static_cast<int>(std::count(text.begin(), text.end(), c)); }

class OddsCommandTest : public TempDirTest {
 protected:
  // A lineup of 64 distinct teams as brackets.txt would hold it.
  static std::string TextLineup() {
    std::string text;
    for (int n = 1; n <= 64; ++n)
      text += "Team " + std::to_string(n) + "," + std::to_string((n - 1) % 16 + 1) + "," +
              std::to_string(10 + n % 20) + "," + std::to_string(n % 9) + ",\r\n";
    return text;
  }
  static std::string RosterOf(const std::vector<TTeam>& teams) {
    std::string bytes(teams.size() * kRecordSize, '\0');
    for (std::size_t i = 0; i < teams.size(); ++i)
      EncodeTeam(teams[i], reinterpret_cast<unsigned char*>(bytes.data()) + i * kRecordSize);
    return bytes;
  }
};

TEST_F(OddsCommandTest, FailuresGiveOneLineAndTheirExitStatus) {
  WriteFile("short.dat", std::string(100, 'x'));  // ends inside the fourth record
  std::vector<TTeam> damaged(64, MakeTeam("Fine", 4, 20, 5));
  damaged[6] = MakeTeam("Broken", 4, -31, 5);
  WriteFile("damaged.dat", RosterOf(damaged));
  ::mkdir("folder.txt", 0755);
  WriteFile("brackets.txt", TextLineup());

  const struct {
    std::vector<std::string> args;
    int status;
    std::vector<std::string> mentions;  // in the first line of standard error
  } cases[] = {
      {{"missing.txt"}, 1, {"missing.txt", "No such file"}},
      {{"folder.txt"}, 1, {"folder.txt", "directory"}},
      {{"short.dat"}, 1, {"short.dat", "ends inside a record"}},
      {{"damaged.dat"}, 1, {"damaged.dat", "slot 7", "Broken"}},
      {{"--picture", "nowhere/odds.png"}, 1, {"nowhere/odds.png", "No such file"}},
      {{"--bogus"}, 2, {"--bogus"}},
      {{"--simulate", "0"}, 2, {"--simulate"}},
      {{"--simulate", "1000000001"}, 2, {"--simulate"}},
      {{"--simulate=12x"}, 2, {"--simulate"}},
      {{"--seed", "-1", "--simulate", "5"}, 2, {"--seed"}},
      {{"--seed", "4294967296", "--simulate", "5"}, 2, {"--seed"}},
      {{"--threads", "0"}, 2, {"--threads"}},
      {{"--format", "xml"}, 2, {"--format"}},
      {{"--picture", "odds.jpg"}, 2, {"--picture"}},
      {{"--simulate"}, 2, {"--simulate"}},
      {{"a.txt", "b.txt"}, 2, {"b.txt"}},
  };
  for (const auto& c : cases) {
    const TRun run = RunOdds(c.args);
    const std::string what = c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "");
    EXPECT_EQ(run.Status, c.status) << what << "\n" << run.Err;
    EXPECT_TRUE(run.Out.empty()) << what;
    const std::vector<std::string> errLines = Lines(run.Err);
    ASSERT_FALSE(errLines.empty()) << what;
    for (const auto& m : c.mentions) EXPECT_NE(errLines[0].find(m), std::string::npos) << what << ": " << run.Err;
    if (c.status == 2) {
      EXPECT_NE(run.Err.find("Usage: tallyforge-odds"), std::string::npos) << what;
    } else {
      EXPECT_EQ(errLines.size(), 1u) << what << ": " << run.Err;
    }
  }
  EXPECT_EQ(Entries(), (std::vector<std::string>{"brackets.txt", "damaged.dat", "folder.txt", "short.dat"}))
      << "nothing is written but the picture asked for";
}

TEST_F(OddsCommandTest, CsvHasAHeaderAndOneRowPerTeam) {
  WriteFile("brackets.txt", TextLineup());
  const TRun plain = RunOdds({"--format", "csv"});
  ASSERT_EQ(plain.Status, 0) << plain.Err;
  const auto lines = Lines(plain.Out);
  ASSERT_EQ(lines.size(), 65u);
  EXPECT_EQ(lines[0],
            "slot,region,name,rank,wins,losses,second_round,third_round,regional_final,final_four,final,champion");
  EXPECT_EQ(lines[1].rfind("1,South,Team 1,1,11,1,", 0), 0u) << lines[1];
  EXPECT_EQ(lines[64].rfind("64,Mid West,Team 64,16,14,1,", 0), 0u) << lines[64];

  // The simulation adds its columns; the figures do not depend on the threads.
  const TRun one = RunOdds({"--format=csv", "--simulate", "3000", "--seed", "99", "--threads", "1"});
  const TRun two = RunOdds({"--format=csv", "--simulate", "3000", "--seed", "99", "--threads", "2"});
  ASSERT_EQ(one.Status, 0) << one.Err;
  EXPECT_EQ(one.Out, two.Out);
  const auto simLines = Lines(one.Out);
  ASSERT_EQ(simLines.size(), 65u);
  for (const auto& line : simLines) EXPECT_EQ(Count(line, ','), 5 + 4 * 6) << line;
  EXPECT_TRUE(one.Err.empty()) << "no progress line when standard error is no terminal: " << one.Err;
}

TEST_F(OddsCommandTest, ReadsTheDefaultLineupAndRosters) {
  std::vector<TTeam> roster(64, MakeTeam("Even", 8, 20, 10));
  roster[0] = MakeTeam("Roster One", 1, 30, 1);
  WriteFile("roster.dat", RosterOf(roster));

  const TRun fromRoster = RunOdds({});
  ASSERT_EQ(fromRoster.Status, 0) << fromRoster.Err;
  EXPECT_EQ(Lines(fromRoster.Out)[0].rfind("Likely champion: Roster One (South, slot 1)", 0), 0u) << fromRoster.Out;

  WriteFile("brackets.txt", TextLineup());
  const TRun fromText = RunOdds({"--format", "json"});
  ASSERT_EQ(fromText.Status, 0) << fromText.Err;
  EXPECT_NE(fromText.Out.find("\"lineup\": \"brackets.txt\""), std::string::npos);
  EXPECT_NE(fromText.Out.find("\"name\": \"Team 64\""), std::string::npos);
  EXPECT_EQ(Count(fromText.Out, '{'), 1 + 64);
  EXPECT_EQ(Count(fromText.Out, '{'), Count(fromText.Out, '}'));
}

TEST_F(OddsCommandTest, DrawsAPictureOfTheExpectedSize) {
  WriteFile("brackets.txt", TextLineup());
  const TRun png = RunOdds({"--picture", "odds.png"});
  ASSERT_EQ(png.Status, 0) << png.Err;
  EXPECT_TRUE(png.Err.empty()) << png.Err;
  QImage image(QStringLiteral("odds.png"));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.width(), kChancesPictureWidth);
  EXPECT_EQ(image.height(), kChancesPictureHeight);
  // Not blank: shaded cells and text in many colours, and a good share of ink.
  QSet<QRgb> colours;
  int inked = 0;
  for (int y = 0; y < image.height(); y += 2)
    for (int x = 0; x < image.width(); x += 2) {
      const QRgb pixel = image.pixel(x, y);
      colours.insert(pixel);
      inked += pixel != qRgb(255, 255, 255);
    }
  EXPECT_GT(colours.size(), 50);
  EXPECT_GT(inked, image.width() * image.height() / 4 / 10);

  const TRun svg = RunOdds({"--picture", "odds.SVG"});
  ASSERT_EQ(svg.Status, 0) << svg.Err;
  const std::string text = ReadFile("odds.SVG");
  EXPECT_NE(text.find("<svg"), std::string::npos);
  EXPECT_NE(text.find("viewBox=\"0 0 " + std::to_string(kChancesPictureWidth) + " " +
                      std::to_string(kChancesPictureHeight) + "\""),
            std::string::npos);
  EXPECT_NE(text.find("Team 64"), std::string::npos);
}

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication application(argc, argv);  // for reading the picture back
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
