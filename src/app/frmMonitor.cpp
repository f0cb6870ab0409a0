/*
 * Draws the script's runs as a tree of events, triggers and steps, with a second tab for variables
 * and game state. attach() puts the recorder in front of the bot's handlers and wraps its trace
 * sink; an "event N" message then opens an event node, and the conditions and effects that follow
 * go beneath it. Nothing announces a trigger, so triggerFor() works out where one ends from the
 * verdicts and effects seen so far. Filters merely hide nodes, while finishEvent() and the limit
 * delete them for good. Variable changes are gathered and shown on the next turn of the event
 * loop.
 */
#include "app/frmMonitor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <array>

#include "app/qt_text.h"
#include "text/text.h"

namespace wyrel::app {

namespace {

// Indexed by event number (1 to 49), in the order of the event table.
constexpr std::array<const char*, 50> kEventNames = {
    "",
    "script loaded",
    "connected",
    "disconnected",
    "speech",
    "shout",
    "emote",
    "whisper",
    "own speech",
    "own shout",
    "own emote",
    "own whisper",
    "# message",
    "look result",
    "look description",
    "avatar moved",
    "arrived in Acropolis",
    "arrived in Allegria Island",
    "arrived in Furrabian Nights",
    "arrived in Imaginarium",
    "arrived on a map",
    "visitor arrived",
    "visitor stayed",
    "visitor departed",
    "visitor list done",
    "breath",
    "flame",
    "join request",
    "join invitation",
    "joined",
    "summoned",
    "system line about you",
    "system line about your",
    "summoned after a request",
    "joined after a request",
    "system line about a player",
    "online",
    "offline",
    "bot trigger",
    "player trigger",
    "cookie between others",
    "cookie from the bot",
    "cookie to the bot",
    "standard time",
    "dice (short)",
    "dice (listed)",
    "timer tick",
    "typed after &",
    "dream appears",
    "dream disappears",
};

// Set on the top-level items: the event number that applyFilter() compares with the chosen kind.
constexpr int kEventRole = Qt::UserRole;
// Set on the step items: the script line that the text filter searches, whatever the columns
// display.
constexpr int kLineRole = Qt::UserRole + 1;

QString Text(const std::string& s) {
  return ToQ(s);
}

QString Number(std::int16_t n) {
  return QString::number(n);
}

}  // namespace

const char* EventName(std::int16_t event) {
  // Slot 0 is a filler that keeps index and event number equal, so 0 and 50 both give "unknown"
  // while 49 gives the last name.
  if (event < 1 || event >= static_cast<std::int16_t>(kEventNames.size())) return "unknown";
  return kEventNames[static_cast<std::size_t>(event)];
}

bool TraceRecorder::evaluateCondition(std::string& line, std::int16_t n) {
  // The inner handler gets the line by reference and may rewrite it, so the trace keeps a copy
  // made beforehand.
  const std::string asWritten = line;
  // With no inner handler a condition counts as false; it is recorded all the same.
  const bool verdict = inner_ ? inner_->evaluateCondition(line, n) : false;
  sink_.condition(asWritten, n, verdict);
  return verdict;
}

void TraceRecorder::executeEffect(std::string& line, std::int16_t number) {
  const std::string asWritten = line;
  // The effect runs before the sink hears of it, so the refresh the sink asks for comes after the
  // change.
  if (inner_) inner_->executeEffect(line, number);
  sink_.effect(asWritten, number);
}

// The monitor is its own recorder's sink. Building it does not start the trace: the bot is left
// untouched until attach() is called, and it must outlive this dock because detach() writes to it.
frmMonitor::frmMonitor(Bot& bot, QWidget* parent)
    : QDockWidget(QStringLiteral("Monitor"), parent), bot_(bot), recorder_(bot.handlers, *this) {
  setObjectName(QStringLiteral("dckMonitor"));
  auto* tabs = new QTabWidget(this);
  tabs->setObjectName(QStringLiteral("tsMonitor"));

  auto* tracePage = new QWidget(tabs);
  auto* traceColumn = new QVBoxLayout(tracePage);
  auto* filters = new QHBoxLayout;
  cmbEvent_ = new QComboBox(tracePage);
  cmbEvent_->setObjectName(QStringLiteral("cmbTraceEvent"));
  cmbEvent_->setToolTip(QStringLiteral("Show only the events of one kind"));
  // The 0 stored here is the value that eventFilter_ takes to mean "no filter".
  cmbEvent_->addItem(QStringLiteral("All events"), 0);
  for (std::int16_t e = 1; e < static_cast<std::int16_t>(kEventNames.size()); ++e) {
    cmbEvent_->addItem(QStringLiteral("%1: %2").arg(e).arg(QString::fromLatin1(EventName(e))), e);
  }
  txtTrigger_ = new QLineEdit(tracePage);
  txtTrigger_->setObjectName(QStringLiteral("txtTraceTrigger"));
  txtTrigger_->setPlaceholderText(QStringLiteral("Trigger line contains..."));
  txtTrigger_->setToolTip(QStringLiteral("Show only the triggers one of whose lines holds this"));
  txtTrigger_->setClearButtonEnabled(true);
  chkQuiet_ = new QCheckBox(QStringLiteral("&Only events that ran triggers"), tracePage);
  chkQuiet_->setObjectName(QStringLiteral("chkTraceQuiet"));
  chkQuiet_->setChecked(true);
  filters->addWidget(cmbEvent_);
  filters->addWidget(txtTrigger_, 1);
  traceColumn->addLayout(filters);
  traceColumn->addWidget(chkQuiet_);
  tvwTrace_ = new QTreeWidget(tracePage);
  tvwTrace_->setObjectName(QStringLiteral("tvwTrace"));
  tvwTrace_->setHeaderLabels({QStringLiteral("Step"), QStringLiteral("Result")});
  tvwTrace_->setUniformRowHeights(true);
  tvwTrace_->header()->setStretchLastSection(false);
  tvwTrace_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  tvwTrace_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  traceColumn->addWidget(tvwTrace_, 1);
  tabs->addTab(tracePage, QStringLiteral("&Trace"));

  tvwVariables_ = new QTreeWidget(tabs);
  tvwVariables_->setObjectName(QStringLiteral("tvwVariables"));
  tvwVariables_->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Contents")});
  tvwVariables_->setUniformRowHeights(true);
  // refreshVariables() finds these groups by position, 0 and 1, so their order must match the one
  // used there.
  for (const char* group : {"Script variables", "Game state"}) {
    auto* item = new QTreeWidgetItem(tvwVariables_, {QString::fromLatin1(group)});
    item->setExpanded(true);
    item->setFirstColumnSpanned(true);
  }
  tabs->addTab(tvwVariables_, QStringLiteral("&Variables"));
  setWidget(tabs);

  // Connected after the box is filled: adding the first item already changes the current index,
  // which would run applyFilters() before the trace tree exists.
  connect(cmbEvent_, &QComboBox::currentIndexChanged, this, [this] {
    eventFilter_ = static_cast<std::int16_t>(cmbEvent_->currentData().toInt());
    applyFilters();
  });
  connect(txtTrigger_, &QLineEdit::textChanged, this, [this](const QString& text) {
    triggerFilter_ = text;
    applyFilters();
  });
  refreshVariables();
}

// The bot would otherwise keep a pointer to recorder_ and a sink that captures this object.
frmMonitor::~frmMonitor() {
  detach();
}

// Calling this twice must do nothing the second time: the recorder would become its own inner
// handler and call itself without end. For the same reason the old handlers are stored before the
// recorder takes their place.
void frmMonitor::attach() {
  if (attached_) return;
  attached_ = true;
  recorder_.setInner(bot_.handlers);
  bot_.handlers = &recorder_;
  previousTrace_ = bot_.traceSink;
  bot_.traceSink = [this](const std::string& message) {
    if (previousTrace_) previousTrace_(message);
    // The runner says "event N" as it starts a run.
    if (message.rfind("event ", 0) == 0) {
      // Skips the six characters of "event ", so "event 46" raises event 46.
      eventRaised(text::RoundToInt16(text::ReadNumber(message.substr(6))));
    }
  };
}

// The handlers are given back only if the recorder is still in place, so a replacement made since
// then survives. The sink cannot be compared that way and is put back regardless; whoever wraps it
// after attach() has to unwrap it before this runs.
void frmMonitor::detach() {
  if (!attached_) return;
  attached_ = false;
  if (bot_.handlers == &recorder_) bot_.handlers = recorder_.inner();
  bot_.traceSink = previousTrace_;
}

// Closes the event before and opens a new one. The limit is applied here, from the oldest end; as
// setLimit() keeps it at 1 or more, the event just added is never the one deleted. Clearing
// currentTrigger_ is enough to make the next step start a new trigger, whatever the two trigger
// flags still say.
void frmMonitor::eventRaised(std::int16_t event) {
  finishEvent();
  currentEvent_ = new QTreeWidgetItem(
      {QStringLiteral("Event %1: %2").arg(event).arg(QString::fromLatin1(EventName(event)))});
  currentEvent_->setData(0, kEventRole, static_cast<int>(event));
  tvwTrace_->addTopLevelItem(currentEvent_);
  currentTrigger_ = nullptr;
  while (tvwTrace_->topLevelItemCount() > limit_) delete tvwTrace_->takeTopLevelItem(0);
  // Hiding has an effect only on an item that is already in the tree, so the filter comes after
  // the insertion.
  applyFilter(currentEvent_);
  variablesChanged();
}

// An event that no trigger answered is only noise beside the timer's tick every second.
void frmMonitor::finishEvent() {
  // An event is judged when the next one begins, so an empty event stays visible until then. The
  // box is read at that moment: ticking it later does not remove empty events kept earlier, and
  // clearing it brings none back.
  if (currentEvent_ && currentEvent_->childCount() == 0 && chkQuiet_->isChecked()) {
    delete tvwTrace_->takeTopLevelItem(tvwTrace_->indexOfTopLevelItem(currentEvent_));
  }
  // Both may point at items just deleted.
  currentEvent_ = nullptr;
  currentTrigger_ = nullptr;
}

// Returns the trigger the next step belongs to, opening one where needed. For the steps true,
// false, true, effect, effect, true it makes three: the first ends with the false verdict, the
// second holds one condition and both effects, and the last condition opens the third. Effects in
// a row stay together.
QTreeWidgetItem* frmMonitor::triggerFor(bool isCondition) {
  // A step that arrives before any event was announced is kept under "Event 0: unknown".
  if (!currentEvent_) eventRaised(0);
  // A new trigger starts after a false condition, and with a condition after effects.
  if (!currentTrigger_ || triggerFailed_ || (isCondition && triggerEffects_)) {
    currentTrigger_ = new QTreeWidgetItem(currentEvent_, {QStringLiteral("Trigger")});
    currentTrigger_->setExpanded(true);
    currentEvent_->setExpanded(true);
    triggerFailed_ = false;
    triggerEffects_ = false;
  }
  return currentTrigger_;
}

void frmMonitor::condition(const std::string& line, std::int16_t, bool verdict) {
  QTreeWidgetItem* trigger = triggerFor(true);
  auto* step = new QTreeWidgetItem(
      trigger, {Text(line), verdict ? QStringLiteral("true") : QStringLiteral("false")});
  step->setData(0, kLineRole, Text(line));
  step->setToolTip(0, Text(line));
  // A false verdict closes the trigger, so a later true one lands in a new row and cannot
  // overwrite "not fired". "conditions hold" stands until an effect turns it into "fired".
  if (!verdict) {
    triggerFailed_ = true;
    trigger->setText(1, QStringLiteral("not fired"));
  } else {
    trigger->setText(1, QStringLiteral("conditions hold"));
  }
  // Run again for each step, since an event hidden by the text filter may match through the line
  // just added.
  applyFilter(currentEvent_);
}

void frmMonitor::effect(const std::string& line, std::int16_t number) {
  QTreeWidgetItem* trigger = triggerFor(false);
  auto* step = new QTreeWidgetItem(trigger, {Text(line), QStringLiteral("effect %1").arg(number)});
  step->setData(0, kLineRole, Text(line));
  step->setToolTip(0, Text(line));
  // Makes the next condition open a new trigger.
  triggerEffects_ = true;
  trigger->setText(1, QStringLiteral("fired"));
  applyFilter(currentEvent_);
  variablesChanged();
}

// Goes through the combo box, whose signal sets eventFilter_ and filters the tree, so box and
// filter cannot disagree. A number not in the list selects "All events".
void frmMonitor::setEventFilter(std::int16_t event) {
  const int index = cmbEvent_->findData(static_cast<int>(event));
  cmbEvent_->setCurrentIndex(index < 0 ? 0 : index);
}

void frmMonitor::setTriggerFilter(const QString& text) {
  txtTrigger_->setText(text);
}

// A trigger matches when one of its lines contains the text in any letter case, and is then shown
// with all its steps. With no text given, events without triggers stay visible; with one, an event
// needs a matching trigger as well as the right number.
void frmMonitor::applyFilter(QTreeWidgetItem* event) {
  if (!event) return;
  const int number = event->data(0, kEventRole).toInt();
  bool anyTrigger = false;
  for (int t = 0; t < event->childCount(); ++t) {
    QTreeWidgetItem* trigger = event->child(t);
    bool holds = triggerFilter_.isEmpty();
    for (int s = 0; s < trigger->childCount() && !holds; ++s) {
      holds = trigger->child(s)
                  ->data(0, kLineRole)
                  .toString()
                  .contains(triggerFilter_, Qt::CaseInsensitive);
    }
    trigger->setHidden(!holds);
    anyTrigger = anyTrigger || holds;
  }
  const bool eventShown = eventFilter_ == 0 || eventFilter_ == number;
  event->setHidden(!eventShown || (!triggerFilter_.isEmpty() && !anyTrigger));
}

void frmMonitor::applyFilters() {
  for (int i = 0; i < tvwTrace_->topLevelItemCount(); ++i) applyFilter(tvwTrace_->topLevelItem(i));
}

void frmMonitor::variablesChanged() {
  // Many effects can run in one line's handling; the view is brought up to date once after.
  if (refreshPending_) return;
  refreshPending_ = true;
  // The flag drops before the refresh, so a later change can ask for another. Passing this as
  // context cancels the call if the monitor is destroyed first.
  QTimer::singleShot(0, this, [this] {
    refreshPending_ = false;
    refreshVariables();
  });
}

void frmMonitor::refreshVariables() {
  // Reuses rows by position instead of rebuilding the group, which keeps selection and scroll
  // position. Going from five rows to three deletes the last two and rewrites just the cells that
  // differ.
  auto fill = [](QTreeWidgetItem* group, const QList<QStringList>& rows) {
    while (group->childCount() > rows.size()) delete group->takeChild(group->childCount() - 1);
    for (int i = 0; i < rows.size(); ++i) {
      QTreeWidgetItem* row = i < group->childCount() ? group->child(i) : new QTreeWidgetItem(group);
      for (int c = 0; c < 2; ++c) {
        if (row->text(c) != rows[i][c]) row->setText(c, rows[i][c]);
      }
    }
  };
  QList<QStringList> variables;
  for (const VariableRow& v : bot_.variables.rows())
    variables.append({Text(v.name), Text(v.value)});
  fill(tvwVariables_->topLevelItem(0), variables);

  const GameState& g = bot_.game;
  QStringList dice;
  // Starts at 1 because element 0 is not a die to show. With amount 2, sides 6, total 9 and values
  // {0, 4, 5} the row reads "2d6 = 9 (4, 5)"; an amount of 0 leaves it blank.
  for (std::size_t i = 1; i < g.diceValues.size(); ++i) dice << Number(g.diceValues[i]);
  const QString diceText =
      g.diceAmount == 0
          ? QString()
          : QStringLiteral("%1d%2 = %3%4")
                .arg(g.diceAmount)
                .arg(g.diceSides)
                .arg(g.diceTotal)
                .arg(dice.isEmpty() ? QString()
                                    : QStringLiteral(" (") + dice.join(QStringLiteral(", ")) +
                                          QStringLiteral(")"));
  fill(tvwVariables_->topLevelItem(1),
       {
           {QStringLiteral("Bot name"), Text(g.wyrelName)},
           {QStringLiteral("Map"), Text(g.mapName)},
           {QStringLiteral("Map file"), Text(g.mapFile)},
           {QStringLiteral("Visitors"),
            QStringLiteral("%1: %2").arg(g.visitorCount).arg(Text(g.visitors))},
           {QStringLiteral("Last speaker"), Text(g.speakerName)},
           {QStringLiteral("Last message"), Text(g.messageText)},
           {QStringLiteral("Dice"), diceText},
       });
}

}  // namespace wyrel::app
