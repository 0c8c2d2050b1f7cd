// The readout's one home for threads: engine work that may take seconds (a
// pool's standings, the bracket to win a pool) runs on a thread of its own
// while the window stays usable, shown as a progress bar with a Cancel
// button. The progress and the result come back to the window's thread as
// queued calls. A newer piece of work tells the older one to stop and takes
// its place at once; the older thread is joined when it has stopped. No
// thread is started before the first piece of work, and destroying the row
// (or CloseDown, when the readout closes) stops every thread and joins it.
#pragma once

#include <QWidget>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;

class TBackgroundWork : public QWidget {
 public:
  // Called on the worker thread with the share of the work done (0 to 1).
  using TProgress = std::function<void(double done)>;
  // Runs on the worker thread: does the work, giving up early once `stop` is
  // set, and returns what the window's thread does with the result (called
  // only when the work was not stopped or replaced). An exception it raises
  // is handed to Failed with its text.
  using TJob = std::function<std::function<void()>(const std::atomic<bool>& stop, const TProgress& progress)>;

  // The row shows `what` ("Working out the standings") beside its bar; its
  // bar and button are named `name` + "Progress" and `name` + "Cancel".
  TBackgroundWork(QWidget* parent, const QString& what, const QString& name);
  ~TBackgroundWork() override;

  // Starts `job`, after telling any work still running to stop.
  void Start(TJob job);
  // Tells the work to stop, without waiting for its thread, and shows that
  // it was cancelled, with Start again; Cancelled is then called. The Cancel
  // button does this.
  void Cancel();
  // The readout closes: every thread is told to stop and joined; work that
  // was running counts as cancelled.
  void CloseDown();
  // Nothing is left to work out: the work is told to stop, without waiting
  // for its thread, and the row hides (keeping its room).
  void Drop();
  bool Working() const { return CurrentRun != 0; }

  std::function<void()> Cancelled;
  std::function<void()> StartAgain;  // the Start again button, shown after a cancel
  std::function<void(const QString& why)> Failed;

  QProgressBar* Bar = nullptr;
  QPushButton* CancelButton = nullptr;
  QPushButton* StartAgainButton = nullptr;

 private:
  struct TRun {
    std::uint64_t Id = 0;
    std::shared_ptr<std::atomic<bool>> Stop;
    std::thread Thread;
  };
  void StopCurrent();
  void JoinAll();
  void ShowCancelled();
  void ShowProgress(std::uint64_t run, int permille);
  void Ended(std::uint64_t run, const std::function<void()>& finish, const QString& failure);

  std::vector<TRun> Runs;  // running or ending; the current one (CurrentRun) among them
  std::uint64_t CurrentRun = 0;
  std::uint64_t LastRun = 0;
  QString What;
  QLabel* Label = nullptr;
};
