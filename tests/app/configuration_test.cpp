// The configuration dialog: how it fills itself, its refresh, OK and Cancel, the name lists and
// the ignore list with their messages, the browse buttons and the page list.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "app/configuration_dialog.h"
#include "app/main_window.h"
#include "bot/bot.h"
#include "engine/engine_bot.h"
#include "scripted_prompter.h"

using wyrel::BoxAnswer;
using wyrel::BoxButtons;
using wyrel::BoxIcon;
using wyrel::app::frmCfg;

namespace {

// Collects the texts in list order, so that one comparison covers the number of entries, their
// order and their wording.
QStringList Entries(const QComboBox* box) {
  QStringList out;
  for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
  return out;
}

QStringList Entries(const QListWidget* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

// The caption a control shows; empty for the ones that have none.
QString Caption(const QWidget* w) {
  if (const auto* g = qobject_cast<const QGroupBox*>(w)) return g->title();
  // Push buttons, check boxes and radio buttons all arrive here through their common base class.
  if (const auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
  if (const auto* l = qobject_cast<const QLabel*>(w)) return l->text();
  // A null QString equals an empty one, so lists, combo boxes and line edits match the "" in the
  // table of captions.
  return QString();
}

// The nearest frame around a control, "" for the controls beside the pages.
QString Frame(const QWidget* w) {
  // The walk starts at the parent, so a frame never reports itself. It stops at the innermost
  // frame: "cmbAddress" gives "fmeConnect", not the page "fmeCfg_0" around that.
  for (const QWidget* up = w->parentWidget(); up; up = up->parentWidget()) {
    if (qobject_cast<const QGroupBox*>(up)) return up->objectName();
  }
  return QString();
}

QStringList Ignores(const wyrel::Bot& bot) {
  QStringList out;
  for (const auto& e : bot.profile.ignores) out << QString::fromStdString(e);
  return out;
}

}  // namespace

// Each test builds its own Rig, adjusts the bot's profile, creates the dialog and then works its
// controls by object name, checking the profile, the session and the boxes the prompter recorded.
// A slot ending in _data supplies the rows for the slot of the same name, which runs once per row.
// Answers to questions have to be queued in the prompter before the click that asks for them,
// since the click handles everything before it returns.
class ConfigurationTest : public QObject {
  Q_OBJECT

  struct Rig {
    // Fills the profile only; the dialog is made later by create(), so a test can still change the
    // values that the dialog reads while it is built.
    Rig() {
      bot.programFolder = folder.path().toStdString();
      // An empty file will do: it only has to exist, so that the client's browse button can start
      // in its folder.
      QFile client(folder.filePath(QStringLiteral("Furcadia.exe")));
      client.open(QIODevice::WriteOnly);
      client.close();
      bot.profile.setFurcadiaClient(folder.filePath(QStringLiteral("Furcadia.exe")).toStdString());
      bot.profile.setFurcadiaCharacter("/chars/Wyrel.ini");
      bot.profile.owners = "First|Owner, Second";
      bot.profile.maps = "The|Vinca";
      bot.profile.ignores = {"Noisy One", "Other"};
      // The three flags that follow are chosen to give visible differences: false selects the
      // "End" signature, 0 clears the connect box and 1 checks the close box.
      bot.profile.logo = false;
      bot.profile.connectClient = 0;
      bot.profile.closeClient = 1;
      bot.profile.port = 6000;
    }
    // A second call builds the new dialog first and then destroys the old one, so references and
    // control pointers taken from the earlier dialog must not be used afterwards.
    frmCfg& create() {
      dialog = std::make_unique<frmCfg>(bot, prompter);
      return *dialog;
    }
    template <class T>
    T* find(const char* name) const {
      // Matches on both the object name and the type, and gives null when either differs. Callers
      // use the result directly, so the name has to be exact.
      return dialog->findChild<T*>(QString::fromLatin1(name));
    }
    // The button's handlers have finished when this returns, so the results can be checked on the
    // next line.
    void click(const char* name) const { find<QPushButton>(name)->click(); }
    // Members are destroyed in reverse order: the dialog goes first, while the bot and prompter it
    // was built with still exist, and the folder is removed last.
    QTemporaryDir folder;
    wyrel::EngineBot bot;
    wyrel::test::ScriptedPrompter prompter;
    std::unique_ptr<frmCfg> dialog;
  };

 private slots:
  void createFillsItselfFromTheProfile() {
    Rig rig;
    frmCfg& cfg = rig.create();
    QCOMPARE(cfg.windowTitle(), QStringLiteral("Tesrin Wyrel Configuration"));
    QCOMPARE(Entries(rig.find<QListWidget>("lstCfg")), (QStringList{"Setup", "Options"}));
    // The dialog has not been shown, so isVisible() would be false for both pages. isHidden()
    // tells which page was hidden explicitly.
    QVERIFY(!rig.find<QGroupBox>("fmeCfg_0")->isHidden());
    QVERIFY(rig.find<QGroupBox>("fmeCfg_1")->isHidden());
    QCOMPARE(rig.find<QLineEdit>("txtClient")->text(),
             rig.folder.filePath(QStringLiteral("Furcadia.exe")));
    QCOMPARE(rig.find<QLineEdit>("txtINI")->text(), QStringLiteral("/chars/Wyrel.ini"));
    auto* owners = rig.find<QComboBox>("cmbOwner");
    // The owners string is split at its commas, while the bar that stands for a blank within a
    // name stays as it is.
    QCOMPARE(Entries(owners), (QStringList{"First|Owner", "Second"}));
    QCOMPARE(owners->currentIndex(), 0);
    QCOMPARE(Entries(rig.find<QComboBox>("cmbMaps")), QStringList{"The|Vinca"});
    QCOMPARE(Entries(rig.find<QListWidget>("lstIgnores")), (QStringList{"Noisy One", "Other"}));
    // Signature button 1 is "End", which goes with the profile's logo being false.
    QVERIFY(rig.find<QRadioButton>("optSignature_1")->isChecked());
    QVERIFY(!rig.find<QCheckBox>("chkClient")->isChecked());
    QVERIFY(rig.find<QCheckBox>("chkClose")->isChecked());
    // Port 6000 is one of the two listed ports, so the profile's value adds no entry of its own.
    QCOMPARE(Entries(rig.find<QComboBox>("cmbPort")), (QStringList{"80", "6000"}));
    QCOMPARE(cfg.selectedPort(), std::string("6000"));
    // The rig sets no address in the profile, so the choice falls on the first server of the
    // settings.
    QCOMPARE(cfg.selectedAddress(), rig.bot.settings.serverAddresses.front());
    // The server is picked or typed; the name lists are edited with their buttons.
    for (const char* combo : {"cmbAddress", "cmbPort"}) {
      QVERIFY2(rig.find<QComboBox>(combo)->isEditable(), combo);
    }
    for (const char* combo : {"cmbOwner", "cmbMaps"}) {
      QVERIFY2(!rig.find<QComboBox>(combo)->isEditable(), combo);
    }
  }

  // Any server within reach: typed into the lists, checked on OK, kept with the profile.
  void aTypedServerIsCheckedAndKeptWithTheProfile_data() {
    // The third column is the message expected on OK; an empty one marks a server that has to be
    // accepted.
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("refused");
    QTest::newRow("address and port") << "127.0.0.1"
                                      << "28294"
                                      << "";
    QTest::newRow("host name") << "game.example.org"
                               << "6000"
                               << "";
    QTest::newRow("IPv6") << "::1"
                          << "80"
                          << "";
    QTest::newRow("blank in a name") << "game example"
                                     << "80"
                                     << "\"game example\" is not a host name or address.";
    QTest::newRow("empty address") << ""
                                   << "80"
                                   << "\"\" is not a host name or address.";
    // The two port rows lie on either side of the allowed range. Its upper end, 32767, is the
    // largest value the profile's 16-bit port can hold.
    QTest::newRow("port 0") << "127.0.0.1"
                            << "0"
                            << "\"0\" is not a port from 1 to 32767.";
    QTest::newRow("port too big") << "127.0.0.1"
                                  << "40000"
                                  << "\"40000\" is not a port from 1 to 32767.";
  }
  void aTypedServerIsCheckedAndKeptWithTheProfile() {
    QFETCH(QString, address);
    QFETCH(QString, port);
    QFETCH(QString, refused);
    Rig rig;
    frmCfg& cfg = rig.create();
    cfg.show();
    rig.find<QComboBox>("cmbAddress")->setEditText(address);
    // The validator lets no port over 32767 be typed; set as a paste would leave it.
    rig.find<QComboBox>("cmbPort")->lineEdit()->setText(port);
    rig.click("cmdOK");
    // A refused server costs exactly one message, leaves the dialog open for correction and does
    // not touch the profile's changed flag.
    if (!refused.isEmpty()) {
      QCOMPARE(rig.prompter.boxes.size(), std::size_t{1});
      QCOMPARE(rig.prompter.boxes[0].text, refused);
      QCOMPARE(rig.prompter.boxes[0].title, QStringLiteral("Invalid"));
      QVERIFY(cfg.isVisible());
      QVERIFY(!rig.bot.profile.profileChanged);
      return;
    }
    QVERIFY(rig.prompter.boxes.empty());
    QVERIFY(cfg.isHidden());
    QCOMPARE(QString::fromStdString(rig.bot.profile.address), address);
    QCOMPARE(rig.bot.profile.port, static_cast<std::int16_t>(port.toInt()));
    // OK passes the choice on in two ways: to the profile, which is kept, and to the session,
    // whose selected address and port serve for connecting.
    QCOMPARE(QString::fromStdString(rig.bot.session.selectedAddress), address);
    QCOMPARE(QString::fromStdString(rig.bot.session.selectedPort), port);
    // A new dialog (after a Cancel, or the next start with this profile) shows them again.
    rig.create();
    // `cfg` refers to the destroyed dialog from here on; the new one is reached through the rig.
    QCOMPARE(rig.find<QComboBox>("cmbAddress")->currentText(), address);
    QCOMPARE(rig.find<QComboBox>("cmbPort")->currentText(), port);
  }

  void createTakesOnlyFlagsOfZeroOrOne_data() {
    // Only 0 and 1 set a box. The boxes are made checked, so 5 for the connect flag and -1 for the
    // close flag both leave a checked box behind.
    QTest::addColumn<int>("connectClient");
    QTest::addColumn<int>("closeClient");
    QTest::addColumn<bool>("clientBox");
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("both off") << 0 << 0 << false << false;
    QTest::newRow("both on") << 1 << 1 << true << true;
    QTest::newRow("hand-edited connect") << 5 << 1 << true << true;  // stays as created
    QTest::newRow("hand-edited close") << 0 << -1 << false << true;
  }
  void createTakesOnlyFlagsOfZeroOrOne() {
    QFETCH(int, connectClient);
    QFETCH(int, closeClient);
    QFETCH(bool, clientBox);
    QFETCH(bool, closeBox);
    Rig rig;
    rig.bot.profile.connectClient = static_cast<std::int16_t>(connectClient);
    rig.bot.profile.closeClient = static_cast<std::int16_t>(closeClient);
    rig.create();
    QCOMPARE(rig.find<QCheckBox>("chkClient")->isChecked(), clientBox);
    QCOMPARE(rig.find<QCheckBox>("chkClose")->isChecked(), closeBox);
  }

  // The dialog was filled with both boxes clear; the Edit menu's refresh then reads these.
  void refreshTakesOnlyFlagsOfZeroOrOne_data() {
    QTest::addColumn<int>("connectClient");
    QTest::addColumn<int>("closeClient");
    QTest::addColumn<bool>("clientBox");
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("both on") << 1 << 1 << true << true;
    // Here the boxes start clear, so the hand-edited 5 ends in a clear box, where the same 5
    // leaves a checked one when the dialog is created.
    QTest::newRow("hand-edited connect") << 5 << 1 << false << true;
    QTest::newRow("hand-edited close") << 1 << 2 << true << false;
    // 256 fits the 16-bit field unchanged, so it is another value besides 0 and 1 and not a 0 in
    // disguise.
    QTest::newRow("both hand-edited") << -1 << 256 << false << false;
  }
  void refreshTakesOnlyFlagsOfZeroOrOne() {
    QFETCH(int, connectClient);
    QFETCH(int, closeClient);
    QFETCH(bool, clientBox);
    QFETCH(bool, closeBox);
    Rig rig;
    // Creating with zeros fixes the state before the refresh. The real values are stored only
    // afterwards, so a box that ends up checked got there through RefreshFromProfile.
    rig.bot.profile.connectClient = 0;
    rig.bot.profile.closeClient = 0;
    frmCfg& cfg = rig.create();
    rig.bot.profile.connectClient = static_cast<std::int16_t>(connectClient);
    rig.bot.profile.closeClient = static_cast<std::int16_t>(closeClient);
    cfg.RefreshFromProfile();
    QCOMPARE(rig.find<QCheckBox>("chkClient")->isChecked(), clientBox);
    QCOMPARE(rig.find<QCheckBox>("chkClose")->isChecked(), closeBox);
  }

  void everyControlWithItsCaptionInItsFrame_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("frame");
    // The control's name doubles as the row's name, so a failure says at once which control is
    // wrong.
    const auto row = [](const char* name, const char* type, const char* caption,
                        const char* frame) {
      QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(type)
                          << QString::fromLatin1(caption) << QString::fromLatin1(frame);
    };
    row("lstCfg", "QListWidget", "", "");
    row("cmdOK", "QPushButton", "OK", "");
    row("cmdCancel", "QPushButton", "Cancel", "");
    row("fmeCfg_0", "QGroupBox", "Setup", "");
    row("fmeCfg_1", "QGroupBox", "Options", "");
    row("fmeConnect", "QGroupBox", "Connection", "fmeCfg_0");
    row("lblAddress", "QLabel", "Address:", "fmeConnect");
    row("cmbAddress", "QComboBox", "", "fmeConnect");
    row("lblPort", "QLabel", "Port:", "fmeConnect");
    row("cmbPort", "QComboBox", "", "fmeConnect");
    row("fmeOwners", "QGroupBox", "Bot Owner(s)", "fmeCfg_0");
    row("cmbOwner", "QComboBox", "", "fmeOwners");
    row("cmdAdd_Owner", "QPushButton", "Add", "fmeOwners");
    row("cmdDel_Owner", "QPushButton", "Del", "fmeOwners");
    row("fmeINI", "QGroupBox", "Furcadia Character File (*.ini)", "fmeCfg_0");
    row("txtINI", "QLineEdit", "", "fmeINI");
    row("cmdINI", "QPushButton", "...", "fmeINI");
    row("fmeClient", "QGroupBox", "Furcadia Client (Furcadia.exe)", "fmeCfg_0");
    row("txtClient", "QLineEdit", "", "fmeClient");
    row("cmdClient", "QPushButton", "...", "fmeClient");
    row("fmeMaps", "QGroupBox",
        "Quiet mode is turned off on the following maps/dreams:", "fmeCfg_0");
    row("cmbMaps", "QComboBox", "", "fmeMaps");
    row("cmdAdd_Map", "QPushButton", "Add", "fmeMaps");
    row("cmdDel_Map", "QPushButton", "Del", "fmeMaps");
    row("fmeIgnores", "QGroupBox", "Ignore List", "fmeCfg_1");
    row("lstIgnores", "QListWidget", "", "fmeIgnores");
    // The ampersand that marks the keyboard shortcut is part of the text a button returns, so it
    // belongs in the expected caption.
    row("cmdAI", "QPushButton", "&Add", "fmeIgnores");
    row("cmdRI", "QPushButton", "&Remove", "fmeIgnores");
    row("lblSignature", "QLabel", "Signature placement:", "fmeCfg_1");
    row("optSignature_0", "QRadioButton", "Beginning", "fmeCfg_1");
    row("optSignature_1", "QRadioButton", "End", "fmeCfg_1");
    row("chkClient", "QCheckBox", "Connect with Furcadia client.", "fmeCfg_1");
    row("chkClose", "QCheckBox", "Auto-close Furcadia client when disconnected from it.",
        "fmeCfg_1");
  }
  void everyControlWithItsCaptionInItsFrame() {
    QFETCH(QString, name);
    QFETCH(QString, type);
    QFETCH(QString, caption);
    QFETCH(QString, frame);
    Rig rig;
    rig.create();
    // Asks for all widgets of that name, whatever their type, so a duplicate name fails here and a
    // wrong type fails in the class comparison.
    const QList<QWidget*> found = rig.dialog->findChildren<QWidget*>(name);
    QCOMPARE(found.size(), 1);
    const QWidget* control = found.front();
    QCOMPARE(QString::fromLatin1(control->metaObject()->className()), type);
    QCOMPARE(Caption(control), caption);
    QCOMPARE(Frame(control), frame);
  }

  // Top to bottom, and left to right within a row, as the user reads the dialog.
  void controlsInReadingOrder_data() {
    // The page that has to be selected before the named controls can be seen; controls beside the
    // pages are visible on either one.
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("beside the pages") << 0 << QStringList{"lstCfg", "cmdOK", "cmdCancel"};
    QTest::newRow("setup") << 0
                           << QStringList{"fmeConnect", "fmeOwners", "fmeINI", "fmeClient",
                                          "fmeMaps"};
    QTest::newRow("connection") << 0
                                << QStringList{"lblAddress", "cmbAddress", "lblPort", "cmbPort"};
    QTest::newRow("owners") << 0 << QStringList{"cmbOwner", "cmdAdd_Owner", "cmdDel_Owner"};
    QTest::newRow("character") << 0 << QStringList{"txtINI", "cmdINI"};
    QTest::newRow("client") << 0 << QStringList{"txtClient", "cmdClient"};
    QTest::newRow("maps") << 0 << QStringList{"cmbMaps", "cmdAdd_Map", "cmdDel_Map"};
    QTest::newRow("options") << 1 << QStringList{"fmeIgnores",     "lblSignature", "optSignature_0",
                                                 "optSignature_1", "chkClient",    "chkClose"};
    QTest::newRow("ignores") << 1 << QStringList{"lstIgnores", "cmdAI", "cmdRI"};
  }
  void controlsInReadingOrder() {
    QFETCH(int, page);
    QFETCH(QStringList, names);
    Rig rig;
    frmCfg& cfg = rig.create();
    // Positions and visibility mean something only once the dialog is on screen and laid out,
    // hence the show and the wait before anything is measured.
    cfg.show();
    rig.find<QListWidget>("lstCfg")->setCurrentRow(page);
    QVERIFY(QTest::qWaitForWindowExposed(&cfg));
    // Still null for the first name, which therefore has nothing to be compared with.
    QRect previous;
    for (const QString& name : names) {
      const auto* w = cfg.findChild<QWidget*>(name);
      QVERIFY2(w && w->isVisible(), qPrintable(name));
      // Positions are turned into dialog coordinates, because a control's own position is relative
      // to its parent and could not be compared across frames.
      const QRect at(w->mapTo(&cfg, QPoint(0, 0)), w->size());
      if (!previous.isNull()) {
        // Below means starting at or under the middle of the previous control. If that one covers
        // rows 10 to 29, its middle is 19: a control starting at 24 is below, one starting at 12
        // has to pass as being to the right.
        const bool below = at.top() >= previous.center().y() && at.top() > previous.top();
        // To the right means entirely past the previous control's right edge while sharing some of
        // its height, so labels and edits of unequal height still count as one row.
        const bool right = at.left() > previous.right() && at.top() < previous.bottom() &&
                           at.bottom() > previous.top();
        QVERIFY2(below || right, qPrintable(name));
      }
      previous = at;
    }
  }

  void portSelection_data() {
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("refresh");
    QTest::addColumn<QString>("selected");
    QTest::newRow("create 80") << 80 << false << "80";
    QTest::newRow("create 6000") << 6000 << false << "6000";
    // Port 0 stands for no choice, and the two paths treat it differently: creating the dialog
    // shows 80, while a refresh shows 6000.
    QTest::newRow("create other") << 0 << false << "80";
    QTest::newRow("refresh 80") << 80 << true << "80";
    QTest::newRow("refresh new profile") << 0 << true << "6000";
    // A port the list does not hold is shown as it is, not as one of the list's.
    QTest::newRow("create unlisted") << 28294 << false << "28294";
    QTest::newRow("refresh unlisted") << 28294 << true << "28294";
  }
  void portSelection() {
    QFETCH(int, port);
    QFETCH(bool, refresh);
    QFETCH(QString, selected);
    Rig rig;
    // Set before the dialog is made, so in the refresh rows both the creation and the refresh read
    // the same port.
    rig.bot.profile.port = static_cast<std::int16_t>(port);
    frmCfg& cfg = rig.create();
    if (refresh) cfg.RefreshFromProfile();
    QCOMPARE(QString::fromStdString(cfg.selectedPort()), selected);
    rig.click("cmdOK");
    // OK stores what the dialog shows: a profile that came in with port 0 leaves with 80, or with
    // 6000 after a refresh.
    QCOMPARE(rig.bot.profile.port, static_cast<std::int16_t>(selected.toInt()));
  }

  void refreshReadsTheProfileAgainButNotTheIgnoresOrAddress() {
    Rig rig;
    frmCfg& cfg = rig.create();
    // Stands for a choice made by the user that is not confirmed yet; the refresh has to leave it
    // alone.
    rig.find<QComboBox>("cmbAddress")->setCurrentIndex(1);
    rig.bot.profile.owners = "Third";
    rig.bot.profile.maps = "";
    rig.bot.profile.logo = true;
    rig.bot.profile.setFurcadiaCharacter("/chars/Other.ini");
    rig.bot.profile.ignores.push_back("Late");
    cfg.RefreshFromProfile();
    QCOMPARE(Entries(rig.find<QComboBox>("cmbOwner")), QStringList{"Third"});
    // An empty maps string gives an empty list, not one blank entry.
    QCOMPARE(rig.find<QComboBox>("cmbMaps")->count(), 0);
    QVERIFY(rig.find<QRadioButton>("optSignature_0")->isChecked());
    QCOMPARE(rig.find<QLineEdit>("txtINI")->text(), QStringLiteral("/chars/Other.ini"));
    // The ignore added after the dialog was created is not picked up by the refresh, so the list
    // still holds the first two.
    QCOMPARE(rig.find<QListWidget>("lstIgnores")->count(), 2);
    QCOMPARE(rig.find<QComboBox>("cmbAddress")->currentIndex(), 1);
  }

  void okStoresTheDialogInTheProfile() {
    Rig rig;
    frmCfg& cfg = rig.create();
    cfg.show();
    // Each field gets a value different from the rig's, so that one OK fails to store cannot pass
    // by already being right.
    rig.find<QLineEdit>("txtClient")->setText(QStringLiteral("/games/furc/Furcadia.exe"));
    rig.find<QLineEdit>("txtINI")->setText(QStringLiteral("/chars/New.ini"));
    rig.find<QCheckBox>("chkClient")->setChecked(true);
    rig.find<QCheckBox>("chkClose")->setChecked(false);
    rig.find<QRadioButton>("optSignature_0")->setChecked(true);
    rig.find<QComboBox>("cmbPort")->setCurrentIndex(0);
    rig.prompter.inputAnswers.push_back(QStringLiteral("Third One"));
    rig.click("cmdAdd_Owner");
    rig.click("cmdOK");
    const auto& p = rig.bot.profile;
    QCOMPARE(p.furcadiaClient(), std::string("/games/furc/Furcadia.exe"));
    QCOMPARE(p.furcadiaCharacter(), std::string("/chars/New.ini"));
    // The typed "Third One" is stored with a bar for its blank, and the entries are joined again
    // with a comma and a blank. The maps were not touched and come back unchanged.
    QCOMPARE(p.owners, std::string("First|Owner, Second, Third|One"));
    QCOMPARE(p.maps, std::string("The|Vinca"));
    QCOMPARE(p.connectClient, std::int16_t{1});
    QCOMPARE(p.closeClient, std::int16_t{0});
    QVERIFY(p.logo);
    QCOMPARE(p.port, std::int16_t{80});
    QVERIFY(p.profileChanged);
    QVERIFY(cfg.isHidden());
    QVERIFY(!cfg.cancelled());
  }

  void okJoinsTheListsWithoutLeadingEmptyEntries() {
    Rig rig;
    rig.bot.profile.owners = ", , Only";
    rig.create();
    rig.click("cmdOK");
    // The two empty entries in front are gone after the round trip through the dialog, and no
    // separator is left before the name.
    QCOMPARE(rig.bot.profile.owners, std::string("Only"));
  }

  // Through the main window, which destroys a cancelled dialog and makes a new one.
  void cancelAfterOkKeepsTheProfileButClearsTheChangedFlag() {
    Rig rig;
    wyrel::app::AppOptions options;
    // The tray and the update check are switched off so that neither can influence the test.
    options.trayAvailable = false;
    options.checkForUpdate = false;
    wyrel::app::frmWyrel window(rig.bot, rig.prompter, options);
    window.Form_Load();
    auto answer = [&](const char* button, auto before) {
      // Queued before the menu item is triggered, because the trigger does not return until the
      // dialog is closed. The timer fires while the dialog is open, makes the change and presses
      // the button.
      QTimer::singleShot(0, &window, [&window, button, before] {
        frmCfg& cfg = window.configuration();
        QVERIFY(cfg.isVisible());
        before(cfg);
        cfg.findChild<QPushButton*>(QString::fromLatin1(button))->click();
      });
      window.findChild<QAction*>(QStringLiteral("mnuCfg"))->trigger();
    };
    answer("cmdOK", [](frmCfg& cfg) {
      cfg.findChild<QComboBox*>(QStringLiteral("cmbAddress"))->setCurrentIndex(1);
      cfg.findChild<QLineEdit*>(QStringLiteral("txtINI"))->setText(QStringLiteral("/x.ini"));
    });
    QVERIFY(rig.bot.profile.profileChanged);
    // Index 1 differs from the address the dialog starts with, so this can only be the choice
    // confirmed by OK.
    QCOMPARE(window.configuration().selectedAddress(), rig.bot.settings.serverAddresses[1]);
    // Connecting reads the dialog's choice.
    QCOMPARE(rig.bot.session.selectedAddress, rig.bot.settings.serverAddresses[1]);
    answer("cmdCancel", [](frmCfg& cfg) {
      cfg.findChild<QLineEdit*>(QStringLiteral("txtINI"))->setText(QStringLiteral("/lost.ini"));
    });
    QCOMPARE(rig.bot.profile.furcadiaCharacter(), std::string("/x.ini"));
    // Cancel drops the text typed in its own dialog but also clears the flag set by the earlier
    // OK, even though "/x.ini" stays in the profile. That is why closing the window asks nothing
    // below.
    QVERIFY(!rig.bot.profile.profileChanged);
    // The next dialog is a new one, and the address OK confirmed is still the choice.
    QCOMPARE(window.configuration().selectedAddress(), rig.bot.settings.serverAddresses[1]);
    QCOMPARE(rig.bot.session.selectedAddress, rig.bot.settings.serverAddresses[1]);
    QVERIFY(window.close());
    QVERIFY(rig.prompter.boxes.empty());  // no save question after the Cancel
  }

  // Connecting after a Cancel goes where the dialog stood before it, also once it is gone.
  void aCancelledDialogLeavesWhatOkConfirmed() {
    Rig rig;
    frmCfg& cfg = rig.create();
    rig.find<QComboBox>("cmbAddress")->setCurrentIndex(1);
    rig.find<QComboBox>("cmbPort")->setCurrentIndex(0);
    // Picking an entry changes the session at once, before OK is pressed.
    QCOMPARE(rig.bot.session.selectedAddress, rig.bot.settings.serverAddresses[1]);
    rig.click("cmdCancel");
    QVERIFY(cfg.cancelled());
    // With the dialog destroyed, the address and port checked next can come only from the session,
    // where Cancel has put the earlier values back.
    rig.dialog.reset();
    QCOMPARE(rig.bot.session.selectedAddress, rig.bot.settings.serverAddresses[0]);
    QCOMPARE(rig.bot.session.selectedPort, std::string("6000"));
  }

  void addNames_data() {
    QTest::addColumn<QString>("add");
    QTest::addColumn<QString>("combo");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("existing");
    QTest::newRow("owner") << "cmdAdd_Owner"
                           << "cmbOwner"
                           << "New Bot Owner"
                           << "Enter the name of the new bot owner"
                           << " is already on the bot owner list"
                           << "first owner";
    QTest::newRow("map") << "cmdAdd_Map"
                         << "cmbMaps"
                         << "New Active Map"
                         << "Enter the name of the new active map"
                         << " is already on the active map list"
                         << "THE VINCA";
  }
  void addNames() {
    QFETCH(QString, add);
    QFETCH(QString, combo);
    QFETCH(QString, title);
    QFETCH(QString, prompt);
    QFETCH(QString, suffix);
    QFETCH(QString, existing);
    Rig rig;
    rig.create();
    auto* box = rig.dialog->findChild<QComboBox*>(combo);
    const QStringList before = Entries(box);
    auto* button = rig.dialog->findChild<QPushButton*>(add);

    rig.prompter.inputAnswers.push_back(QStringLiteral("New Name"));
    button->click();
    // The prompter records each question as the title, a colon and the prompt.
    QCOMPARE(rig.prompter.inputs, QStringList{title + QStringLiteral(": ") + prompt});
    QCOMPARE(Entries(box), before + QStringList{"New|Name"});
    // A new name also becomes the selected entry of its list.
    QCOMPARE(box->currentText(), QStringLiteral("New|Name"));
    QVERIFY(rig.bot.profile.profileChanged);

    // Cleared so that the check after the refused duplicate shows whether that attempt set it
    // again.
    rig.bot.profile.profileChanged = false;
    rig.prompter.inputAnswers.push_back(existing);
    button->click();
    QCOMPARE(rig.prompter.boxes.size(), std::size_t{1});
    const auto& message = rig.prompter.boxes.front();
    // The message repeats what was typed, with bars for blanks, and not the entry it collides
    // with: "first|owner is already on the bot owner list".
    QCOMPARE(message.text, QString(existing).replace(' ', '|') + suffix);
    QCOMPARE(message.title, QStringLiteral("Invalid"));
    QCOMPARE(message.buttons, BoxButtons::Ok);
    QCOMPARE(message.icon, BoxIcon::None);
    QCOMPARE(Entries(box), before + QStringList{"New|Name"});
    QVERIFY(!rig.bot.profile.profileChanged);

    // A cancelled box and an empty answer add nothing.
    rig.prompter.inputAnswers.push_back(std::nullopt);
    rig.prompter.inputAnswers.push_back(QString());
    button->click();
    button->click();
    QCOMPARE(Entries(box), before + QStringList{"New|Name"});
  }

  void delRemovesTheSelectedEntryAndSelectsTheLast() {
    Rig rig;
    rig.bot.profile.owners = "A, B, C";
    rig.create();
    auto* owners = rig.find<QComboBox>("cmbOwner");
    owners->setCurrentIndex(0);
    rig.click("cmdDel_Owner");
    QCOMPARE(Entries(owners), (QStringList{"B", "C"}));
    // Removing "A" moves the selection to the last entry, "C", and not to "B", which took the
    // freed place.
    QCOMPARE(owners->currentText(), QStringLiteral("C"));
    QVERIFY(rig.bot.profile.profileChanged);
    // No selection is made in between: the first click removes "C" and the second "B", because the
    // last entry is selected again after each removal.
    rig.click("cmdDel_Owner");
    rig.click("cmdDel_Owner");
    QCOMPARE(owners->count(), 0);
    rig.bot.profile.profileChanged = false;
    rig.click("cmdDel_Owner");  // nothing selected: nothing happens
    QVERIFY(!rig.bot.profile.profileChanged);
    // The map list works the same way; its only entry, already selected, is removed.
    rig.click("cmdDel_Map");
    QCOMPARE(rig.find<QComboBox>("cmbMaps")->count(), 0);
  }

  void ignoreListAdd() {
    Rig rig;
    rig.create();
    auto* list = rig.find<QListWidget>("lstIgnores");
    // One answer of each kind: a new name, a duplicate in other case with a bar, the refused word
    // and an empty text. The cancelled question follows after the loop.
    for (const char* answer : {"New|Furre", "noisy|one", "undefined", ""}) {
      rig.prompter.inputAnswers.push_back(QString::fromLatin1(answer));
      rig.click("cmdAI");
    }
    rig.prompter.inputAnswers.push_back(std::nullopt);
    rig.click("cmdAI");
    QCOMPARE(rig.prompter.inputs.size(), 5);
    QCOMPARE(rig.prompter.inputs.front(),
             QStringLiteral("Tesrin Wyrel - Ignore List: What is the name of the furre you want "
                            "your bot to ignore?"));
    // Ignored names are kept with blanks, unlike owners and maps, which are kept with bars.
    QCOMPARE(Ignores(rig.bot), (QStringList{"Noisy One", "Other", "New Furre"}));
    QCOMPARE(Entries(list), Ignores(rig.bot));
    // Only the duplicate is answered with a message; the refused word, the empty answer and the
    // cancel pass silently.
    QCOMPARE(rig.prompter.boxes.size(), std::size_t{1});
    const auto& message = rig.prompter.boxes.front();
    QCOMPARE(message.text, QStringLiteral("noisy one is already on the Tesrin Wyrel ignore list."));
    QCOMPARE(message.title, QStringLiteral("Tesrin Wyrel - Ignore List"));
    QCOMPARE(message.icon, BoxIcon::Information);
    // Adding to the ignore list does not mark the profile as changed, whereas adding an owner or a
    // map does.
    QVERIFY(!rig.bot.profile.profileChanged);
  }

  void ignoreListTakesTheAnswerWithBlanks_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("added");
    QTest::newRow("bars become blanks") << "A|B|C" << QStringList{"A B C"};
    QTest::newRow("only the exact word is refused") << "Undefined" << QStringList{"Undefined"};
    // With the bar turned into a blank the text is "undefined " and no longer equals the refused
    // word. Nothing is trimmed, so the trailing blank is kept.
    QTest::newRow("refused word with a bar") << "undefined|" << QStringList{"undefined "};
    QTest::newRow("a lone bar is a blank, not empty") << "|" << QStringList{" "};
    QTest::newRow("blanks are kept") << " Spaced " << QStringList{" Spaced "};
    QTest::newRow("undefined") << "undefined" << QStringList{};
    QTest::newRow("empty") << "" << QStringList{};
  }
  void ignoreListTakesTheAnswerWithBlanks() {
    QFETCH(QString, answer);
    QFETCH(QStringList, added);
    Rig rig;
    rig.create();
    rig.prompter.inputAnswers.push_back(answer);
    rig.click("cmdAI");
    // The rows with nothing to add expect the rig's two names alone.
    const QStringList expected = QStringList{"Noisy One", "Other"} + added;
    QCOMPARE(Ignores(rig.bot), expected);
    QCOMPARE(Entries(rig.find<QListWidget>("lstIgnores")), expected);
    QVERIFY(rig.prompter.boxes.empty());
  }

  void ignoreListShowsTheProfileWhenShown() {
    Rig rig;
    frmCfg& cfg = rig.create();
    rig.bot.profile.ignores = {"After New"};  // a new or opened profile replaced the list
    cfg.show();
    // Showing the dialog reads the ignores afresh, which RefreshFromProfile does not do.
    QCOMPARE(Entries(rig.find<QListWidget>("lstIgnores")), QStringList{"After New"});
  }

  void ignoreListRemove() {
    Rig rig;
    rig.create();
    auto* list = rig.find<QListWidget>("lstIgnores");
    // Nothing is selected in a new dialog, so Remove explains itself instead of asking for
    // confirmation.
    rig.click("cmdRI");
    QCOMPARE(rig.prompter.boxes.size(), std::size_t{1});
    QCOMPARE(rig.prompter.boxes[0].text,
             QStringLiteral("Select a furre to remove from the ignore list."));
    QCOMPARE(rig.prompter.boxes[0].title, QStringLiteral("Invalid Selection"));
    QCOMPARE(rig.prompter.boxes[0].icon, BoxIcon::Critical);

    list->setCurrentRow(1);
    // Used up in order: the first Remove is answered No, the second Yes.
    rig.prompter.answers = {BoxAnswer::No, BoxAnswer::Yes};
    rig.click("cmdRI");
    QCOMPARE(Ignores(rig.bot), (QStringList{"Noisy One", "Other"}));
    // The selection survives the No, so the same furre can be removed without choosing it again.
    rig.click("cmdRI");
    // One message about the missing selection and two confirmation questions.
    QCOMPARE(rig.prompter.boxes.size(), std::size_t{3});
    QCOMPARE(rig.prompter.boxes[2].text,
             QStringLiteral("Are you sure you want to remove Other from the Tesrin Wyrel Ignore "
                            "List?"));
    QCOMPARE(rig.prompter.boxes[2].title, QStringLiteral("Tesrin Wyrel - Ignore List"));
    QCOMPARE(rig.prompter.boxes[2].buttons, BoxButtons::YesNo);
    QCOMPARE(Ignores(rig.bot), QStringList{"Noisy One"});
    QCOMPARE(Entries(list), QStringList{"Noisy One"});
    QVERIFY(!rig.bot.profile.profileChanged);
  }

  // The list must not pick the next furre by itself: a second Remove needs a new choice.
  void ignoreListRemoveLeavesNothingSelected_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("first") << 0 << QStringList{"Other", "Third"};
    QTest::newRow("middle") << 1 << QStringList{"Noisy One", "Third"};
    QTest::newRow("last") << 2 << QStringList{"Noisy One", "Other"};
  }
  void ignoreListRemoveLeavesNothingSelected() {
    QFETCH(int, row);
    QFETCH(QStringList, left);
    Rig rig;
    rig.bot.profile.ignores.push_back("Third");
    rig.create();
    auto* list = rig.find<QListWidget>("lstIgnores");
    list->setCurrentRow(row);
    // The second Yes has to stay unused. If the list selected a neighbour after the first removal,
    // that answer would remove a second furre and the comparison with `left` would fail.
    rig.prompter.answers = {BoxAnswer::Yes, BoxAnswer::Yes};
    rig.click("cmdRI");
    rig.click("cmdRI");
    // The first box is the confirmation, the second the complaint that nothing is selected.
    QCOMPARE(rig.prompter.boxes.size(), std::size_t{2});
    QCOMPARE(rig.prompter.boxes[1].title, QStringLiteral("Invalid Selection"));
    QCOMPARE(Ignores(rig.bot), left);
    QCOMPARE(Entries(list), left);
    QVERIFY(list->selectedItems().isEmpty());
  }

  void browseButtons_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("filter");
    QTest::newRow("client") << "cmdClient"
                            << "txtClient"
                            << "Select a Furcadia client"
                            << "Furcadia Client (Furcadia.exe)";
    QTest::newRow("character") << "cmdINI"
                               << "txtINI"
                               << "Select a Furcadia character"
                               << "Furcadia Character (*.ini)";
  }
  void browseButtons() {
    QFETCH(QString, button);
    QFETCH(QString, edit);
    QFETCH(QString, title);
    QFETCH(QString, filter);
    Rig rig;
    rig.create();
    auto* text = rig.dialog->findChild<QLineEdit*>(edit);
    auto* browse = rig.dialog->findChild<QPushButton*>(button);
    // The path stored in the profile, which is expected back in the field after the cancelled
    // request.
    const QString before = button == QStringLiteral("cmdClient")
                               ? QString::fromStdString(rig.bot.profile.furcadiaClient())
                               : QString::fromStdString(rig.bot.profile.furcadiaCharacter());
    // Text that differs from the profile shows that browsing discards an unconfirmed edit even
    // when no file is picked.
    text->setText(QStringLiteral("typed but not confirmed"));
    // The first request is cancelled, the second picks a file.
    rig.prompter.fileAnswers = {std::nullopt, QStringLiteral("/picked/File.x")};
    browse->click();
    QCOMPARE(rig.prompter.files.size(), std::size_t{1});
    const auto& request = rig.prompter.files.front();
    QVERIFY(!request.save);
    QCOMPARE(request.title, title);
    QCOMPARE(request.filter, filter);
    // The request names the configuration dialog itself as its parent window.
    QCOMPARE(request.parent, rig.dialog.get());
    if (button == QStringLiteral("cmdClient")) {
      // The existing client's folder.
      QCOMPARE(request.initDir, rig.folder.path() + QStringLiteral("/"));
    } else {
      // A character file the system does not report has no name part to take off.
      QCOMPARE(request.initDir, QStringLiteral("/chars/Wyrel.ini"));
    }
    QCOMPARE(request.filterIndex, 0);
    QCOMPARE(text->text(), before);  // a cancel puts the profile's path back
    // The changed flag is set by browsing alone, even when the request was cancelled.
    QVERIFY(rig.bot.profile.profileChanged);
    browse->click();
    // The picked path is shown with the separators of the system the test runs on.
    QCOMPARE(text->text(), QDir::toNativeSeparators(QStringLiteral("/picked/File.x")));
  }

  void browseStartsInTheGameFolderOrHome() {
    Rig rig;
    // Without a stored character file there is no path to derive a start folder from, so the
    // fallback is used.
    rig.bot.profile.setFurcadiaCharacter("");
    rig.create();
    rig.click("cmdINI");
    QCOMPARE(rig.prompter.files.size(), std::size_t{1});
#if defined(_WIN32)
    // Windows: the game's own folder, as the game's users know it.
    QCOMPARE(rig.prompter.files.front().initDir, QStringLiteral("C:\\Program Files\\furcadia"));
#else
    // Elsewhere that text is an ordinary relative name. It is checked for existence because a file
    // of that name would be preferred; normally there is none and the home folder is expected.
    QCOMPARE(rig.prompter.files.front().initDir,
             QDir(QStringLiteral("C:\\Program Files\\furcadia")).exists()
                 ? QStringLiteral("C:\\Program Files\\furcadia")
                 : QDir::toNativeSeparators(QDir::homePath()));
#endif
  }

  void pageListShowsOnePage() {
    Rig rig;
    rig.create();
    auto* pages = rig.find<QListWidget>("lstCfg");
    // Changing the row in code triggers the same change signal as a click in the list, and the
    // pages follow it.
    pages->setCurrentRow(1);
    QVERIFY(rig.find<QGroupBox>("fmeCfg_0")->isHidden());
    QVERIFY(!rig.find<QGroupBox>("fmeCfg_1")->isHidden());
    // Going back shows that the switch works both ways and that the first page is not lost once
    // hidden.
    pages->setCurrentRow(0);
    QVERIFY(!rig.find<QGroupBox>("fmeCfg_0")->isHidden());
    QVERIFY(rig.find<QGroupBox>("fmeCfg_1")->isHidden());
  }
};

// Supplies main() with an application object, which widgets need. The moc file is included below
// because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(ConfigurationTest)
#include "configuration_test.moc"
