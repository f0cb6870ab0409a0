// The monitor: a dock beside the console that shows the bot think. Its trace lists every event
// the script was run with and, for each trigger whose cause matched, the cause line, each
// condition as substituted with its verdict and the value it compared, the condition that
// stopped it, and each effect as substituted with what it sent; its variables view shows the
// script's variables and the main fields of the game state, refreshed as they change.
#pragma once

#include <QDockWidget>
#include <QElapsedTimer>
#include <QString>
#include <QTime>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

#include "bot/bot.h"
#include "script/explain.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace wyrel::app {

class frmMonitor : public QDockWidget, private ExplainSink {
  Q_OBJECT

 public:
  explicit frmMonitor(Bot& bot, QWidget* parent = nullptr);
  ~frmMonitor() override;

  // Asks the runner to explain each event to the monitor. A sink that was set before goes on
  // receiving every event.
  void attach();
  void detach();

  // At most this many events are kept, the oldest going first.
  void setLimit(int events);
  // Shows only the events of this number (0: all).
  void setEventFilter(std::int16_t event);
  // Shows only the triggers that hold this script line, or those of one cause ("0:3"); the
  // text as typed in the filter box. An empty text shows every trigger.
  void setTriggerFilter(const QString& text);

  // Every event the script runs with, open or not: the last kEarlierEvents are kept, so that
  // the monitor opened later shows what came before it.
  void eventRaised(std::int16_t event);
  static constexpr std::size_t kEarlierEvents = 500;
  // The clock of the events' times; tests set a fixed one.
  std::function<QTime()> now = [] { return QTime::currentTime(); };

  QTreeWidget* trace() const { return tvwTrace_; }
  QTreeWidget* variables() const { return tvwVariables_; }
  void refreshVariables();

 private:
  void explained(const ExplainedEvent& event) override;
  void trim();
  void applyFilter(QTreeWidgetItem* event);
  void applyFilters();
  void variablesChanged();

  // Who and what an event is about, and when, as the game state has it now.
  struct Seen {
    std::uint64_t number;  // counts every event raised
    std::int16_t event;
    qint64 at;  // milliseconds since the monitor was made: told as a time only when shown
    QString who;
    QString what;
  };
  Seen describe(std::int16_t event);
  QTreeWidgetItem* eventItem(const Seen& seen) const;
  void showEarlier();

  Bot& bot_;
  std::deque<Seen> earlier_;
  // The wall clock is read once; an event's time is counted from it, since reading the clock
  // for every event of a burst would cost more than the event (the time zone is looked up).
  QTime clockAt_;
  QElapsedTimer sinceClock_;
  std::uint64_t raised_ = 0;
  std::uint64_t shownUpTo_ = 0;  // the number of the last event the trace has
  bool attached_ = false;
  ExplainSink* previousSink_ = nullptr;
  QTreeWidget* tvwTrace_;
  QTreeWidget* tvwVariables_;
  QComboBox* cmbEvent_;
  QLineEdit* txtTrigger_;
  QLabel* lblTriggerError_;
  QCheckBox* chkQuiet_;
  int limit_ = 10000;
  std::int16_t eventFilter_ = 0;
  // Null while the filter box holds something that is neither a line nor a cause.
  std::optional<ExplainFilter> triggerFilter_ = ExplainFilter{};
  bool refreshPending_ = false;
};

}  // namespace wyrel::app
