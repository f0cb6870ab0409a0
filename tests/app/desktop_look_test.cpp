// The main window as the desktop around it expects: tooltips that say in words what a button
// does, Tab that follows the visual grid, sharp icons on a scaled screen, a size that fits a
// small laptop screen, and a dark theme that stays readable.
#include <QApplication>
#include <QDockWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTest>
#include <QTextBlock>
#include <cmath>

#include "app/console.h"
#include "effects/outgoing_commands.h"
#include "window_rig.h"

using wyrel::test::WindowRig;

namespace {

// Relative luminance as the WCAG defines it, from linearised sRGB.
double Luminance(const QColor& c) {
  // Takes a channel from 0 to 1 and undoes the sRGB curve, which is straight near black and a
  // power above that: 0.5 becomes about 0.214.
  auto linear = [](double v) {
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  // The weights add up to 1, so black gives 0 and white gives 1.
  return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

// The WCAG contrast ratio of two colours.
double Contrast(const QColor& a, const QColor& b) {
  // The added 0.05 keeps the division defined for black: white on black is 1.05 / 0.05 = 21.
  const double la = Luminance(a) + 0.05;
  const double lb = Luminance(b) + 0.05;
  // The lighter colour goes on top, so the order of the arguments does not matter and the result
  // is at least 1.
  return la > lb ? la / lb : lb / la;
}

// The dark theme test repeats two of these colours as literals, Base (28, 28, 30) and the text
// grey 225, so change them together. Text on Base comes to a contrast of about 13.
QPalette DarkPalette() {
  QPalette p;
  p.setColor(QPalette::Window, QColor(40, 40, 44));
  p.setColor(QPalette::WindowText, QColor(225, 225, 225));
  p.setColor(QPalette::Base, QColor(28, 28, 30));
  p.setColor(QPalette::AlternateBase, QColor(48, 48, 52));
  p.setColor(QPalette::Text, QColor(225, 225, 225));
  p.setColor(QPalette::Button, QColor(52, 52, 58));
  p.setColor(QPalette::ButtonText, QColor(225, 225, 225));
  p.setColor(QPalette::Mid, QColor(90, 90, 96));
  p.setColor(QPalette::Link, QColor(120, 170, 255));
  p.setColor(QPalette::PlaceholderText, QColor(160, 160, 160));
  p.setColor(QPalette::Highlight, QColor(60, 100, 170));
  p.setColor(QPalette::HighlightedText, Qt::white);
  return p;
}

}  // namespace

class DesktopLookTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs the function below once for each row, with a fresh window each time. The buttons
  // are looked up by object name, so renaming one breaks its row.
  void tooltipsSayWhatTheButtonDoes_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("tip");
    QTest::newRow("step") << "cmdA_5"
                          << "Move north-west";
    QTest::newRow("sit") << "cmdA_1"
                         << "Sit down";
    QTest::newRow("stand") << "cmdA_0"
                           << "Stand up";
    QTest::newRow("travel") << "cmdB_2"
                            << "Go to Allegria Island";
    QTest::newRow("back") << "cmdB_0"
                          << "Go back to the previous map";
    QTest::newRow("smiley") << "cmdEmoticon_0"
                            << "Add the smiley #SA to the line";
    QTest::newRow("form") << "cmdE_1"
                          << "Turn into an eagle";
  }
  void tooltipsSayWhatTheButtonDoes() {
    QFETCH(QString, button);
    QFETCH(QString, tip);
    // Form_Load is not called, so the tooltips have to be in place as soon as the window is built.
    WindowRig rig;
    auto* b = rig.find<QPushButton>(button);
    QVERIFY(b);
    QCOMPARE(b->toolTip(), tip);
  }

  void noPictureButtonIsLeftWithARawTag() {
    WindowRig rig;
    for (QPushButton* b : rig.window->findChildren<QPushButton*>()) {
      const QString tag = b->property("tag").toString();
      // A button with a caption already says what it does, and one without a tag has no raw text
      // that could leak into its tooltip.
      if (tag.isEmpty() || !b->text().isEmpty()) continue;
      QVERIFY2(!b->toolTip().isEmpty() && b->toolTip() != tag, qPrintable(b->objectName()));
      // The accessible name is what a screen reader speaks for a button with no caption, so the
      // raw tag must not stand there either.
      QVERIFY2(!b->accessibleName().isEmpty() && b->accessibleName() != tag,
               qPrintable(b->objectName()));
    }
  }

  void tabFollowsTheVisualGrid() {
    WindowRig rig;
    rig.window->Form_Load();
    rig.window->show();
    QStringList order;
    QWidget* w = rig.find<QWidget>(QStringLiteral("cmdHelp"));
    // The focus chain is a ring, so the walk ends on coming back to cmdHelp; the guard stops it
    // after 400 steps if it does not.
    for (int guard = 0; w && guard < 400; ++guard) {
      // The chain also holds hidden widgets, ones Tab skips, unnamed inner parts and widgets in
      // other windows; none of these is a stop the user would meet here.
      if (w->isVisible() && (w->focusPolicy() & Qt::TabFocus) && !w->objectName().isEmpty() &&
          w->window() == rig.window.get()) {
        order << w->objectName();
      }
      w = w->nextInFocusChain();
      if (w == rig.find<QWidget>(QStringLiteral("cmdHelp"))) break;
    }
    const QStringList expected{"cmdHelp", "tsControls", "cmdA_5",  "cmdA_0",  "cmdA_6", "cmdA_1",
                               "cmdA_3",  "cmdA_2",     "cmdA_4",  "cmdA_7",  "cmdA_8", "cmdA_9",
                               "cmdA_10", "cmdExit",    "lstView", "txtSend", "txtView"};
    // Only the first 17 stops are pinned. The cmdA numbers are out of sequence on purpose of the
    // check: Tab has to follow position on screen, not the index.
    QCOMPARE(order.mid(0, expected.size()), expected);
  }

  void iconsAreDrawnForScaledScreens() {
    WindowRig rig;
    for (const char* name : {"cmdA_5", "cmdEmoticon_3", "cmdB_2"}) {
      auto* b = rig.find<QPushButton>(QString::fromLatin1(name));
      // Asks for the picture at a device pixel ratio of 2. QIcon does not enlarge a pixmap that is
      // too small, so an icon of 16 pixels passes only if it can supply 32.
      const QPixmap sharp = b->icon().pixmap(b->iconSize(), 2.0);
      QCOMPARE(sharp.size(), b->iconSize() * 2);
    }
    QVERIFY(rig.window->windowIcon().availableSizes().contains(QSize(256, 256)));
  }

  void theWindowFitsASmallLaptopScreen() {
    // 1366 x 768 less a 40-pixel task bar and a title bar of about 30.
    WindowRig rig;
    rig.window->Form_Load();
    rig.window->show();
    // Takes the larger of the layout's hint and the explicit minimum in each direction, as either
    // can stop the user from shrinking the window.
    const QSize least = rig.window->minimumSizeHint().expandedTo(rig.window->minimumSize());
    QVERIFY2(least.width() <= 1366 && least.height() <= 768 - 40 - 30,
             qPrintable(QStringLiteral("%1 x %2").arg(least.width()).arg(least.height())));
    // The extra dock adds to the least size, so the limits of 1366 by 698 are checked again with
    // it open.
    rig.window->findChild<QDockWidget*>(QStringLiteral("dckMonitor"))->show();
    const QSize withMonitor = rig.window->minimumSizeHint();
    QVERIFY2(
        withMonitor.width() <= 1366 && withMonitor.height() <= 768 - 40 - 30,
        qPrintable(QStringLiteral("%1 x %2").arg(withMonitor.width()).arg(withMonitor.height())));
  }

  void aDarkThemeStaysReadable() {
    // The palette belongs to the application and not to the rig, so it is kept here and put back
    // at the end.
    const QPalette before = QApplication::palette();
    WindowRig rig;
    rig.window->Form_Load();
    rig.window->resize(820, 560);
    rig.window->show();
    rig.server.setState(wyrel::SocketState::Connected);
    // Sent before the theme changes, while the two lines further down come after it: rows already
    // written must be readable on the new background too.
    wyrel::SendRaw(rig.bot, "look");
    QApplication::setPalette(DarkPalette());
    QApplication::processEvents();
    rig.bot.shell->consoleAppend("Visitor: hello");
    rig.window->console().append(QStringLiteral("a notice"), wyrel::app::ConsoleKind::Notice);
    auto* list = rig.find<QPlainTextEdit>(QStringLiteral("lstView"));
    const QColor base = list->palette().color(QPalette::Base);
    QCOMPARE(base, QColor(28, 28, 30));
    wyrel::app::Console& console = rig.window->console();
    QCOMPARE(console.count(), 3);
    for (int i = 0; i < console.count(); ++i) {
      const QBrush fg =
          list->document()->findBlockByNumber(i).begin().fragment().charFormat().foreground();
      // No brush means the row has no colour of its own and is drawn in the palette's text colour,
      // so that is the colour to measure.
      const QColor text =
          fg.style() == Qt::NoBrush ? list->palette().color(QPalette::Text) : fg.color();
      // 4.5 is the WCAG minimum for text of normal size; it is applied to a sent, a received and a
      // notice row.
      QVERIFY2(Contrast(text, base) >= 4.5, qPrintable(console.text(i)));
    }
    // The grey view box is the theme's button colour, with the theme's text on it.
    auto* view = rig.find<QPlainTextEdit>(QStringLiteral("txtView"));
    view->setPlainText(QStringLiteral("Visitor: hello"));
    const QImage shot = view->grab().toImage();
    // Twelve pixels in from the lower right corner lies inside the frame and away from the short
    // text at the top, so this is the background as really painted.
    const QColor inside = shot.pixelColor(shot.width() - 12, shot.height() - 12);
    QVERIFY2(Contrast(inside, QColor(225, 225, 225)) >= 4.5, qPrintable(inside.name()));
    QApplication::setPalette(before);
  }
};

QTEST_MAIN(DesktopLookTest)
#include "desktop_look_test.moc"
