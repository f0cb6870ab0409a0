// The main window: the send box, the control panel, the menus, the console, the settings file
// and the shutdown, the tray menu.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <memory>

#include "app/configuration_dialog.h"
#include "app/console.h"
#include "app/main_window.h"
#include "app/prompter.h"
#include "app/script_window.h"
#include "bot/bot.h"
#include "doubles.h"
#include "engine/engine_bot.h"
#include "scripted_prompter.h"

using wyrel::BoxAnswer;
using wyrel::BoxButtons;
using wyrel::BoxIcon;
using wyrel::app::AppOptions;
using wyrel::app::frmWyrel;

namespace {

// Bytes go out unchanged, since the file is not opened in text mode: the line ends are exactly
// those in the literal. A failed open marks the test as failed but returns from this helper alone,
// not from the test that called it.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// A missing file gives a marker text instead of an empty string, so it cannot pass for an empty
// file. Latin-1 maps each byte to one character and carriage returns stay in, which lets the tests
// compare the exact bytes.
QString ReadAll(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("<missing>");
  return QString::fromLatin1(f.readAll());
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

  struct Rig {
    explicit Rig(bool tray = false, bool recordOffers = true) {
      // The shell until the window takes over.
      wyrel::doubles::Install(bot, {.sckServer = &server, .shell = &shell, .processes = &processes},
                              folder.path().toStdString());
      AppOptions options;
      options.trayAvailable = tray;
      options.checkForUpdate = false;
      window = std::make_unique<frmWyrel>(bot, prompter, options);
      if (recordOffers) {
        window->offerLine = [this](wyrel::Bot&, const std::string& line) {
          offered << QString::fromStdString(line);
          return passLines;
        };
      }
    }
    QString settingsPath() const { return folder.filePath(QStringLiteral("tWyrel.cfg")); }
    template <class T>
    T* find(const QString& name) const {
      return window->findChild<T*>(name);
    }
    QTemporaryDir folder;
    wyrel::EngineBot bot;
    wyrel::test::RecordingSocket server;
    wyrel::test::RecordingProcesses processes;
    wyrel::test::ScriptedPrompter prompter;
    wyrel::test::ScriptedShell shell;
    std::unique_ptr<frmWyrel> window;
    QStringList offered;
    bool passLines = true;
  };

  // The settings file keeps positions in twips, 1440 to the inch. At 96 dots per inch a pixel is
  // 15 twips, so 48 pixels give 720.
  static long long Twips(int pixels, double dpi) { return std::llround(pixels * 1440.0 / dpi); }

 private slots:
  // The first character picks the route: a slash becomes the whisper command, an accent is removed
  // and the rest goes out raw, a colon or a minus stays as typed. Anything else is speech, and its
  // leading quote is added after the line was offered, hence the difference between the offered
  // and sent columns.
  void sendBoxRoutesByFirstCharacter_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("offered");
    QTest::addColumn<QString>("sent");
    QTest::newRow("whisper") << "/Some|Furre hello"
                             << "wh Some|Furre hello"
                             << "wh Some|Furre hello\n";
    QTest::newRow("slash alone") << "/"
                                 << "wh "
                                 << "wh \n";
    QTest::newRow("raw") << "`look"
                         << "look"
                         << "look\n";
    QTest::newRow("accent alone") << "`"
                                  << ""
                                  << "\n";
    QTest::newRow("emote") << ":waves"
                           << ":waves"
                           << ":waves\n";
    QTest::newRow("shout") << "-hello all"
                           << "-hello all"
                           << "-hello all\n";
    QTest::newRow("speech") << "hello there"
                            << "hello there"
                            << "\"hello there\n";
    // An empty box still counts as speech and sends the bare quote; Enter is not ignored.
    QTest::newRow("empty") << ""
                           << ""
                           << "\"\n";
  }
  void sendBoxRoutesByFirstCharacter() {
    QFETCH(QString, typed);
    QFETCH(QString, offered);
    QFETCH(QString, sent);
    Rig rig;
    rig.server.setState(wyrel::SocketState::Connected);
    auto* box = rig.find<QLineEdit>(QStringLiteral("txtSend"));
    QVERIFY(box);
    box->setText(typed);
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(rig.offered, QStringList{offered});
    QCOMPARE(QString::fromStdString(rig.server.sentText()), sent);
    // The box is emptied after sending, ready for the next line.
    QCOMPARE(box->text(), QString());
  }

  void sendBoxHoldsBackWhatTheClientHandlingKeeps() {
    Rig rig;
    rig.server.setState(wyrel::SocketState::Connected);
    // The hook now claims the line, so it has to be offered once and never reach the socket. The
    // box is cleared all the same.
    rig.passLines = false;
    auto* box = rig.find<QLineEdit>(QStringLiteral("txtSend"));
    box->setText(QStringLiteral("desc A quiet dragon"));
    // The Enter key of the number pad is a different key code from Return, used in the other
    // tests; both have to submit.
    QTest::keyClick(box, Qt::Key_Enter);
    QCOMPARE(rig.offered, QStringList{QStringLiteral("desc A quiet dragon")});
    QVERIFY(rig.server.sent.empty());
    QCOMPARE(box->text(), QString());
  }

  void typedLinesGoThroughTheClientLineHandling_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent");
    // The description gets the product's mark appended by the line handling, while speech passes
    // without an addition.
    QTest::newRow("description") << "desc A quiet dragon"
                                 << "desc A quiet dragon [Tesrin Wyrel]\n";
    QTest::newRow("speech") << "hello"
                            << "\"hello\n";
  }
  void typedLinesGoThroughTheClientLineHandling() {
    QFETCH(QString, typed);
    QFETCH(QString, sent);
    // The second argument leaves the window's own hook in place, so the text sent is the result of
    // the real handling and nothing is recorded in offered.
    Rig rig(false, false);
    rig.server.setState(wyrel::SocketState::Connected);
    auto* box = rig.find<QLineEdit>(QStringLiteral("txtSend"));
    box->setText(typed);
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(QString::fromStdString(rig.server.sentText()), sent);
  }

  void smileysAppendInClickOrderAndGoOutWithEnter() {
    Rig rig;
    rig.server.setState(wyrel::SocketState::Connected);
    auto* box = rig.find<QLineEdit>(QStringLiteral("txtSend"));
    box->setText(QStringLiteral("hi "));
    // Indices are not in the order of the codes: button 6 adds #SM and button 15 adds #SP. Both
    // land behind the typed text in the order of the clicks.
    rig.find<QPushButton>(QStringLiteral("cmdEmoticon_6"))->click();
    rig.find<QPushButton>(QStringLiteral("cmdEmoticon_15"))->click();
    QCOMPARE(box->text(), QStringLiteral("hi #SM#SP"));
    // The cursor has to follow to the end, or the next typed character would land in front of the
    // smileys.
    QCOMPARE(box->cursorPosition(), static_cast<int>(box->text().size()));
    QVERIFY(rig.server.sent.empty());
    QTest::keyClick(box, Qt::Key_Return);
    // Without a special first character the finished line is speech, so it leaves with the quote
    // in front.
    QCOMPARE(QString::fromStdString(rig.server.sentText()), QStringLiteral("\"hi #SM#SP\n"));
  }

  // A click sends the button's command and a line feed. No speech quote is added, even for
  // commands such as the turn arrows that look like plain text.
  void quickButtonsSendTheirTags_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("sent");
    QTest::newRow("A stand") << "cmdA_0"
                             << "stand\n";
    QTest::newRow("A turn right") << "cmdA_2"
                                  << ">\n";
    QTest::newRow("A step 3") << "cmdA_8"
                              << "m 3\n";
    QTest::newRow("A use") << "cmdA_10"
                           << "use\n";
    QTest::newRow("B gomap %") << "cmdB_1"
                               << "gomap %\n";
    QTest::newRow("B gomap '") << "cmdB_8"
                               << "gomap '\n";
    QTest::newRow("D phoenix") << "cmdD_3"
                               << "phoenix\n";
    QTest::newRow("D portrait") << "cmdD_5"
                                << "portrchng\n";
    QTest::newRow("E eagle") << "cmdE_1"
                             << "eagle\n";
    const char* const others[][2] = {
        {"cmdA_1", "sit"},     {"cmdA_3", "<"},       {"cmdA_4", "liedown"}, {"cmdA_5", "m 7"},
        {"cmdA_6", "m 9"},     {"cmdA_7", "m 1"},     {"cmdA_9", "get"},     {"cmdB_0", "goback"},
        {"cmdB_2", "goalleg"}, {"cmdB_3", "gomap &"}, {"cmdB_4", "gomap *"}, {"cmdB_5", "gostart"},
        {"cmdB_6", "gomap ("}, {"cmdB_7", "gomap $"}, {"cmdD_0", "wings"},   {"cmdD_1", "dragon"},
        {"cmdD_2", "breath"},  {"cmdD_4", "flame"},   {"cmdE_0", "gryffe"},
    };
    for (const auto& [button, tag] : others) {
      // The line feed is added here, so the table above holds the bare commands.
      QTest::newRow(button) << QString::fromLatin1(button) << QString::fromLatin1(tag) + "\n";
    }
  }
  void quickButtonsSendTheirTags() {
    QFETCH(QString, button);
    QFETCH(QString, sent);
    Rig rig;
    rig.server.setState(wyrel::SocketState::Connected);
    auto* b = rig.find<QPushButton>(button);
    QVERIFY(b);
    b->click();
    QCOMPARE(QString::fromStdString(rig.server.sentText()), sent);
  }

  void eachSmileyButtonAddsItsCode_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("code");
    // The position in this list is the button index. The codes do not run alphabetically: #SM and
    // #SN hold places 6 and 7, and #SG follows at 8.
    const char* const codes[] = {"#SA", "#SB", "#SC", "#SD", "#SE", "#SF", "#SM", "#SN",
                                 "#SG", "#SH", "#SI", "#SJ", "#SK", "#SL", "#SO", "#SP"};
    // The count has to match the list above; a longer list would leave its last codes untested.
    for (int i = 0; i < 16; ++i) QTest::newRow(codes[i]) << i << QString::fromLatin1(codes[i]);
  }
  void eachSmileyButtonAddsItsCode() {
    QFETCH(int, index);
    QFETCH(QString, code);
    Rig rig;
    rig.server.setState(wyrel::SocketState::Connected);
    auto* box = rig.find<QLineEdit>(QStringLiteral("txtSend"));
    auto* smiley = rig.find<QPushButton>(QStringLiteral("cmdEmoticon_%1").arg(index));
    QVERIFY(smiley);
    QVERIFY(smiley->text().isEmpty());  // a picture
    smiley->click();
    QCOMPARE(box->text(), code);
    QVERIFY(rig.server.sent.empty());
  }

  void controlsCarryTheirCaptions_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    const char* const rows[][2] = {
        {"fmeConsole", "Console"},
        {"lblLogo", "Wyrel"},
        {"cmdHelp", "Help"},
        {"fmeControls", "Control Panel"},
        {"cmdExit", "E&xit"},
        {"sbWyrel_1", ""},
        {"sbWyrel_2", "Disconnected"},
        {"cmdA_0", ""},
        {"cmdA_1", "Sit"},
        {"cmdA_4", "Liedown"},
        {"cmdA_9", "Get"},
        {"cmdA_10", "Use"},
        {"cmdB_0", ""},
        {"cmdC_0", "Furcadia  Player Editor"},
        {"cmdC_1", "Furcadia Configuration"},
        {"cmdC_2", "Wyrel Configuration"},
        {"cmdD_0", ""},
        {"cmdD_4", "Flame"},
        {"cmdD_5", "Portrait"},
        {"cmdE_0", "Gryffe"},
        {"cmdE_1", "Eagle"},
    };
    for (const auto& [name, caption] : rows) {
      QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(caption);
    }
  }
  void controlsCarryTheirCaptions() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    Rig rig;
    auto* control = rig.find<QWidget>(name);
    QVERIFY(control);
    const char* property = control->inherits("QGroupBox") ? "title" : "text";
    QCOMPARE(control->property(property).toString(), caption);
  }

  // Every box the user types in or reads from says what it is, and a screen reader hears it.
  void theConsoleBoxesAreLabelled_data() {
    QTest::addColumn<QString>("box");
    QTest::newRow("send box") << "txtSend";
    QTest::newRow("view box") << "txtView";
  }
  void theConsoleBoxesAreLabelled() {
    QFETCH(QString, box);
    Rig rig;
    QWidget* target = rig.find<QWidget>(box);
    bool labelled = false;
    for (QLabel* label : rig.window->findChildren<QLabel*>()) {
      if (label->buddy() == target && !label->text().isEmpty()) labelled = true;
    }
    QVERIFY(labelled);
    QVERIFY(!target->property("placeholderText").toString().isEmpty());
  }

  void statusBarStartsDisconnected() {
    Rig rig;
    QVERIFY(rig.window->findChild<QStatusBar*>(QStringLiteral("sbWyrel")));
    QCOMPARE(rig.find<QLabel>(QStringLiteral("sbWyrel_2"))->toolTip(),
             QStringLiteral("Connection status"));
  }

  void buttonsAndLinesAreDroppedWhileDisconnected() {
    Rig rig;
    rig.find<QPushButton>(QStringLiteral("cmdA_1"))->click();
    auto* box = rig.find<QLineEdit>(QStringLiteral("txtSend"));
    box->setText(QStringLiteral("hello"));
    QTest::keyClick(box, Qt::Key_Return);
    QVERIFY(rig.server.sent.empty());
    // The typed line is offered before the connection matters, so the hook sees it although
    // nothing is sent. The button's command does not pass through the hook and leaves no trace
    // here.
    QCOMPARE(rig.offered, QStringList{QStringLiteral("hello")});
  }

  void pageCStartsTheGameToolsFromTheCurrentFolder_data() {
    QTest::addColumn<QString>("present");
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("configuration") << "CONFIG.EXE" << 1 << "CONFIG.EXE" << QStringList{};
    QTest::newRow("player editor")
        << "FurEd.exe" << 0 << "FurEd.exe" << QStringList{"/home/me/My Furre.ini"};
    QTest::newRow("configuration missing") << "FurEd.exe" << 1 << "" << QStringList{};
    QTest::newRow("player editor missing") << "config.exe" << 0 << "" << QStringList{};
  }
  void pageCStartsTheGameToolsFromTheCurrentFolder() {
    QFETCH(QString, present);
    QFETCH(int, button);
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    Rig rig;
    rig.bot.profile.setFurcadiaCharacter("/home/me/My Furre.ini");
    QFile tool(rig.folder.filePath(present));
    QVERIFY(tool.open(QIODevice::WriteOnly));
    tool.close();
    rig.find<QPushButton>(QStringLiteral("cmdC_%1").arg(button))->click();
    if (program.isEmpty()) {
      QVERIFY(rig.processes.starts.empty());
      return;
    }
    QCOMPARE(rig.processes.starts.size(), std::size_t{1});
    const auto& start = rig.processes.starts.front();
#if defined(_WIN32)
    // The current folder, "\" and the tool's name, as the game's users have it; Windows finds
    // the file in any capitals and takes either separator.
    QCOMPARE(QDir::cleanPath(QDir::fromNativeSeparators(QString::fromStdString(start.program)))
                 .toLower(),
             rig.folder.filePath(program).toLower());
#else
    QCOMPARE(QString::fromStdString(start.program), rig.folder.filePath(program));
#endif
    QStringList args;
    for (const auto& a : start.arguments) args << QString::fromStdString(a);
    QCOMPARE(args, arguments);
    QCOMPARE(QString::fromStdString(start.workingDirectory), rig.folder.path());
  }

  void pageCOpensTheConfigurationWithoutRefresh() {
    Rig rig;
    rig.window->Form_Load();
    // Changed after the dialog was filled by Form_Load. This way in does not refresh the dialog,
    // so it must still show the old, empty owner.
    rig.bot.profile.owners = "Changed|Later";
    QString shownOwner;
    // The callback has to be queued before the click, because the dialog's event loop runs inside
    // the click. It reads the owner and presses OK, which lets the click return.
    QTimer::singleShot(0, rig.window.get(), [&] {
      auto* cfg = rig.window->findChild<wyrel::app::frmCfg*>();
      QVERIFY(cfg && cfg->isVisible());
      shownOwner = cfg->findChild<QComboBox*>(QStringLiteral("cmbOwner"))->currentText();
      cfg->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    });
    rig.find<QPushButton>(QStringLiteral("cmdC_2"))->click();
    QCOMPARE(shownOwner, QString());  // filled when it was created, before the change
    QCOMPARE(QString::fromStdString(rig.bot.profile.owners), QString());  // OK stored the dialog's
    // OK writes the dialog's values back and marks the profile as changed, so the owner set above
    // is replaced by the empty one.
    QVERIFY(rig.bot.profile.profileChanged);
  }

  void tabStripShowsOnlyTheSelectedPage_data() {
    QTest::addColumn<int>("tab");
    for (int i = 0; i < 5; ++i) QTest::newRow(QByteArray(1, char('A' + i)).constData()) << i;
  }
  void tabStripShowsOnlyTheSelectedPage() {
    QFETCH(int, tab);
    Rig rig;
    rig.window->show();
    auto* strip = rig.find<QTabBar>(QStringLiteral("tsControls"));
    QCOMPARE(strip->count(), 5);
    const QStringList names{"&Moves", "&Travel", "T&ools", "&Actions", "&Flight"};
    QCOMPARE(strip->tabText(tab), names[tab]);
    QVERIFY(!strip->tabToolTip(tab).isEmpty());
    // Start from another page so that every click changes the page.
    strip->setCurrentIndex((tab + 1) % 5);
    QTest::mouseClick(strip, Qt::LeftButton, {}, strip->tabRect(tab).center());
    QCOMPARE(strip->currentIndex(), tab);
    for (int i = 0; i < 5; ++i) {
      auto* page = rig.find<QWidget>(QStringLiteral("fmeTab_%1").arg(i));
      QVERIFY(page);
      QCOMPARE(page->isVisible(), i == tab);
    }
  }

  void menusCarryTheirCaptionsShortcutsAndStates_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("new") << "mnuNew"
                         << "&New Wyrel"
                         << "Ctrl+N" << true;
    QTest::newRow("open") << "mnuOpen"
                          << "&Open Wyrel"
                          << "Ctrl+O" << true;
    QTest::newRow("save") << "mnuSave"
                          << "&Save Wyrel"
                          << "Ctrl+S" << true;
    QTest::newRow("save as") << "mnuSaveAs"
                             << "Save Wyrel &As..."
                             << "F12" << true;
    QTest::newRow("exit") << "mnuExit"
                          << "E&xit"
                          << "Ctrl+Q" << true;
    QTest::newRow("configuration") << "mnuCfg"
                                   << "&Configuration"
                                   << "Ctrl+," << true;
    QTest::newRow("script") << "mnuScript"
                            << "&Script"
                            << "F11" << true;
    QTest::newRow("connect") << "mnuConnect"
                             << "&Connect"
                             << "F2" << true;
    QTest::newRow("disconnect") << "mnuDisconnect"
                                << "&Disconnect"
                                << "F3" << false;
    QTest::newRow("stand alone") << "mnuSAM"
                                 << "Stand Alone &Mode"
                                 << "F4" << false;
    QTest::newRow("help") << "mnuGHelp"
                          << "Wyrel &Help"
                          << "F1" << true;
  }
  void menusCarryTheirCaptionsShortcutsAndStates() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, shortcut);
    QFETCH(bool, enabled);
    Rig rig;
    auto* action = rig.find<QAction>(name);
    QVERIFY(action);
    QCOMPARE(action->text(), caption);
    QCOMPARE(action->shortcut().toString(), shortcut);
    QCOMPARE(action->isEnabled(), enabled);
  }

  void fileMenuSavesAndRenewsTheProfile() {
    Rig rig;
    rig.window->Form_Load();
    rig.bot.profile.owners = "Some|Owner";
    const QString chosen = rig.folder.filePath(QStringLiteral("mybot"));
    rig.prompter.fileAnswers.push_back(chosen);
    rig.find<QAction>(QStringLiteral("mnuSaveAs"))->trigger();
    QCOMPARE(rig.prompter.files.size(), std::size_t{1});
    QVERIFY(rig.prompter.files.front().save);
    QCOMPARE(rig.prompter.files.front().title, QStringLiteral("Save Tesrin Wyrel As..."));
    QCOMPARE(rig.prompter.files.front().filter, QStringLiteral("Tesrin Wyrel (*.twm)"));
    QCOMPARE(rig.prompter.files.front().initDir, rig.folder.path());
    QVERIFY(
        ReadAll(chosen + QStringLiteral(".twm")).contains(QStringLiteral("Owners=Some|Owner\r\n")));
    QCOMPARE(rig.window->windowTitle(), QStringLiteral("Tesrin Wyrel 0.9.23 - [") +
                                            QDir::toNativeSeparators(chosen) +
                                            QStringLiteral(".twm]"));
    rig.find<QAction>(QStringLiteral("mnuNew"))->trigger();
    QCOMPARE(rig.window->windowTitle(), QStringLiteral("Tesrin Wyrel 0.9.23"));
    QCOMPARE(rig.bot.profile.owners, std::string());
    QCOMPARE(rig.window->profileFileDialog.fileName, std::string());
  }

  void consoleKeepsABoundedScrollbackAndShowsAClickedLine() {
    Rig rig;
    rig.bot.settings.consoleScrollback = 3;
    rig.window->show();
    for (int i = 1; i <= 5; ++i) rig.bot.shell->consoleAppend("line " + std::to_string(i));
    auto* list = rig.find<QPlainTextEdit>(QStringLiteral("lstView"));
    wyrel::app::Console& console = rig.window->console();
    QCOMPARE(console.count(), 3);
    QCOMPARE(console.text(0), QStringLiteral("line 3"));
    QCOMPARE(console.text(2), QStringLiteral("line 5"));
    auto* view = rig.find<QPlainTextEdit>(QStringLiteral("txtView"));
    view->setPlainText(QStringLiteral("old"));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, console.rowRect(1).center());
    QCOMPARE(view->toPlainText(), QStringLiteral("line 4"));
    console.clear();
    QCOMPARE(console.count(), 0);
  }

  // The forum's address in the help box can be clicked; a sentence's full stop stays outside.
  void addressesInABoxCanBeFollowed_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("linked");
    QTest::newRow("none") << "No address here."
                          << "";
    QTest::newRow("end of a sentence")
        << "See https://forum.example/wyrel."
        << "See <a href=\"https://forum.example/wyrel\">https://forum.example/wyrel</a>.";
    QTest::newRow("markup is shown as text")
        << "<b> at http://x.example/a?b=1&c=2"
        << "&lt;b&gt; at <a href=\"http://x.example/a?b=1&amp;c=2\">"
           "http://x.example/a?b=1&amp;c=2</a>";
  }
  void addressesInABoxCanBeFollowed() {
    QFETCH(QString, text);
    QFETCH(QString, linked);
    QCOMPARE(wyrel::app::LinkedText(text), linked);
  }

  void aboutSaysWhatAndWhichVersion() {
    Rig rig;
    rig.find<QAction>(QStringLiteral("mnuAbout"))->trigger();
    QCOMPARE(rig.prompter.boxes.size(), std::size_t{1});
    QCOMPARE(rig.prompter.boxes[0].title, QStringLiteral("About Tesrin Wyrel"));
    QVERIFY(rig.prompter.boxes[0].text.startsWith(QStringLiteral("Tesrin Wyrel 0.9.23")));
  }

  void helpBoxPointsToTheForum() {
    Rig rig;
    rig.bot.settings.helpForumName = "Sample Forum";
    rig.bot.settings.helpForumUrl = "https://forum.example/wyrel";
    rig.find<QPushButton>(QStringLiteral("cmdHelp"))->click();
    // The button and the menu entry must lead to the same box, so two boxes are expected and both
    // are checked alike.
    rig.find<QAction>(QStringLiteral("mnuGHelp"))->trigger();
    QCOMPARE(rig.prompter.boxes.size(), std::size_t{2});
    for (const auto& box : rig.prompter.boxes) {
      QCOMPARE(box.title, QStringLiteral("Help"));
      QCOMPARE(box.icon, BoxIcon::Information);
      QCOMPARE(box.buttons, BoxButtons::Ok);
      QVERIFY(box.text.contains(QStringLiteral("Sample Forum")));
      QVERIFY(box.text.contains(QStringLiteral("https://forum.example/wyrel")));
    }
  }

  void startupSetsTheCaptionAndReadsTheSettingsFile() {
    Rig rig;
    // The equals sign in the name shows that a line is split at its first one: everything behind
    // it, further signs included, is the value.
    const QString profile = rig.folder.filePath(QStringLiteral("My=Bot.twm"));
    WriteFile(profile, "[General]\r\nOwners=Some|Owner\r\n");
    // Section headings do not matter, and keys match in any capitals. The unknown key is passed
    // over, and the line that starts with an equals sign has no key, so its 9999 must not end up
    // as the top position.
    WriteFile(rig.settingsPath(),
              "[Other]\r\nleft=1440\r\nUnknown=1\r\n=top=9999\r\nTOP=720\r\n"
              "[General]\r\nRecent=" +
                  profile.toLatin1() + "\r\n");
    rig.window->Form_Load();
    QCOMPARE(rig.window->windowTitle(),
             QStringLiteral("Tesrin Wyrel 0.9.23 - [") + profile + QStringLiteral("]"));
    QCOMPARE(rig.bot.profile.owners, std::string("Some|Owner"));
    const double dpiX = rig.window->screen()->logicalDotsPerInchX();
    const double dpiY = rig.window->screen()->logicalDotsPerInchY();
    // Turns twips back into pixels: at 96 dots per inch 1440 / 15 puts the window at x = 96, and
    // 720 / 15 at y = 48.
    QCOMPARE(rig.window->x(), static_cast<int>(std::lround(1440 / (1440.0 / dpiX))));
    QCOMPARE(rig.window->y(), static_cast<int>(std::lround(720 / (1440.0 / dpiY))));
    QVERIFY(rig.prompter.boxes.empty());
  }

  void captionShowsAProfilePathOutsideAscii() {
    Rig rig;
    const QString profile = rig.folder.filePath(QStringLiteral("Dr\u00e4che.twm"));
    WriteFile(profile, "Owners=Found\r\n");
    // In the system's 8-bit form, as the program writes it (on Windows its code page: "\xe4").
    const QString named = QDir::toNativeSeparators(profile);
    WriteFile(rig.settingsPath(), "Recent=" + named.toLocal8Bit() + "\r\n");
    rig.window->Form_Load();
    QCOMPARE(rig.bot.profile.owners, std::string("Found"));
    QCOMPARE(rig.window->windowTitle(),
             QStringLiteral("Tesrin Wyrel 0.9.23 - [") + named + QStringLiteral("]"));
    // Written back in the same form at shutdown.
    QVERIFY(rig.window->close());
    const QString written = ReadAll(rig.settingsPath());
    QVERIFY2(written.contains(QString::fromLatin1("Recent=" + named.toLocal8Bit() + "\r\n")),
             qPrintable(written));
  }

  void settingsFileNameIsFoundInOtherCapitals() {
    Rig rig;
    const QString profile = rig.folder.filePath(QStringLiteral("a.twm"));
    WriteFile(profile, "Owners=Found\r\n");
    // On a file system that tells capitals apart this is a different name from tWyrel.cfg, so the
    // program has to look for it without regard to case. The file also lacks a section heading.
    WriteFile(rig.folder.filePath(QStringLiteral("TWYREL.CFG")),
              "Recent=" + profile.toLatin1() + "\r\n");
    rig.window->Form_Load();
    QCOMPARE(rig.bot.profile.owners, std::string("Found"));
  }

  void startupWithoutSettingsOrWithAMissingProfile_data() {
    QTest::addColumn<QByteArray>("settings");
    QTest::newRow("no settings file") << QByteArray();
    QTest::newRow("recent profile gone") << QByteArray("Recent=/no/such/bot.twm\r\n");
  }
  void startupWithoutSettingsOrWithAMissingProfile() {
    QFETCH(QByteArray, settings);
    Rig rig;
    if (!settings.isEmpty()) WriteFile(rig.settingsPath(), settings);
    rig.window->Form_Load();
    QCOMPARE(rig.window->windowTitle(), QStringLiteral("Tesrin Wyrel 0.9.23"));
    QCOMPARE(rig.window->profileFileDialog.fileName, std::string());
    QVERIFY(rig.prompter.boxes.empty());
  }

  void shutdownWritesTheSettingsFile_data() {
    QTest::addColumn<bool>("minimized");
    QTest::addColumn<bool>("tray");
    QTest::newRow("normal") << false << false;
    QTest::newRow("minimized") << true << false;
    QTest::newRow("hidden to the tray") << true << true;
  }
  void shutdownWritesTheSettingsFile() {
    QFETCH(bool, minimized);
    QFETCH(bool, tray);
    Rig rig(tray);
    rig.window->Form_Load();
    rig.window->profileFileDialog.fileName = "/bots/Sample.twm";
    rig.window->move(96, 48);
    rig.window->show();
    if (minimized) {
      rig.window->showMinimized();
      QTRY_VERIFY(rig.window->isMinimized());
      if (tray) QTRY_VERIFY(!rig.window->isVisible());
    }
    const double dpiX = rig.window->screen()->logicalDotsPerInchX();
    const double dpiY = rig.window->screen()->logicalDotsPerInchY();
    const QString top = minimized ? QStringLiteral("0") : QString::number(Twips(48, dpiY));
    const QString left = minimized ? QStringLiteral("0") : QString::number(Twips(96, dpiX));
    QVERIFY(rig.window->close());
    QCOMPARE(ReadAll(rig.settingsPath()), QStringLiteral("[General]\r\nRecent=/bots/Sample.twm\r\n"
                                                         "Top=") +
                                              top + QStringLiteral("\r\nLeft=") + left +
                                              QStringLiteral("\r\n"));
  }

  void minimizingHidesOnlyWhereThereIsATray_data() {
    QTest::addColumn<bool>("tray");
    QTest::newRow("tray") << true;
    QTest::newRow("no notification area") << false;
  }
  void minimizingHidesOnlyWhereThereIsATray() {
    QFETCH(bool, tray);
    Rig rig(tray);
    rig.window->Form_Load();
    rig.window->show();
    rig.window->showMinimized();
    if (tray) {
      QTRY_VERIFY(!rig.window->isVisible());
    } else {
      // That something does not happen cannot be polled for, so the window gets a little time in
      // which a wrong hide would show.
      QTest::qWait(50);
      // Qt still counts a minimised window as visible; hiding is what takes it off the screen
      // altogether. Without a tray icon a hidden window could not be brought back.
      QVERIFY(rig.window->isVisible());
      QVERIFY(rig.window->isMinimized());
    }
  }

  void shutdownAsksTheSaveQuestionOnce_data() {
    QTest::addColumn<bool>("changed");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saved");
    // The answer is queued here too, but an unchanged profile must lead to no question and no
    // saved file.
    QTest::newRow("unchanged") << false << int(BoxAnswer::Yes) << false;
    QTest::newRow("changed, yes") << true << int(BoxAnswer::Yes) << true;
    QTest::newRow("changed, no") << true << int(BoxAnswer::No) << false;
  }
  void shutdownAsksTheSaveQuestionOnce() {
    QFETCH(bool, changed);
    QFETCH(int, answer);
    QFETCH(bool, saved);
    Rig rig;
    rig.window->Form_Load();
    rig.window->show();
    rig.bot.profile.profileChanged = changed;
    rig.prompter.answers.push_back(static_cast<BoxAnswer>(answer));
    // A profile that never had a file: Yes asks for a name.
    const QString chosen = rig.folder.filePath(QStringLiteral("Named.twm"));
    // Used up only in the Yes row. In the other two rows the file must not appear.
    rig.prompter.fileAnswers.push_back(chosen);
    // Unsaved script changes are not asked about when the whole program closes.
    rig.window->editor().show();
    rig.window->editor().editor().scriptChanged = true;
    QVERIFY(rig.window->close());
    rig.window->close();  // a second close runs no second shutdown
    // Counted after both closes, so a question repeated by the second one would show as a second
    // box.
    QCOMPARE(rig.prompter.boxes.size(), std::size_t{changed ? 1u : 0u});
    if (changed) {
      const auto& box = rig.prompter.boxes.front();
      QCOMPARE(box.text,
               QStringLiteral("Do you want to save any changes to your bot's configuration?"));
      QCOMPARE(box.title, QStringLiteral("Save Wyrel"));
      QCOMPARE(box.buttons, BoxButtons::YesNo);
    }
    QCOMPARE(QFile::exists(chosen), saved);
    // The settings file was written before the question: it names no profile.
    QVERIFY(ReadAll(rig.settingsPath()).startsWith(QStringLiteral("[General]\r\nRecent=\r\n")));
    // The mark is cleared whatever the answer was; No gives up the changes instead of leaving them
    // pending.
    QVERIFY(!rig.bot.profile.profileChanged);
    QVERIFY(!rig.window->editor().isVisible());
    QVERIFY(!rig.window->mainWindowRunning());
  }

  void everyWayOutRunsTheSameShutdown_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow("close box") << "close";
    QTest::newRow("Exit button") << "cmdExit";
    QTest::newRow("File menu") << "mnuExit";
  }
  void everyWayOutRunsTheSameShutdown() {
    QFETCH(QString, way);
    Rig rig;
    rig.window->Form_Load();
    rig.window->show();
    rig.bot.profile.profileChanged = true;
    // The signal is the common end of the three ways out, and a count of one shows that a way does
    // not run the shutdown twice.
    QSignalSpy finished(rig.window.get(), &frmWyrel::shutdownFinished);
    if (way == QStringLiteral("close")) {
      rig.window->close();
    } else if (way == QStringLiteral("cmdExit")) {
      rig.find<QPushButton>(way)->click();
    } else {
      rig.find<QAction>(way)->trigger();
    }
    QCOMPARE(finished.count(), 1);
    QCOMPARE(rig.prompter.boxes.size(), std::size_t{1});
    QVERIFY(QFile::exists(rig.settingsPath()));
    QVERIFY(!rig.window->isVisible());
  }

  void runMenuReachesTheSession() {
    Rig rig;
    rig.window->Form_Load();
    // No client or character has been chosen, so the attempt ends in a message and Connect stays
    // available for another try.
    rig.find<QAction>(QStringLiteral("mnuConnect"))->trigger();
    QCOMPARE(rig.prompter.boxes.size(), std::size_t{1});
    QCOMPARE(rig.prompter.boxes[0].text,
             QStringLiteral("Select a valid Furcadia client and character before attempting to "
                            "connect."));
    QCOMPARE(rig.prompter.boxes[0].title, QStringLiteral("Invalid Selection"));
    QCOMPARE(rig.prompter.boxes[0].icon, BoxIcon::Critical);
    QVERIFY(rig.find<QAction>(QStringLiteral("mnuConnect"))->isEnabled());
    // The session drives the menus and the status bar through the window.
    rig.bot.shell->setMenuEnabled(wyrel::MenuItem::Disconnect, true);
    rig.bot.shell->setStatusPanel(2, "Connected");
    QVERIFY(rig.find<QAction>(QStringLiteral("mnuDisconnect"))->isEnabled());
    QCOMPARE(rig.find<QLabel>(QStringLiteral("sbWyrel_2"))->text(), QStringLiteral("Connected"));
  }

  void trayMenuOffersItsFiveItems() {
    Rig rig(true);
    rig.window->Form_Load();
    QMenu* menu = rig.window->trayMenu();
    QVERIFY(menu);
    QStringList texts;
    for (QAction* a : menu->actions())
      texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(texts, (QStringList{"&Restore", "&Minimize", "-", "&Exit", "(Close menu)"}));
  }

  void trayMenuActions() {
    Rig rig(true);
    rig.window->Form_Load();
    rig.window->show();
    auto act = [&](const char* name) {
      rig.window->trayMenu()->findChild<QAction*>(QString::fromLatin1(name))->trigger();
    };
    act("mnuTrayMinimize");
    QVERIFY(!rig.window->isVisible());
    // Minimising a window that is already hidden must leave it hidden and not toggle it back.
    act("mnuTrayMinimize");
    QVERIFY(!rig.window->isVisible());
    act("mnuTrayRestore");
    QVERIFY(rig.window->isVisible());
    QVERIFY(!rig.window->isMinimized());
    // This time the window is minimised directly and not through the tray menu. Restore has to
    // undo both ways and clear the minimised state as well.
    rig.window->showMinimized();
    QTRY_VERIFY(!rig.window->isVisible());
    act("mnuTrayRestore");
    QVERIFY(rig.window->isVisible());
    QVERIFY(!rig.window->isMinimized());
    // This entry closes the menu and nothing else: the window stays and no question is asked.
    act("mnuTrayClose");
    QVERIFY(rig.window->isVisible());
    QVERIFY(rig.prompter.boxes.empty());
    // Exit runs the normal shutdown with its save question.
    rig.bot.profile.profileChanged = true;
    act("mnuTrayExit");
    // Polled because the shutdown need not have run by the time trigger returns. Once the box is
    // recorded, the remaining checks can look at its results.
    QTRY_COMPARE(rig.prompter.boxes.size(), std::size_t{1});
    QCOMPARE(rig.prompter.boxes.front().title, QStringLiteral("Save Wyrel"));
    QVERIFY(QFile::exists(rig.settingsPath()));
    QVERIFY(!rig.window->isVisible());
  }

  void trayTipNamesTheProductAndVersion() {
    Rig rig(true);
    rig.window->Form_Load();
    auto* icon = rig.window->findChild<QSystemTrayIcon*>();
    QVERIFY(icon);
    // The tip also carries the connection state, which is Disconnected at the start.
    QCOMPARE(icon->toolTip(), QStringLiteral("Tesrin Wyrel 0.9.23 - Disconnected"));
    QVERIFY(icon->isVisible());
    QVERIFY(rig.window->close());
    QVERIFY(!icon->isVisible());  // removed at shutdown
  }

  void onlyADoubleClickOnTheIconRestores_data() {
    QTest::addColumn<int>("reason");
    QTest::addColumn<bool>("shown");
    QTest::newRow("double click") << int(QSystemTrayIcon::DoubleClick) << true;
    QTest::newRow("single click") << int(QSystemTrayIcon::Trigger) << false;
    QTest::newRow("right button") << int(QSystemTrayIcon::Context) << false;
    QTest::newRow("middle button") << int(QSystemTrayIcon::MiddleClick) << false;
  }
  void onlyADoubleClickOnTheIconRestores() {
    QFETCH(int, reason);
    QFETCH(bool, shown);
    Rig rig(true);
    rig.window->Form_Load();
    rig.window->show();
    rig.window->showMinimized();
    QTRY_VERIFY(!rig.window->isVisible());
    auto* icon = rig.window->findChild<QSystemTrayIcon*>();
    QVERIFY(icon);
    // A test cannot click the real notification area, so the signal is sent by hand with the
    // reason Qt would give.
    emit icon->activated(static_cast<QSystemTrayIcon::ActivationReason>(reason));
    QCOMPARE(rig.window->isVisible(), shown);
    // Restoring has to clear the minimised state too; a hidden window that was not restored keeps
    // it.
    QCOMPARE(rig.window->isMinimized(), !shown);
    QVERIFY(rig.prompter.boxes.empty());
  }

  void startupLoadsTheProfileBeforeTheDialogAndWithItsScript() {
    Rig rig;
    const QString script = rig.folder.filePath(QStringLiteral("bot.ws"));
    WriteFile(script, "*Sample script\r\n");
    const QString profile = rig.folder.filePath(QStringLiteral("bot.twm"));
    WriteFile(profile, "Owners=Keeper\r\nScript=" + script.toLatin1() + "\r\n");
    WriteFile(rig.settingsPath(), "[General]\r\nRecent=" + profile.toLatin1() + "\r\n");
    rig.window->Form_Load();
    // The editor existed when the profile named its script.
    QVERIFY(QString::fromStdString(rig.window->editor().editor().scriptText)
                .startsWith(QStringLiteral("*Sample script")));
    // The dialog was filled from the profile just loaded.
    QComboBox* owner =
        rig.window->configuration().findChild<QComboBox*>(QStringLiteral("cmbOwner"));
    QVERIFY(owner);
    QCOMPARE(owner->currentText(), QStringLiteral("Keeper"));
    QVERIFY(rig.window->mainWindowRunning());
  }

  // Ctrl+C copies wherever the user is: the send box's own selection first, else the console's
  // line; the configuration has a key of its own, shown in its menu.
  void controlCCopiesAndTheConfigurationHasItsOwnKey_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QString>("copied");
    QTest::newRow("send box") << "txtSend" << false << "Visitor: second";
    QTest::newRow("send box, text selected") << "txtSend" << true << "hello";
    QTest::newRow("console") << "lstView" << false << "Visitor: second";
  }
  void controlCCopiesAndTheConfigurationHasItsOwnKey() {
    QFETCH(QString, focus);
    QFETCH(bool, selected);
    QFETCH(QString, copied);
    Rig rig;
    rig.window->Form_Load();
    rig.window->show();
    QVERIFY(QTest::qWaitForWindowActive(rig.window.get()));
    rig.bot.shell->consoleAppend("Visitor: first");
    rig.bot.shell->consoleAppend("Visitor: second");
    rig.window->console().setCurrentRow(1);
    QApplication::clipboard()->setText(QStringLiteral("before"));
    auto* box = rig.find<QLineEdit>(QStringLiteral("txtSend"));
    box->setText(QStringLiteral("hello"));
    if (selected) box->selectAll();
    auto* target = rig.find<QWidget>(focus);
    target->setFocus();
    bool shown = false;
    QTimer::singleShot(0, rig.window.get(), [&] {
      auto* cfg = rig.window->findChild<wyrel::app::frmCfg*>();
      shown = cfg && cfg->isVisible();
      if (shown) cfg->close();
    });
    QTest::keyClick(target, Qt::Key_C, Qt::ControlModifier);
    QCoreApplication::processEvents();
    QVERIFY(!shown);
    QCOMPARE(QApplication::clipboard()->text(), copied);
    QCOMPARE(box->text(), QStringLiteral("hello"));

    auto* cfgItem = rig.find<QAction>(QStringLiteral("mnuCfg"));
    QVERIFY(!cfgItem->shortcut().isEmpty());
    QVERIFY(cfgItem->shortcut() != QKeySequence(QKeySequence::Copy));
    QTimer::singleShot(0, rig.window.get(), [&] {
      auto* cfg = rig.window->findChild<wyrel::app::frmCfg*>();
      shown = cfg && cfg->isVisible();
      if (shown) cfg->close();
    });
    QTest::keySequence(target, cfgItem->shortcut());
    QVERIFY(shown);
  }

  void scriptMenuBringsTheEditorToTheFront() {
    Rig rig;
    rig.window->Form_Load();
    QVERIFY(!rig.window->editor().isVisible());
    rig.find<QAction>(QStringLiteral("mnuScript"))->trigger();
    QVERIFY(rig.window->editor().isVisible());
    // While the main window runs, closing the editor only hides it.
    rig.window->editor().editor().scriptChanged = false;
    // The refused close is the expected result: the editor object stays alive for the next
    // opening, and the following check confirms that it is hidden.
    QVERIFY(!rig.window->editor().close());
    QVERIFY(!rig.window->editor().isVisible());
  }
};

// Creates the QApplication before a test builds its window. The moc file is included below it
// because a class with Q_OBJECT defined in a source file needs its generated code in that same
// file.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
