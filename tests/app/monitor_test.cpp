// The monitor beside the console: the trace of a replayed session with a trigger that fired
// and one that did not, its filters and its bound, and the variables view as values change.
#include <QAction>
#include <QDockWidget>
#include <QTest>
#include <QTreeWidget>

#include "app/frmMonitor.h"
#include "net/session.h"
#include "window_rig.h"

using wyrel::test::WindowRig;

namespace {

const char* const kScript =
    "WSPK 01.00 Wyrel\r\n"
    "(0:3) someone speaks\r\n"
    "(1:117) {[message]} {hello}\r\n"
    "(5:68) set the variable {greeted} and store {[player]} in it.\r\n"
    "(0:3) someone speaks\r\n"
    "(1:117) {[message]} {bye}\r\n"
    "(5:68) set the variable {left} and store {[player]} in it.\r\n"
    "*Endtriggers* 9999 *Endtriggers*\r\n";

// The trace as text, one line per item, indented by depth; hidden items left out.
QStringList Lines(const QTreeWidgetItem* item, int depth = 0) {
  QStringList out;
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
  const QTreeWidgetItem* g = view->topLevelItem(group);
  for (int i = 0; i < g->childCount(); ++i) {
    if (g->child(i)->text(0) == name) return g->child(i)->text(1);
  }
  return QStringLiteral("<none>");
}

}  // namespace

class MonitorTest : public QObject {
  Q_OBJECT

  struct Session {
    Session() {
      rig.window->Form_Load();
      rig.bot.script.setScriptText(kScript);
      wyrel::AttachSession(rig.bot);
      rig.server.setState(wyrel::SocketState::Connected);
    }
    void receive(const std::string& bytes) { rig.server.deliver(bytes); }
    wyrel::app::frmMonitor& monitor() { return rig.window->monitor(); }
    WindowRig rig;
  };

 private slots:
  void hiddenUntilTheViewMenuShowsIt() {
    Session s;
    s.rig.window->show();
    QVERIFY(!s.monitor().isVisible());
    auto* item = s.rig.find<QAction>(QStringLiteral("mnuMonitor"));
    QVERIFY(item);
    item->trigger();
    QVERIFY(s.monitor().isVisible());
  }

  void aFiredAndAFailedTriggerFromAReplayedSession() {
    Session s;
    s.receive("(Alice: hello\n(Bob: bye\n");
    QCOMPARE(Trace(s.monitor().trace()),
             (QStringList{
                 "Event 4: speech",
                 "  Trigger | fired",
                 "    (1:117) {[message]} {hello} | true",
                 "    (5:68) set the variable {greeted} and store {[player]} in it. | effect 69",
                 "  Trigger | not fired",
                 "    (1:117) {[message]} {bye} | false",
                 "Event 4: speech",
                 "  Trigger | not fired",
                 "    (1:117) {[message]} {hello} | false",
                 "  Trigger | fired",
                 "    (1:117) {[message]} {bye} | true",
                 "    (5:68) set the variable {left} and store {[player]} in it. | effect 69",
             }));
    // The work was done as without the monitor.
    QCOMPARE(s.rig.bot.variables.find("[greeted]")->value, std::string("Alice"));
    QCOMPARE(s.rig.bot.variables.find("[left]")->value, std::string("Bob"));
  }

  void filtersByEventAndByTriggerLine() {
    Session s;
    // Event 3 after the close of the connection: no trigger answers it, so it is not kept.
    s.receive("(Alice: hello\n");
    s.rig.server.setState(wyrel::SocketState::Closed);
    s.rig.server.listener()->onClose();
    s.rig.server.setState(wyrel::SocketState::Connected);
    wyrel::sckServer_Connect(s.rig.bot);
    s.receive("(Bob: bye\n");
    QCOMPARE(s.monitor().trace()->topLevelItemCount(), 2);
    s.monitor().setTriggerFilter(QStringLiteral("{left}"));
    QCOMPARE(Trace(s.monitor().trace()),
             (QStringList{
                 "Event 4: speech",
                 "  Trigger | fired",
                 "    (1:117) {[message]} {bye} | true",
                 "    (5:68) set the variable {left} and store {[player]} in it. | effect 69",
             }));
    s.monitor().setTriggerFilter(QString());
    s.monitor().setEventFilter(3);
    QVERIFY(Trace(s.monitor().trace()).isEmpty());
    s.monitor().setEventFilter(4);
    QCOMPARE(Trace(s.monitor().trace()).size(), 12);
  }

  void keepsOnlyTheLatestEvents() {
    Session s;
    s.monitor().setLimit(3);
    for (const char* who : {"A", "B", "C", "D", "E"}) {
      s.receive(std::string("(") + who + ": hello\n");
    }
    QCOMPARE(s.monitor().trace()->topLevelItemCount(), 3);
    QVERIFY(s.rig.find<QTreeWidget>(QStringLiteral("tvwTrace"))
                ->topLevelItem(0)
                ->child(0)
                ->child(1)
                ->text(0)
                .contains(QStringLiteral("{greeted}")));
    QCOMPARE(s.rig.bot.variables.find("[greeted]")->value, std::string("E"));
  }

  void theVariablesViewFollowsTheBot() {
    Session s;
    const QTreeWidget* view = s.monitor().variables();
    QCOMPARE(view->topLevelItem(0)->childCount(), 0);
    s.receive("(Alice: hello\n");
    QTRY_COMPARE(Value(view, 0, QStringLiteral("[greeted]")), QStringLiteral("Alice"));
    QCOMPARE(Value(view, 1, QStringLiteral("Last speaker")), QStringLiteral("Alice"));
    QCOMPARE(Value(view, 1, QStringLiteral("Last message")), QStringLiteral("hello"));
    s.receive("(Carol: hello\n");
    QTRY_COMPARE(Value(view, 0, QStringLiteral("[greeted]")), QStringLiteral("Carol"));
    QCOMPARE(Value(view, 1, QStringLiteral("Last speaker")), QStringLiteral("Carol"));
    QCOMPARE(view->topLevelItem(0)->childCount(), 1);
  }
};

QTEST_MAIN(MonitorTest)
#include "monitor_test.moc"
