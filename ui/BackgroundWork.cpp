#include "ui/BackgroundWork.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <exception>

namespace {

// The bar counts thousandths; a step is posted only when it moves.
constexpr int kProgressSteps = 1000;

QPushButton* MakeRowButton(QWidget* parent, const QString& caption, const QString& name, const QString& accessible) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setAccessibleName(accessible);
  button->setAutoDefault(true);
  return button;
}

}  // namespace

TBackgroundWork::TBackgroundWork(QWidget* parent, const QString& what, const QString& name)
    : QWidget(parent), What(what) {
  setObjectName(name + QStringLiteral("Work"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  Label = new QLabel(what, this);
  Label->setObjectName(name + QStringLiteral("WorkStatus"));
  // The status wraps rather than widen the readout.
  Label->setWordWrap(true);
  Label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  Bar = new QProgressBar(this);
  Bar->setObjectName(name + QStringLiteral("Progress"));
  Bar->setRange(0, kProgressSteps);
  Bar->setAccessibleName(what);
  CancelButton = MakeRowButton(this, QStringLiteral("Cancel"), name + QStringLiteral("Cancel"),
                               QStringLiteral("Cancel: ") + what);
  StartAgainButton = MakeRowButton(this, QStringLiteral("Start again"), name + QStringLiteral("StartAgain"),
                                   QStringLiteral("Start again: ") + what);
  row->addWidget(Label, 1);
  row->addWidget(Bar, 1);
  row->addWidget(CancelButton);
  row->addWidget(StartAgainButton);
  row->addStretch();
  StartAgainButton->hide();
  // The row keeps its room when hidden, so that what lies around it never
  // moves as work starts and ends.
  QSizePolicy policy = sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  setSizePolicy(policy);
  connect(CancelButton, &QPushButton::clicked, this, [this] { Cancel(); });
  connect(StartAgainButton, &QPushButton::clicked, this, [this] {
    if (StartAgain) StartAgain();
  });
  hide();
}

// Nothing is shown any more: the threads are stopped and joined.
TBackgroundWork::~TBackgroundWork() { JoinAll(); }

void TBackgroundWork::Start(TJob job) {
  StopCurrent();
  const std::uint64_t run = ++LastRun;
  auto stop = std::make_shared<std::atomic<bool>>(false);
  CurrentRun = run;
  Label->setText(What);
  Bar->setValue(0);
  Bar->show();
  CancelButton->show();
  StartAgainButton->hide();
  show();
  // The thread reaches this object only through queued calls, which Qt drops
  // once it is gone; it is joined before that.
  std::thread thread([this, run, stop, job = std::move(job)] {
    std::function<void()> finish;
    QString failure;
    int shown = -1;
    const TProgress progress = [this, run, &shown](double done) {
      const int permille = static_cast<int>((done > 0 ? std::min(done, 1.0) : 0.0) * kProgressSteps);
      if (permille == shown) return;
      shown = permille;
      QMetaObject::invokeMethod(this, [this, run, permille] { ShowProgress(run, permille); }, Qt::QueuedConnection);
    };
    try {
      finish = job(*stop, progress);
    } catch (const std::exception& e) {
      failure = QString::fromStdString(e.what());
    } catch (...) {
      failure = QStringLiteral("an unknown error");
    }
    QMetaObject::invokeMethod(
        this, [this, run, finish = std::move(finish), failure] { Ended(run, finish, failure); },
        Qt::QueuedConnection);
  });
  Runs.push_back({run, std::move(stop), std::move(thread)});
}

void TBackgroundWork::Cancel() {
  if (!Working()) return;
  StopCurrent();
  ShowCancelled();
  if (Cancelled) Cancelled();
}

void TBackgroundWork::CloseDown() {
  const bool working = Working();
  StopCurrent();
  JoinAll();
  if (!working) return;
  ShowCancelled();
  if (Cancelled) Cancelled();
}

void TBackgroundWork::Drop() {
  StopCurrent();
  hide();
}

void TBackgroundWork::JoinAll() {
  CurrentRun = 0;
  for (TRun& r : Runs) r.Stop->store(true);
  for (TRun& r : Runs) r.Thread.join();
  Runs.clear();
}

// The current work is told to stop; its thread ends in its own time.
void TBackgroundWork::StopCurrent() {
  for (TRun& r : Runs)
    if (r.Id == CurrentRun) r.Stop->store(true);
  CurrentRun = 0;
}

void TBackgroundWork::ShowCancelled() {
  Label->setText(QStringLiteral("Cancelled."));
  Bar->hide();
  CancelButton->hide();
  StartAgainButton->setVisible(static_cast<bool>(StartAgain));
  show();
}

void TBackgroundWork::ShowProgress(std::uint64_t run, int permille) {
  if (run == CurrentRun) Bar->setValue(permille);
}

void TBackgroundWork::Ended(std::uint64_t run, const std::function<void()>& finish, const QString& failure) {
  const auto ended = std::find_if(Runs.begin(), Runs.end(), [run](const TRun& r) { return r.Id == run; });
  if (ended == Runs.end()) return;  // already joined
  ended->Thread.join();              // it has nothing left to do but return
  Runs.erase(ended);
  if (run != CurrentRun) return;
  CurrentRun = 0;
  hide();
  if (!failure.isEmpty()) {
    if (Failed) Failed(failure);
  } else if (finish) {
    finish();
  }
}
