// The monitor beside the console: the trace of a replayed session with a trigger that fired
// and one that a later condition stopped, as substituted; its filters and its bound, a sink set
// before it, and the variables view as values change.
#include <QAction>
#include <QCheckBox>
#include <QDockWidget>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTime>
#include <QTreeWidget>

#include "app/monitor_dock.h"
#include "editor/explain_text.h"
#include "net/session.h"
#include "window_rig.h"

using wyrel::test::WindowRig;

namespace {

const char* const kScript =
    "WSPK 01.00 Wyrel\r\n"
    "(0:3) When someone says something,\r\n"
    "(1:6) and the message contains {hello},\r\n"
    "(5:8) say {Hello, [player]!}\r\n"
    "(5:68) set the variable {greeted} and store {[player]} in it.\r\n"
    "(0:3) When someone says something,\r\n"
    "(1:6) and the message contains {bye},\r\n"
    "(1:0) and the speaker is {[greeted]},\r\n"
    "(5:68) set the variable {left} and store {[player]} in it.\r\n"
    "*Endtriggers* 9999 *Endtriggers*\r\n";

// The trace as text, one line per item, indented by depth; hidden items left out.
QStringList Lines(const QTreeWidgetItem* item, int depth = 0) {
  QStringList out;
  // A hidden item takes its whole subtree with it, because the return comes before the children
  // are visited.
  if (item->isHidden()) return out;
  QString line = QString(depth * 2, QLatin1Char(' ')) + item->text(0);
  if (!item->text(1).isEmpty()) line += QStringLiteral(" | ") + item->text(1);
  out << line;
  for (int i = 0; i < item->childCount(); ++i) out << Lines(item->child(i), depth + 1);
  return out;
}

QStringList Trace(const QTreeWidget* tree) {
  QStringList out;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) out << Lines(tree->topLevelItem(i));
  return out;
}

// The contents of one row of the variables view, by group and name.
QString Value(const QTreeWidget* view, int group, const QString& name) {
  // The group must exist, since its item is used without a check. The row is looked up afresh on
  // each call, so a polling caller sees rows that were added or replaced in the meantime.
  const QTreeWidgetItem* g = view->topLevelItem(group);
  for (int i = 0; i < g->childCount(); ++i) {
    if (g->child(i)->text(0) == name) return g->child(i)->text(1);
  }
  // A missing row gives a text of its own, so that it can't pass for a variable with an empty
  // value.
  return QStringLiteral("<none>");
}

}  // namespace

class MonitorTest : public QObject {
  Q_OBJECT

  struct Session {
    explicit Session(wyrel::ExplainSink* earlierSink = nullptr, bool open = true) {
      rig.bot.explainSink = earlierSink;
      rig.window->Form_Load();
      monitor().now = [] { return QTime(20, 15, 7); };
      // The monitor explains what it sees while it is open.
      if (open) rig.window->monitor().toggleViewAction()->trigger();
      rig.bot.script.setScriptText(kScript);
      wyrel::AttachSession(rig.bot);
      rig.server.setState(wyrel::SocketState::Connected);
      // The bot speaks only on the profile's maps.
      rig.bot.profile.maps = "Acropolis";
      receive(";acropoli.map\n");
    }
    void receive(const std::string& bytes) { rig.server.deliver(bytes); }
    void close() {
      rig.server.setState(wyrel::SocketState::Closed);
      rig.server.listener()->onClose();
      rig.server.setState(wyrel::SocketState::Connected);
      wyrel::OnServerConnected(rig.bot);
    }
    wyrel::app::frmMonitor& monitor() { return rig.window->monitor(); }
    WindowRig rig;
  };

 private slots:
  void hiddenUntilTheViewMenuShowsIt() {
    Session s(nullptr, false);
    // A child widget is never visible while its window is hidden, so without this the next check
    // would prove nothing.
    s.rig.window->show();
    QVERIFY(!s.monitor().isVisible());
    // Closed, it leaves the runner on its fast path.
    QCOMPARE(s.rig.bot.explainSink, nullptr);
    auto* item = s.rig.find<QAction>(QStringLiteral("mnuMonitor"));
    QVERIFY(item);
    item->trigger();
    QVERIFY(s.monitor().isVisible());
    QVERIFY(s.rig.bot.explainSink != nullptr);
    item->trigger();
    QCOMPARE(s.rig.bot.explainSink, nullptr);
  }

  void aFiredAndAFailedTriggerFromAReplayedSession() {
    Session s;
    s.receive("(Alice: hello\n(Bob: bye\n");
    QCOMPARE(
        Trace(s.monitor().trace()),
        (QStringList{
            "Event 4 (0:3): someone speaks \u2014 Alice: \"hello\" \u00b7 20:15:07 | 1 of 2 fired",
            "  line 2: (0:3) When someone says something, | fired",
            "    line 3: (1:6) and the message contains {hello}, | true (message \"hello\")",
            "    line 4: (5:8) say {Hello, Alice!}",
            "      S: \"Hello, Alice! | sent",
            "    line 5: (5:68) set the variable {greeted} and store {Alice} in it.",
            "  line 6: (0:3) When someone says something, | stopped by line 7",
            "    line 7: (1:6) and the message contains {bye}, | false (message \"hello\")",
            "    line 8: (1:0) and the speaker is {Alice}, | true (player \"Alice\")",
            "Event 4 (0:3): someone speaks \u2014 Bob: \"bye\" \u00b7 20:15:07 | 0 of 2 fired",
            "  line 2: (0:3) When someone says something, | stopped by line 3",
            "    line 3: (1:6) and the message contains {hello}, | false (message \"bye\")",
            "  line 6: (0:3) When someone says something, | stopped by line 8",
            "    line 7: (1:6) and the message contains {bye}, | true (message \"bye\")",
            "    line 8: (1:0) and the speaker is {Alice}, | false (player \"Bob\")",
        }));
    // The condition that stopped a trigger stands out from the others, also from one asked after
    // it.
    const QTreeWidgetItem* first = s.monitor().trace()->topLevelItem(0)->child(1);
    QVERIFY(first->child(0)->font(0).bold());
    QVERIFY(!first->child(1)->font(0).bold());
    const QTreeWidgetItem* second = s.monitor().trace()->topLevelItem(1)->child(1);
    QVERIFY(!second->child(0)->font(0).bold());
    QVERIFY(second->child(1)->font(0).bold());
    // The work was done as without the monitor.
    QCOMPARE(s.rig.server.sentText(), std::string("\"Hello, Alice!\n"));
    QCOMPARE(s.rig.bot.variables.find("[greeted]")->value, std::string("Alice"));
    QCOMPARE(s.rig.bot.variables.find("[left]"), nullptr);
  }

  void filtersByEventAndByTriggerLineOrCause() {
    Session s;
    // Event 3 after the close of the connection: no trigger answers it, so it is not kept.
    s.receive("(Alice: hello\n");
    s.close();
    s.receive("(Alice: bye\n");
    QCOMPARE(s.monitor().trace()->topLevelItemCount(), 2);

    // A line shows the triggers that came to it: only the second event's second trigger went on
    // to line 9.
    s.monitor().setTriggerFilter(QStringLiteral("9"));
    QCOMPARE(
        Trace(s.monitor().trace()),
        (QStringList{
            "Event 4 (0:3): someone speaks \u2014 Alice: \"bye\" \u00b7 20:15:07 | 1 of 2 fired",
            "  line 6: (0:3) When someone says something, | fired",
            "    line 7: (1:6) and the message contains {bye}, | true (message \"bye\")",
            "    line 8: (1:0) and the speaker is {Alice}, | true (player \"Alice\")",
            "    line 9: (5:68) set the variable {left} and store {Alice} in it.",
        }));
    const struct {
      const char* filter;
      int shownEvents;
      int shownTriggers;
      bool error;
    } cases[] = {
        {"2", 2, 2, false},   {" 6 ", 2, 2, false}, {"0:3", 2, 4, false}, {"(0:3)", 2, 4, false},
        {"0:4", 0, 0, false}, {"40", 0, 0, false},  {"", 2, 4, false},    {"{bye}", 2, 4, true},
        {"0:x", 2, 4, true},  {"-1", 2, 4, true},
    };
    auto* error = s.rig.find<QLabel>(QStringLiteral("lblTraceTriggerError"));
    QVERIFY(error);
    for (const auto& c : cases) {
      s.monitor().setTriggerFilter(QString::fromLatin1(c.filter));
      int events = 0;
      int triggers = 0;
      for (int i = 0; i < s.monitor().trace()->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* event = s.monitor().trace()->topLevelItem(i);
        if (event->isHidden()) continue;
        ++events;
        for (int t = 0; t < event->childCount(); ++t)
          triggers += event->child(t)->isHidden() ? 0 : 1;
      }
      QVERIFY2(events == c.shownEvents && triggers == c.shownTriggers, c.filter);
      // A filter that cannot be read says so instead of quietly showing nothing.
      QVERIFY2(error->isVisibleTo(&s.monitor()) == c.error, c.filter);
    }

    s.monitor().setTriggerFilter(QString());
    s.monitor().setEventFilter(3);
    QVERIFY(Trace(s.monitor().trace()).isEmpty());
    s.monitor().setEventFilter(4);
    QCOMPARE(Trace(s.monitor().trace()).size(), 16);

    // Without the quiet box, an event nobody answered is kept too.
    s.monitor().setEventFilter(0);
    s.rig.find<QCheckBox>(QStringLiteral("chkTraceQuiet"))->setChecked(false);
    s.close();
    QCOMPARE(Trace(s.monitor().trace()).mid(16),
             (QStringList{"Event 3 (0:2): the server connection ended \u00b7 20:15:07",
                          "Event 2 (0:1): the server connection was established \u00b7 20:15:07"}));
  }

  // Opened late, the monitor still shows what came before: the last events, each with the
  // cause line that answers it, who it was about, what was said and when.
  void opensWithTheEventsFromBeforeItWasOpened() {
    Session s(nullptr, false);
    for (int i = 1; i <= 50; ++i) s.receive("(Visitor" + std::to_string(i) + ": hello\n");
    QCOMPARE(s.rig.bot.explainSink, nullptr);  // closed, the runner kept its fast path
    s.rig.find<QAction>(QStringLiteral("mnuMonitor"))->trigger();
    const QStringList trace = Trace(s.monitor().trace());
    QStringList speech;
    for (const QString& line : trace) {
      if (line.contains(QStringLiteral("Event 4 (0:3)"))) speech << line;
    }
    QCOMPARE(speech.size(), 50);
    QCOMPARE(speech.last(), QStringLiteral("Event 4 (0:3): someone speaks \u2014 "
                                           "Visitor50: \"hello\" \u00b7 20:15:07 | earlier"));
    // What follows is followed in full, after what came before.
    s.receive("(Alice: hello\n");
    QCOMPARE(
        Trace(s.monitor().trace()).mid(trace.size(), 1),
        QStringList{"Event 4 (0:3): someone speaks \u2014 Alice: \"hello\" \u00b7 20:15:07 | 1 "
                    "of 2 fired"});
    // Bounded: a long closed hour keeps only the latest.
    s.rig.find<QAction>(QStringLiteral("mnuMonitor"))->trigger();
    for (int i = 0; i < 700; ++i) s.receive("(Bob: hello\n");
    s.rig.find<QAction>(QStringLiteral("mnuMonitor"))->trigger();
    int before = 0;
    for (const QString& line : Trace(s.monitor().trace())) {
      if (line.endsWith(QStringLiteral("| earlier")) && line.contains("Bob")) ++before;
    }
    QVERIFY2(before <= int(wyrel::app::frmMonitor::kEarlierEvents) && before >= 400,
             qPrintable(QString::number(before)));
  }

  // At the dock's own width, the steps and the filters can be read: long texts keep their
  // head and tail, the whole text is the tooltip, and the variables' names are read whole.
  void readableAtTheDocksWidth() {
    Session s;
    s.rig.window->resize(900, 560);
    s.rig.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(s.rig.window.get()));
    s.receive("(Alice: hello\n");
    QTreeWidget* trace = s.monitor().trace();
    QCOMPARE(trace->textElideMode(), Qt::ElideMiddle);
    QTreeWidgetItem* event = trace->topLevelItem(trace->topLevelItemCount() - 1);
    QVERIFY(event->toolTip(0).contains(QStringLiteral("who: Alice")));
    QVERIFY(event->toolTip(0).contains(QStringLiteral("at 20:15:07")));
    auto* filter = s.rig.find<QLineEdit>(QStringLiteral("txtTraceTrigger"));
    QVERIFY2(filter->width() >= filter->fontMetrics().horizontalAdvance(filter->placeholderText()),
             qPrintable(QString::number(filter->width())));
    // The result column holds its short words; the steps have the larger part.
    QVERIFY(trace->header()->sectionSize(1) >=
            trace->fontMetrics().horizontalAdvance(QStringLiteral("1 of 2 fired")));
    QVERIFY(trace->header()->sectionSize(0) > trace->header()->sectionSize(1));
    QTreeWidget* variables = s.monitor().variables();
    QCOMPARE(variables->header()->sectionResizeMode(0), QHeaderView::ResizeToContents);
  }

  void keepsOnlyTheLatestEvents() {
    Session s;
    s.monitor().setLimit(3);
    for (const char* who : {"A", "B", "C", "D", "E"}) {
      s.receive(std::string("(") + who + ": hello\n");
    }
    // Of five events the oldest two, A and B, were dropped, so C is now at the top.
    QCOMPARE(s.monitor().trace()->topLevelItemCount(), 3);
    QCOMPARE(s.rig.find<QTreeWidget>(QStringLiteral("tvwTrace"))
                 ->topLevelItem(0)
                 ->child(0)
                 ->child(1)
                 ->text(0),
             QStringLiteral("line 4: (5:8) say {Hello, C!}"));
    // A lower limit trims the trace at once, without waiting for the next event.
    s.monitor().setLimit(1);
    QCOMPARE(s.monitor().trace()->topLevelItemCount(), 1);
    QCOMPARE(s.rig.bot.variables.find("[greeted]")->value, std::string("E"));
  }

  void aSinkSetBeforeTheMonitorHearsEveryEventStill() {
    QStringList earlier;
    // The printer is declared outside the block so that it outlives the bot, which holds a plain
    // pointer to it.
    wyrel::ExplainPrinter printer(
        {}, [&](const std::string& line) { earlier << QString::fromStdString(line); });
    {
      Session s(&printer);
      s.receive("(Alice: hello\n");
      QCOMPARE(s.monitor().trace()->topLevelItemCount(), 1);
      QVERIFY(earlier.contains(QStringLiteral("    line 4: (5:8) say {Hello, Alice!}")));
      QVERIFY(s.rig.bot.explainSink != &printer && s.rig.bot.explainSink != nullptr);
      // Detaching puts the earlier sink back in place of the monitor's own.
      s.monitor().detach();
      QCOMPARE(s.rig.bot.explainSink, &printer);
    }
  }

  void theVariablesViewFollowsTheBot() {
    Session s;
    const QTreeWidget* view = s.monitor().variables();
    QCOMPARE(view->topLevelItem(0)->childCount(), 0);
    s.receive("(Alice: hello\n");
    // The view may catch up only once the event loop runs, so this polls. The plain comparisons
    // after it rely on the same refresh having filled both groups.
    QTRY_COMPARE(Value(view, 0, QStringLiteral("[greeted]")), QStringLiteral("Alice"));
    QCOMPARE(Value(view, 1, QStringLiteral("Last speaker")), QStringLiteral("Alice"));
    QCOMPARE(Value(view, 1, QStringLiteral("Last message")), QStringLiteral("hello"));
    s.receive("(Carol: hello\n");
    QTRY_COMPARE(Value(view, 0, QStringLiteral("[greeted]")), QStringLiteral("Carol"));
    QCOMPARE(Value(view, 1, QStringLiteral("Last speaker")), QStringLiteral("Carol"));
    // Storing to the same variable again changes its row and doesn't add a second one.
    QCOMPARE(view->topLevelItem(0)->childCount(), 1);
  }
};

// This supplies the main function with the application object that widgets need. The moc file is
// included after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(MonitorTest)
#include "monitor_test.moc"
