/*
 * Fills a dock with a trace of script events and a table of variables. Events arrive by two
 * routes: eventRaised notes a short record in a bounded queue, whether or not the monitor is
 * attached, and explained, reached through the bot's sink between attach and detach, adds a full
 * row with its triggers. The counters raised_ and shownUpTo_ tie the routes together, so that
 * attach lists only noted events the trace has not covered. Filters hide rows, while the limit
 * deletes the oldest.
 */
#include "app/monitor_dock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTime>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <string_view>

#include "app/qt_text.h"
#include "editor/explain_text.h"
#include "script/events.h"

namespace wyrel::app {

namespace {

constexpr int kEventRole = Qt::UserRole;

QString Text(const std::string& s) {
  return ToQ(s);
}

QString Number(std::int16_t n) {
  return QString::number(n);
}

// The number goes in first and the script text last, so a percent sign with a digit in the text is
// not taken for a place marker.
QString LineText(int line, const std::string& text) {
  return QStringLiteral("line %1: %2").arg(line).arg(Text(text));
}

// The event's number and, beside it, the cause line a script writes for it: event 21 is what
// (0:20) answers.
QString EventHeading(std::int16_t event) {
  const std::string name = EventName(event);
  const QString head = QStringLiteral("Event %1 (0:%2)").arg(event).arg(event - 1);
  return name.empty() ? head : head + QStringLiteral(": ") + Text(name);
}

// The name of the player an event is about, where the event names one.
QString PlayerOf(const GameState& g, std::int16_t event) {
  const EventInfo* row = FindEvent(event);
  if (row == nullptr) return {};
  switch (row->player) {
    case EventPlayer::Speaker:
      return Text(g.speakerName);
    case EventPlayer::OwnAvatar:
      return Text(g.wyrelName);
    case EventPlayer::Looked:
      return Text(g.lookName);
    case EventPlayer::Arrived:
      return Text(g.arrivedName);
    case EventPlayer::Stayed:
      return Text(g.stayedName);
    case EventPlayer::Departed:
      return Text(g.departedName);
    case EventPlayer::Actor:
      return Text(g.actorName);
    case EventPlayer::Online:
      return Text(g.onlineName);
    case EventPlayer::CookieFirst:
      return Text(g.cookieFirstName);
    case EventPlayer::CookieSecond:
      return Text(g.cookieSecondName);
    case EventPlayer::None:
      break;
  }
  return {};
}

// A trigger's row keeps its record, so that a filter typed later can still ask about it.
class TriggerItem : public QTreeWidgetItem {
 public:
  // A type of its own lets applyFilter check a child before casting it to TriggerItem.
  static constexpr int kType = QTreeWidgetItem::UserType + 1;
  TriggerItem(QTreeWidgetItem* parent, ExplainedTrigger record)
      : QTreeWidgetItem(parent, kType), record_(std::move(record)) {}
  const ExplainedTrigger& record() const { return record_; }

 private:
  ExplainedTrigger record_;
};

QTreeWidgetItem* Step(QTreeWidgetItem* parent, const QString& step, const QString& result) {
  auto* item = new QTreeWidgetItem(parent, {step, result});
  item->setToolTip(0, step);
  item->setToolTip(1, result);
  return item;
}

void AddTrigger(QTreeWidgetItem* event, const ExplainedTrigger& t) {
  auto* trigger = new TriggerItem(event, t);
  const QString cause = LineText(t.line, t.cause);
  trigger->setText(0, cause);
  trigger->setToolTip(0, cause);
  trigger->setText(
      1, t.fired() ? QStringLiteral("fired")
                   : QStringLiteral("stopped by line %1").arg(t.conditions[*t.firstFailed].line));
  for (std::size_t i = 0; i < t.conditions.size(); ++i) {
    const ExplainedCondition& c = t.conditions[i];
    QString verdict = c.holds ? QStringLiteral("true") : QStringLiteral("false");
    if (!c.subject.empty()) verdict += QStringLiteral(" (%1)").arg(Text(c.subject));
    QTreeWidgetItem* step = Step(trigger, LineText(c.line, c.text), verdict);
    if (t.firstFailed == i) {
      // The condition that stopped the trigger stands out among those that held.
      QFont bold = step->font(0);
      bold.setBold(true);
      step->setFont(0, bold);
      step->setFont(1, bold);
    }
  }
  for (const ExplainedEffect& e : t.effects) {
    QTreeWidgetItem* step = Step(trigger, LineText(e.line, e.text), QString());
    for (const std::string& sent : e.sent) Step(step, Text(sent), QStringLiteral("sent"));
    step->setExpanded(true);
  }
  trigger->setExpanded(true);
}

}  // namespace

frmMonitor::frmMonitor(Bot& bot, QWidget* parent)
    : QDockWidget(QStringLiteral("Monitor"), parent), bot_(bot) {
  setObjectName(QStringLiteral("dckMonitor"));
  auto* tabs = new QTabWidget(this);
  tabs->setObjectName(QStringLiteral("tsMonitor"));

  auto* tracePage = new QWidget(tabs);
  auto* traceColumn = new QVBoxLayout(tracePage);
  cmbEvent_ = new QComboBox(tracePage);
  cmbEvent_->setObjectName(QStringLiteral("cmbTraceEvent"));
  cmbEvent_->setToolTip(QStringLiteral("Show only the events of one kind"));
  // The event table's wordings are long; the dock must not widen the window for them.
  cmbEvent_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  cmbEvent_->setMinimumContentsLength(14);
  cmbEvent_->addItem(QStringLiteral("All events"), 0);
  for (const EventInfo& info : kEvents) {
    const QString name = Text(EventName(info.number));
    cmbEvent_->addItem(QStringLiteral("%1: %2").arg(info.number).arg(name), info.number);
    cmbEvent_->setItemData(cmbEvent_->count() - 1, name, Qt::ToolTipRole);
  }
  txtTrigger_ = new QLineEdit(tracePage);
  txtTrigger_->setObjectName(QStringLiteral("txtTraceTrigger"));
  txtTrigger_->setPlaceholderText(QStringLiteral("Script line or 0:N"));
  txtTrigger_->setToolTip(
      QStringLiteral("Show only the triggers that hold this script line, or those of one cause "
                     "such as 0:3"));
  txtTrigger_->setClearButtonEnabled(true);
  txtTrigger_->setMinimumWidth(
      txtTrigger_->fontMetrics().horizontalAdvance(txtTrigger_->placeholderText()) + 40);
  lblTriggerError_ = new QLabel(tracePage);
  lblTriggerError_->setObjectName(QStringLiteral("lblTraceTriggerError"));
  lblTriggerError_->setWordWrap(true);
  lblTriggerError_->hide();
  // The box is read only when an event arrives in explained. Ticking or clearing it leaves the
  // rows already in the trace as they are, and an event passed over is not added later.
  chkQuiet_ = new QCheckBox(QStringLiteral("&Only events that ran triggers"), tracePage);
  chkQuiet_->setObjectName(QStringLiteral("chkTraceQuiet"));
  chkQuiet_->setChecked(true);
  // Each filter on a row of its own: side by side, neither could be read at the dock's width.
  traceColumn->addWidget(cmbEvent_);
  traceColumn->addWidget(txtTrigger_);
  traceColumn->addWidget(lblTriggerError_);
  traceColumn->addWidget(chkQuiet_);
  tvwTrace_ = new QTreeWidget(tracePage);
  tvwTrace_->setObjectName(QStringLiteral("tvwTrace"));
  tvwTrace_->setHeaderLabels({QStringLiteral("Step"), QStringLiteral("Result")});
  tvwTrace_->setUniformRowHeights(true);
  // Long steps keep their beginning and their end; the whole text is the row's tooltip.
  tvwTrace_->setTextElideMode(Qt::ElideMiddle);
  tvwTrace_->header()->setStretchLastSection(false);
  tvwTrace_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  tvwTrace_->header()->setSectionResizeMode(1, QHeaderView::Interactive);
  // The result column holds short words; the steps take the rest of a narrow dock.
  tvwTrace_->header()->resizeSection(
      1, tvwTrace_->fontMetrics().horizontalAdvance(QStringLiteral("0 of 00 fired")) + 8);
  tvwTrace_->setIndentation(tvwTrace_->fontMetrics().horizontalAdvance(QLatin1Char('M')));
  traceColumn->addWidget(tvwTrace_, 1);
  tabs->addTab(tracePage, QStringLiteral("&Trace"));

  tvwVariables_ = new QTreeWidget(tabs);
  tvwVariables_->setObjectName(QStringLiteral("tvwVariables"));
  tvwVariables_->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Contents")});
  tvwVariables_->setUniformRowHeights(true);
  tvwVariables_->setTextElideMode(Qt::ElideMiddle);
  // The names are short and must be read whole; the contents take what is left.
  tvwVariables_->header()->setStretchLastSection(true);
  tvwVariables_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  // refreshVariables finds these groups by position, script variables at 0 and game state at 1, so
  // their order must stay.
  for (const char* group : {"Script variables", "Game state"}) {
    auto* item = new QTreeWidgetItem(tvwVariables_, {QString::fromLatin1(group)});
    item->setExpanded(true);
    item->setFirstColumnSpanned(true);
  }
  tabs->addTab(tvwVariables_, QStringLiteral("&Variables"));
  setWidget(tabs);

  // The signals are connected only now because adding the first entry to the combo box already
  // changes its index, and applyFilters needs tvwTrace_ to exist.
  connect(cmbEvent_, &QComboBox::currentIndexChanged, this, [this] {
    eventFilter_ = static_cast<std::int16_t>(cmbEvent_->currentData().toInt());
    applyFilters();
  });
  connect(txtTrigger_, &QLineEdit::textChanged, this, [this](const QString& text) {
    triggerFilter_ = ParseExplainFilter(FromQ(text.trimmed()));
    lblTriggerError_->setText(
        triggerFilter_ ? QString()
                       : QStringLiteral("\"%1\" is neither a script line number nor a cause "
                                        "such as 0:3; every trigger is shown.")
                             .arg(text.trimmed()));
    lblTriggerError_->setVisible(!triggerFilter_);
    applyFilters();
  });
  refreshVariables();
}

// Takes the dock out of the bot's sink before it goes, so the bot must outlive the dock.
frmMonitor::~frmMonitor() {
  detach();
}

// A second call does nothing. Without that check previousSink_ would become this object, and
// explained would call itself without end.
void frmMonitor::attach() {
  if (attached_) return;
  attached_ = true;
  showEarlier();
  previousSink_ = bot_.explainSink;
  bot_.explainSink = this;
}

void frmMonitor::detach() {
  if (!attached_) return;
  attached_ = false;
  // The earlier sink is put back only while this one is still installed; a sink set since then is
  // left in place.
  if (bot_.explainSink == this) bot_.explainSink = previousSink_;
  previousSink_ = nullptr;
}

// A limit below 1 becomes 1, because explained goes on using the row it has just added after trim
// has run.
void frmMonitor::setLimit(int events) {
  limit_ = events < 1 ? 1 : events;
  trim();
}

void frmMonitor::trim() {
  while (tvwTrace_->topLevelItemCount() > limit_) delete tvwTrace_->takeTopLevelItem(0);
}

frmMonitor::Seen frmMonitor::describe(std::int16_t event) {
  // Both clocks start at the first event described, not in the constructor, so a replacement for
  // now takes effect if set before that.
  if (!sinceClock_.isValid()) {
    clockAt_ = now();
    sinceClock_.start();
  }
  const GameState& g = bot_.game;
  Seen seen{raised_, event, sinceClock_.elapsed(), PlayerOf(g, event), QString()};
  const EventInfo* row = FindEvent(event);
  // The message is taken only for events whose table row lists messageText. For others the game
  // state could still hold the text of an earlier message.
  if (row && std::string_view(row->fields).find("messageText") != std::string_view::npos) {
    seen.what = Text(g.messageText);
  }
  return seen;
}

QTreeWidgetItem* frmMonitor::eventItem(const Seen& seen) const {
  // The remainder of a day's 86400000 milliseconds fits an int, and QTime wraps at midnight: a
  // start at 23:59:50 and 15000 milliseconds give 00:00:05.
  const QString when =
      clockAt_.addMSecs(static_cast<int>(seen.at % 86400000)).toString(QStringLiteral("HH:mm:ss"));
  QString heading = EventHeading(seen.event);
  QStringList about;
  if (!seen.who.isEmpty()) about << seen.who;
  if (!seen.what.isEmpty()) about << QStringLiteral("\"%1\"").arg(seen.what);
  QString tip = heading + QStringLiteral("\nat ") + when;
  if (!about.isEmpty()) {
    heading += QStringLiteral(" \u2014 ") + about.join(QStringLiteral(": "));
    tip += QStringLiteral("\nwho: ") + (seen.who.isEmpty() ? QStringLiteral("-") : seen.who) +
           QStringLiteral("\nwhat: ") + (seen.what.isEmpty() ? QStringLiteral("-") : seen.what);
  }
  // The time at the end: the middle is what a narrow dock leaves out.
  auto* item = new QTreeWidgetItem({heading + QStringLiteral(" \u00b7 ") + when});
  item->setToolTip(0, tip);
  item->setData(0, kEventRole, static_cast<int>(seen.event));
  return item;
}

// Timer ticks are counted too, though not kept, so the numbers in earlier_ can have gaps;
// showEarlier needs only their order. Counting comes first because describe copies raised_ into
// the record.
void frmMonitor::eventRaised(std::int16_t event) {
  ++raised_;
  // The timer's tick every second would push everything else out.
  if (event == event::kTimerTick) return;
  earlier_.push_back(describe(event));
  if (earlier_.size() > kEarlierEvents) earlier_.pop_front();
}

// Lists the noted events numbered above shownUpTo_, then moves the mark. With the mark at 40 and
// raised_ at 43, those kept among 41 to 43 are added; attaching again with nothing new adds none.
// The queue is not emptied, so the mark alone prevents repeats.
void frmMonitor::showEarlier() {
  QList<QTreeWidgetItem*> items;
  for (const Seen& seen : earlier_) {
    if (seen.number <= shownUpTo_) continue;
    QTreeWidgetItem* item = eventItem(seen);
    item->setText(1, QStringLiteral("earlier"));
    item->setToolTip(1, QStringLiteral("Raised while the monitor was closed: the triggers were "
                                       "not followed."));
    items << item;
  }
  shownUpTo_ = raised_;
  tvwTrace_->addTopLevelItems(items);
  trim();
  for (QTreeWidgetItem* item : items) applyFilter(item);
}

// Reached through explainSink while attached. The earlier sink is served first, so the quiet box
// and the filters here take nothing away from it.
void frmMonitor::explained(const ExplainedEvent& event) {
  if (previousSink_) previousSink_->explained(event);
  variablesChanged();
  // The mark moves before the early return, so that an event left out here does not come back as
  // an earlier one at the next attach.
  shownUpTo_ = raised_;
  // An event that no trigger answered is only noise beside the timer's tick every second.
  if (event.triggers.empty() && chkQuiet_->isChecked()) return;
  // What the game state says of it now, at its end, which is where its fields were set.
  Seen seen = describe(event.event);
  QTreeWidgetItem* item = eventItem(seen);
  if (!event.triggers.empty()) {
    std::size_t fired = 0;
    for (const ExplainedTrigger& t : event.triggers) fired += t.fired() ? 1 : 0;
    item->setText(1, QStringLiteral("%1 of %2 fired").arg(fired).arg(event.triggers.size()));
  }
  for (const ExplainedTrigger& t : event.triggers) AddTrigger(item, t);
  tvwTrace_->addTopLevelItem(item);
  item->setExpanded(true);
  // The new row is the last and the limit is at least 1, so trim cannot delete it. The filter
  // comes after adding because Qt ignores setHidden on an item outside a tree.
  trim();
  applyFilter(item);
}

// A number without an entry falls back to All events. Changing the index emits the signal, and its
// handler stores the filter and applies it.
void frmMonitor::setEventFilter(std::int16_t event) {
  const int index = cmbEvent_->findData(static_cast<int>(event));
  cmbEvent_->setCurrentIndex(index < 0 ? 0 : index);
}

void frmMonitor::setTriggerFilter(const QString& text) {
  txtTrigger_->setText(text);
}

// Hides the triggers the filter refuses, then the event itself if its number is not the chosen one
// or, under a trigger filter, if no trigger is left. A row marked earlier has no triggers, so a
// trigger filter hides it. Text that could not be parsed counts as no filter.
void frmMonitor::applyFilter(QTreeWidgetItem* event) {
  const ExplainFilter filter = triggerFilter_.value_or(ExplainFilter{});
  const bool filtered = filter.line || filter.cause;
  bool anyTrigger = false;
  for (int t = 0; t < event->childCount(); ++t) {
    QTreeWidgetItem* trigger = event->child(t);
    const bool accepted = trigger->type() != TriggerItem::kType ||
                          filter.accepts(static_cast<TriggerItem*>(trigger)->record());
    trigger->setHidden(!accepted);
    anyTrigger = anyTrigger || accepted;
  }
  const int number = event->data(0, kEventRole).toInt();
  const bool eventShown = eventFilter_ == 0 || eventFilter_ == number;
  event->setHidden(!eventShown || (filtered && !anyTrigger));
}

void frmMonitor::applyFilters() {
  for (int i = 0; i < tvwTrace_->topLevelItemCount(); ++i) applyFilter(tvwTrace_->topLevelItem(i));
}

void frmMonitor::variablesChanged() {
  // Many effects can run in one line's handling; the view is brought up to date once after.
  if (refreshPending_) return;
  refreshPending_ = true;
  // A delay of 0 runs the refresh once control is back in the event loop. Naming this object as
  // context cancels it if the dock is destroyed first.
  QTimer::singleShot(0, this, [this] {
    refreshPending_ = false;
    refreshVariables();
  });
}

void frmMonitor::refreshVariables() {
  // Existing rows are reused, surplus ones deleted from the end and new ones appended: five rows
  // filled with three lose the last two. Text is set only where it differs. Each entry must hold
  // two strings, since columns 0 and 1 are read unchecked.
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
  for (std::size_t i = 1; i < g.diceValues.size(); ++i) dice << Number(g.diceValues[i]);
  // Two six-sided dice showing 4 and 5 with a total of 9 read 2d6 = 9 (4, 5). Without single
  // values the parentheses are dropped, and an amount of 0 leaves the row's contents empty.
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
