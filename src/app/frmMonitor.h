// The monitor: a dock beside the console that shows the bot think. Its trace lists every event
// the script was run with, the triggers that answered it, each condition with its verdict and
// each effect with its text; its variables view shows the script's variables and the main
// fields of the game state, refreshed as they change.
#pragma once

#include <QDockWidget>
#include <cstdint>
#include <string>

#include "bot/bot.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace wyrel::app {

// The runner's handlers with every call written down for the monitor; the work is done by the
// handlers that were in place before.
class TraceRecorder : public TriggerHandlers {
 public:
  struct Sink {
    virtual ~Sink() = default;
    virtual void condition(const std::string& line, std::int16_t n, bool verdict) = 0;
    virtual void effect(const std::string& line, std::int16_t number) = 0;
  };
  TraceRecorder(TriggerHandlers* inner, Sink& sink) : inner_(inner), sink_(sink) {}
  TriggerHandlers* inner() const { return inner_; }
  void setInner(TriggerHandlers* inner) { inner_ = inner; }
  bool evaluateCondition(std::string& line, std::int16_t n) override;
  void executeEffect(std::string& line, std::int16_t number) override;

 private:
  TriggerHandlers* inner_;
  Sink& sink_;
};

// The name of an event number as the monitor shows it ("speech", "visitor arrived", ...).
const char* EventName(std::int16_t event);

class frmMonitor : public QDockWidget, private TraceRecorder::Sink {
  Q_OBJECT

 public:
  explicit frmMonitor(Bot& bot, QWidget* parent = nullptr);
  ~frmMonitor() override;

  // Puts the recorder between the runner and its handlers, and listens to the event trace.
  void attach();
  void detach();

  // At most this many events are kept, the oldest going first.
  void setLimit(int events) { limit_ = events < 1 ? 1 : events; }
  // Shows only the events of this number (0: all).
  void setEventFilter(std::int16_t event);
  // Shows only the triggers one of whose lines holds this text.
  void setTriggerFilter(const QString& text);

  QTreeWidget* trace() const { return tvwTrace_; }
  QTreeWidget* variables() const { return tvwVariables_; }
  void refreshVariables();

 private:
  void eventRaised(std::int16_t event);
  void condition(const std::string& line, std::int16_t n, bool verdict) override;
  void effect(const std::string& line, std::int16_t number) override;
  QTreeWidgetItem* triggerFor(bool isCondition);
  void finishEvent();
  void applyFilter(QTreeWidgetItem* event);
  void applyFilters();
  void variablesChanged();

  Bot& bot_;
  TraceRecorder recorder_;
  bool attached_ = false;
  std::function<void(const std::string&)> previousTrace_;
  QTreeWidget* tvwTrace_;
  QTreeWidget* tvwVariables_;
  QComboBox* cmbEvent_;
  QLineEdit* txtTrigger_;
  QCheckBox* chkQuiet_;
  QTreeWidgetItem* currentEvent_ = nullptr;
  QTreeWidgetItem* currentTrigger_ = nullptr;
  // The trigger being followed has come to its end: a false condition or its first effect seen.
  bool triggerFailed_ = false;
  bool triggerEffects_ = false;
  int limit_ = 10000;
  std::int16_t eventFilter_ = 0;
  QString triggerFilter_;
  bool refreshPending_ = false;
};

}  // namespace wyrel::app
