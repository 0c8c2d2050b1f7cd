/*
 * Checks the window as it is built: its controls, their places, fonts, colours and focus order,
 * found by object name. It also compares a window that makes its hidden pages later with one made
 * all at once, after the same action on both. The remaining tests cover the application's font
 * after a theme change, the timer that stirs RandomState, and the conversion between text and code
 * page bytes, which needs no window.
 */
#include <QApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <functional>
#include <string>

#include "engine/Odds.h"
#include "engine/Picks.h"
#include "engine/RandomSource.h"
#include "tests/ui/FormTestSupport.h"
#include "ui/CodePage.h"

namespace {

// The controls named as the window names its own: Edit96, Label21, Button4...
QList<QObject*> NamedControls(QObject* form) {
  // The anchors and the required digits leave out the unnamed and differently named children that
  // Qt's own widgets create. The pattern is static, so it is compiled once.
  static const QRegularExpression own("^(Edit|Label|Button|TabSheet|PageControl|Timer)[0-9]+$");
  QList<QObject*> found;
  for (QObject* o : form->findChildren<QObject*>())
    if (own.match(o->objectName()).hasMatch()) found << o;
  return found;
}

TEST_F(FormTest, WindowHasEveryControlOnceByKind) {
  const QList<QObject*> controls = NamedControls(Form.get());
  // This is the sum of the kinds counted below: 319 + 18 + 6 + 4 + 1 + 1.
  EXPECT_EQ(controls.size(), 349);
  int edits = 0, labels = 0, buttons = 0, pages = 0, timers = 0, pageControls = 0;
  QSet<QString> names;
  for (QObject* o : controls) {
    names.insert(o->objectName());
    const QString n = o->objectName();
    // Name and class must both fit, so a control of the wrong kind lowers a count. The
    // dynamic_cast works whether or not TEdit has Qt's meta-object macro.
    if (n.startsWith("Edit") && dynamic_cast<TEdit*>(o)) ++edits;
    if (n.startsWith("Label") && qobject_cast<QLabel*>(o)) ++labels;
    if (n.startsWith("Button") && qobject_cast<QPushButton*>(o)) ++buttons;
    if (n.startsWith("TabSheet") && qobject_cast<QWidget*>(o)) ++pages;
    if (n == "Timer1" && qobject_cast<QTimer*>(o)) ++timers;
    if (n == "PageControl1" && qobject_cast<QTabWidget*>(o)) ++pageControls;
  }
  // The set drops duplicates, so a name used twice would make it smaller than the list.
  EXPECT_EQ(names.size(), 349) << "names are unique";
  EXPECT_EQ(edits, 319);
  EXPECT_EQ(labels, 18);
  EXPECT_EQ(buttons, 6);
  EXPECT_EQ(pages, 4);
  EXPECT_EQ(timers, 1);
  EXPECT_EQ(pageControls, 1);
}

TEST_F(FormTest, WindowCaptionPlaceAndPages) {
  EXPECT_EQ(Form->windowTitle(), "Zalfery' 2014 Oxvelde Tallyforge");
  EXPECT_EQ(Form->pos(), QPoint(81, 95));
  EXPECT_EQ(Form->size(), QSize(643, 455));
  EXPECT_EQ(Form->font().pointSize(), 8);
  auto* pages = Form->findChild<QTabWidget*>("PageControl1");
  // Asserted because the pointer is used right below.
  ASSERT_NE(pages, nullptr);
  EXPECT_EQ(pages->geometry(), QRect(8, 8, 393, 441));
  const char* captions[] = {"South", "East", "West", "Mid West"};
  ASSERT_EQ(pages->count(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(pages->tabText(i), captions[i]);
    // Tabs count from 0 and page names from 1: South at index 0 is TabSheet1.
    EXPECT_EQ(pages->widget(i)->objectName(), QString("TabSheet%1").arg(i + 1));
  }
  EXPECT_EQ(pages->currentIndex(), 0);
}

TEST_F(FormTest, SampleControlsHaveTheirPlaceSizeAndParent) {
  // Places are relative to the parent, so the parent is part of a sample: Edit5 and Edit224 have
  // the same geometry on two different pages. Edit158 and Edit468 are region winners but lie on
  // the form itself.
  const struct {
    const char* name;
    const char* parent;
    QRect geometry;
  } samples[] = {
      {"Edit80", "TabSheet1", {8, 24, 81, 21}},     {"Edit96", "TabSheet1", {96, 24, 25, 21}},
      {"Edit4", "TabSheet1", {160, 384, 25, 21}},   {"Edit5", "TabSheet1", {192, 376, 65, 21}},
      {"Edit6", "TabSheet1", {264, 352, 65, 21}},   {"Edit157", "TabSheet1", {304, 304, 73, 21}},
      {"Edit151", "TabSheet2", {8, 120, 81, 21}},   {"Edit224", "TabSheet2", {192, 376, 65, 21}},
      {"Edit374", "TabSheet3", {160, 384, 25, 21}}, {"Edit405", "TabSheet4", {8, 384, 81, 21}},
      {"Edit466", "TabSheet4", {304, 112, 73, 21}}, {"Edit158", "Form1", {408, 104, 81, 21}},
      {"Edit468", "Form1", {408, 296, 81, 21}},     {"Edit7", "Form1", {488, 136, 89, 21}},
      {"Edit9", "Form1", {568, 200, 81, 21}},       {"Button6", "Form1", {512, 88, 81, 25}},
      {"Button4", "Form1", {504, 416, 75, 25}},     {"Button1", "Form1", {416, 424, 75, 25}},
  };
  for (const auto& s : samples) {
    auto* w = Form->findChild<QWidget*>(s.name);
    ASSERT_NE(w, nullptr) << s.name;
    EXPECT_EQ(w->geometry(), s.geometry) << s.name;
    EXPECT_EQ(w->parent()->objectName(), s.parent) << s.name;
  }
  // Captions repeat, as Loss does for Label12 and Label24, so a label is found by its object name;
  // its size is not checked.
  const struct {
    const char* name;
    const char* caption;
    QPoint place;
  } labels[] = {{"Label1", "Final Four", {416, 72}}, {"Label2", "Champions", {568, 176}},
                {"Label5", "Name", {8, 8}},          {"Label12", "Loss", {160, 8}},
                {"Label22", "Rank", {88, 8}},        {"Label24", "Loss", {152, 8}}};
  for (const auto& l : labels) {
    auto* label = Form->findChild<QLabel*>(l.name);
    ASSERT_NE(label, nullptr) << l.name;
    EXPECT_EQ(label->text(), l.caption);
    EXPECT_EQ(label->pos(), l.place) << l.name;
  }
}

TEST_F(FormTest, EditsStartEmptyWithTheirStyles) {
  for (const auto& [name, shown] : Screen()) {
    EXPECT_TRUE(shown.first.isEmpty()) << name.toStdString();
    EXPECT_EQ(shown.second, clWindow) << name.toStdString();
  }
  EXPECT_EQ(Screen().size(), 319u);
  // These are name fields of South, which cannot be typed into. Edit94 falls inside their number
  // range but is East's first name, so it belongs to the typed ones below.
  for (const char* southName : {"Edit80", "Edit93", "Edit95", "Edit1"}) EXPECT_TRUE(Edit(southName).isReadOnly());
  for (const char* typed : {"Edit94", "Edit96", "Edit311", "Edit405", "Edit144", "Edit9"})
    EXPECT_FALSE(Edit(typed).isReadOnly()) << typed;
  EXPECT_TRUE(Edit("Edit7").font().bold());
  EXPECT_TRUE(Edit("Edit8").font().bold());
  EXPECT_TRUE(Edit("Edit9").font().bold());
  EXPECT_EQ(Edit("Edit9").palette().color(QPalette::Text), QColor(255, 0, 0));
  EXPECT_FALSE(Edit("Edit158").font().bold());
  // The window's font, as the window resolves it against the system's.
  const QFont systemFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  // resolve takes what WindowFont leaves unset from the system font. A comparison with the bare
  // WindowFont would miss those inherited attributes.
  EXPECT_EQ(Edit("Edit158").font(), WindowFont().resolve(systemFont));
  EXPECT_EQ(Edit("Edit80").font(), WindowFont().resolve(systemFont));
  EXPECT_TRUE(Form->findChild<QPushButton*>("Button2")->font().bold());
  EXPECT_EQ(Form->findChild<QPushButton*>("Button2")->text(), "Run");
  EXPECT_TRUE(Form->findChild<QPushButton*>("Button4")->text().isEmpty());
}

// The named controls in focus order, starting at the page control.
QStringList FocusChain(QWidget* form) {
  QStringList chain;
  QWidget* start = form->findChild<QWidget*>("PageControl1");
  QWidget* w = start;
  // The chain is a ring, so the walk ends when it is back at the start. The test comes after the
  // body because w equals start on entry. The limit of 400 names lies above the 326 expected.
  do {
    const QString n = w->objectName();
    // Qt's own helper widgets are also in the ring and are passed over; a name met twice is kept
    // once.
    if ((n.startsWith("Edit") || n.startsWith("Button") || n == "PageControl1") && !chain.contains(n)) chain << n;
    w = w->nextInFocusChain();
  } while (w && w != start && chain.size() < 400);
  return chain;
}

TEST_F(FormTest, TabOrderOfTheWindowAndOfThePages) {
  const QStringList chain = FocusChain(Form.get());
  // The page control comes first. Each page has 16 rows of 4 fields plus 8 + 4 + 2 results, which
  // is 78, and the window adds 7 result fields and 6 buttons, which is 13.
  ASSERT_EQ(chain.size(), 1 + 4 * 78 + 13);
  EXPECT_EQ(chain.first(), "PageControl1");
  // The window's own controls follow the pages.
  const QStringList window = chain.mid(1 + 4 * 78);
  EXPECT_EQ(window, QStringList({"Edit7", "Edit8", "Edit9", "Button2", "Button3", "Button1", "Edit158",
                                 "Edit231", "Edit389", "Edit468", "Button5", "Button4", "Button6"}));
  // "South" puts its last row and Edit5, Edit6 at the end.
  const QStringList south = chain.mid(1, 78);
  // Positions 0 to 14 are the names of fifteen rows and 15 to 59 their 45 numbers. The results
  // follow from 60, and the sixteenth row, Edit1 to Edit4, comes only at 72.
  const std::pair<int, const char*> southAt[] = {
      {0, "Edit80"},   {14, "Edit95"},  {15, "Edit96"},  {16, "Edit97"}, {59, "Edit140"},
      {60, "Edit144"}, {66, "Edit150"}, {67, "Edit152"}, {69, "Edit154"}, {70, "Edit156"},
      {71, "Edit157"}, {72, "Edit1"},   {73, "Edit2"},   {75, "Edit4"},  {76, "Edit5"}, {77, "Edit6"}};
  for (const auto& [at, name] : southAt) EXPECT_EQ(south[at], name) << "South position " << at;
  const QStringList east = chain.mid(1 + 78, 78);
  // East is regular: 16 names, then 48 numbers from 16 to 63, then the 14 results. Edit94 and
  // Edit141 still start the names although their numbers are far from the rest.
  const std::pair<int, const char*> eastAt[] = {
      {0, "Edit94"},   {1, "Edit141"},  {4, "Edit151"},  {5, "Edit155"},  {15, "Edit168"},
      {16, "Edit169"}, {18, "Edit171"}, {63, "Edit216"}, {64, "Edit217"}, {71, "Edit224"},
      {72, "Edit225"}, {75, "Edit228"}, {76, "Edit229"}, {77, "Edit230"}};
  for (const auto& [at, name] : eastAt) EXPECT_EQ(east[at], name) << "East position " << at;
}

// Every named control with its kind, parent, geometry, accessible name and
// text, to tell two windows apart.
QStringList ControlsAsMade(QObject* form) {
  QStringList made;
  for (QObject* o : NamedControls(form)) {
    QString line = o->objectName() + " " + o->metaObject()->className() + " in " + o->parent()->objectName();
    // The timer is no widget and gets only name, class and parent. isHidden tells the widget's own
    // state, while isVisible would also depend on its ancestors.
    if (auto* w = qobject_cast<QWidget*>(o))
      line += QStringLiteral(" at %1,%2 %3x%4 \"%5\" hidden:%6 font %7")
                  .arg(w->x()).arg(w->y()).arg(w->width()).arg(w->height())
                  .arg(w->accessibleName())
                  .arg(w->isHidden())
                  .arg(w->font().toString());
    if (auto* e = qobject_cast<QLineEdit*>(o)) line += " text \"" + e->text() + "\"";
    made << line;
  }
  // Sorted so that the order in which the controls were created does not count as a difference.
  made.sort();
  return made;
}

// A window that makes its hidden pages after it shows makes them before
// anything can need them: its first paint, a change of page, a click or a
// bracket shown from the readout; then it is the window made all at once.
// While its controls are made the application's font is the window's; it is
// the system's again afterwards, for the readout and the dialogs.
TEST_F(FormTest, HiddenPagesMadeLaterAreMadeBeforeTheirFirstUse) {
  const QFont systemFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  ASSERT_NE(systemFont, WindowFont().resolve(systemFont)) << "the check below would tell nothing";
  // An action runs once on each of the two windows, so it must give the same result when repeated.
  const struct {
    const char* use;
    std::function<void(TForm1&)> act;
  } uses[] = {
      {"first paint, then a change of page",
       [](TForm1& f) {
         // The wait runs the event loop until the first paint has made the pages, for at most 5
         // seconds. The page change must come after it, or that would make them instead.
         f.show();
         EXPECT_TRUE(QTest::qWaitFor([&] { return f.HiddenPagesCreated(); }, 5000));
         f.findChild<QTabWidget*>("PageControl1")->setCurrentIndex(1);
       }},
      {"page change", [](TForm1& f) { f.findChild<QTabWidget*>("PageControl1")->setCurrentIndex(2); }},
      {"page change on screen before the first paint",
       [](TForm1& f) {
         // No event loop runs between these two calls, so the page change comes before a paint
         // event is handled.
         f.show();
         f.findChild<QTabWidget*>("PageControl1")->setCurrentIndex(3);
       }},
      {"click of Run",
       [](TForm1& f) {
         SeedRandomFromClock(std::chrono::system_clock::time_point{});  // both windows play the same run
         // The click follows the seeding directly. With no event loop in between, a tick of Timer1
         // cannot change the seed.
         f.findChild<QPushButton*>("Button2")->click();
       }},
      {"click of Load From Text", [](TForm1& f) { f.findChild<QPushButton*>("Button6")->click(); }},
      {"bracket shown",
       [](TForm1& f) {
         const TTeamRoundTable strengths = ComputeRoundStrengths(LineupOf(Teams));
         f.ShowBracket(MostLikelyBracket(GameRuleChances(strengths), ComputeExactOdds(GameRuleChances(strengths))));
       }},
  };
  // The teams differ in name and rank only; the click of Run and the bracket both work from them.
  for (int n = 1; n <= kTeamCount; ++n) Teams[n] = MakeTeam("Team " + std::to_string(n), (n - 1) % 16 + 1, 20, 9);
  for (const auto& u : uses) {
    SCOPED_TRACE(u.use);
    TForm1 later(TPageCreation::HiddenPagesAfterShow);
    // These checks come before the action, as they show that the pages really are missing and that
    // the action has something to make.
    EXPECT_FALSE(later.HiddenPagesCreated());
    EXPECT_EQ(later.findChild<QLineEdit*>("Edit94"), nullptr) << "East's first name field made at once";
    EXPECT_NE(later.findChild<QLineEdit*>("Edit80"), nullptr) << "South's first name field not made";
    EXPECT_EQ(QApplication::font(), systemFont);
    u.act(later);
    ASSERT_TRUE(later.HiddenPagesCreated());
    EXPECT_EQ(QApplication::font(), systemFont);
    // The default constructor makes all pages at once. The same action is applied here too,
    // because it may change the current page and the texts that are compared.
    TForm1 atOnce;
    u.act(atOnce);
    EXPECT_EQ(ControlsAsMade(&later), ControlsAsMade(&atOnce));
    // Pages made later could end up behind the window's own controls in the focus order, which the
    // sorted list above would not show.
    EXPECT_EQ(FocusChain(&later), FocusChain(&atOnce));
  }
}

// Qt forwards a theme change from the window to the form; the application's
// font is then the desktop's, as Qt would have made it.
TEST_F(FormTest, AThemeChangeGivesTheApplicationTheDesktopsFont) {
  const QFont desktopFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  QFont stale = desktopFont;
  // Five points larger, so the font in place before the event differs from the expected one.
  stale.setPointSize(desktopFont.pointSize() + 5);
  QGuiApplication::setFont(stale);
  QEvent themeChange(QEvent::ThemeChange);
  // sendEvent delivers the event before it returns, so an event on the stack is enough and the
  // font can be read right after.
  QCoreApplication::sendEvent(Form.get(), &themeChange);
  const QFont after = QApplication::font();
  // The desktop's font is put back before the check, so a failure here does not carry the larger
  // font into later tests.
  QGuiApplication::setFont(desktopFont);
  EXPECT_EQ(after, desktopFont);
}

TEST_F(FormTest, TimerTicksEvery553MillisecondsAndStirsTheRandomSource) {
  auto* timer = Form->findChild<QTimer*>("Timer1");
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->interval(), 553);
  EXPECT_TRUE(timer->isActive());
  RandomState = 77;
  // qWait runs the event loop, without which the timer could not fire. The loop ends at the first
  // change of RandomState; 10 seconds leave room for about 18 ticks, so a slow machine does not
  // fail the test.
  QElapsedTimer waited;
  waited.start();
  while (RandomState == 77u && waited.elapsed() < 10000) QTest::qWait(20);
  EXPECT_NE(RandomState, 77u) << "no tick within 10 s";
}

TEST(CodePage, EveryByteRoundTripsAndForeignCharactersBecomeQuestionMarks) {
  std::string all;
  // b is an int because a char could not reach the end value 256. Byte 0 is left out.
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  // Going from bytes to text and back gives the same string only if no two of the 255 bytes share
  // a character.
  EXPECT_EQ(ToCodePage(FromCodePage(all)), all);
  EXPECT_EQ(FromCodePage("\x80"), QString(QChar(0x20AC)));
  EXPECT_EQ(FromCodePage("Caf\xE9"), QString::fromUtf8("Café"));
  // The umlaut and the euro sign have bytes of their own, FC and 80; only the omega is replaced.
  EXPECT_EQ(ToCodePage(QString::fromUtf8("Ω Zürich €")), "? Z\xFCrich \x80");
  // QString holds this character as two UTF-16 units, so a conversion unit by unit would give two
  // question marks.
  EXPECT_EQ(ToCodePage(QString::fromUtf8("😀")), "?") << "one character, one byte";
}

}  // namespace
