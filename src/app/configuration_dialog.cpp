/*
 * Builds the two-page settings dialog and carries values between its widgets, the bot's profile
 * and the session. The constructor fills the widgets from the profile; after that a change of
 * address or port goes to the session at once, while the paths, names and options reach the
 * profile only through OK. The ignore list is the exception: its buttons edit the profile
 * directly, so Cancel does not bring an entry back. The last confirmed address and port are kept
 * aside, and Cancel puts them back into the session.
 */
#include "app/configuration_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "app/prompter.h"
#include "app/qt_text.h"
#include "bot/bot.h"
#include "text/lists.h"
#include "text/text.h"

namespace wyrel::app {

namespace {

constexpr const char* kFurcadiaFolder = "C:\\Program Files\\furcadia";
constexpr const char* kIgnoreTitle = "Tesrin Wyrel - Ignore List";

// Where the browse buttons start: the game's usual folder, or on other systems the user's
// home folder when that folder is not there.
std::string BrowseStartFolder() {
#ifdef Q_OS_WIN
  return kFurcadiaFolder;
#else
  if (QFileInfo(QString::fromLatin1(kFurcadiaFolder)).isDir()) return kFurcadiaFolder;
  return FromQ(QDir::toNativeSeparators(QDir::homePath()));
#endif
}

// A value other than 0 or 1 leaves the box as it stands, which is why the constructor checks both
// boxes before it reads the profile.
void SetBox(QCheckBox* box, std::int16_t value) {
  if (value == 0 || value == 1) box->setChecked(value == 1);
}

QPushButton* Button(const char* name, const char* caption, QWidget* parent) {
  auto* b = new QPushButton(QString::fromLatin1(caption), parent);
  b->setObjectName(QString::fromLatin1(name));
  // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a text field
  // would then press one of them, such as an Add or a browse button.
  b->setAutoDefault(false);
  return b;
}

QGroupBox* Frame(const char* name, const char* caption, QWidget* parent) {
  auto* g = new QGroupBox(QString::fromLatin1(caption), parent);
  g->setObjectName(QString::fromLatin1(name));
  return g;
}

// A game server the user types: a host name (letters, digits and hyphens in dot-separated
// labels) or a numeric address.
bool IsHostOrAddress(const QString& text) {
  // 253 characters is the longest a written DNS name can be.
  if (text.isEmpty() || text.size() > 253) return false;
  if (!QHostAddress(text).isNull()) return true;
  static const QRegularExpression host(
      QStringLiteral("^(?=.*[A-Za-z])([A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?)(\\.[A-Za-z0-9](["
                     "A-Za-z0-9-]{0,61}"
                     "[A-Za-z0-9])?)*\\.?$"));
  return host.match(text).hasMatch();
}

// The ports a profile can hold (16 bits, signed) that a server can listen on.
std::optional<int> PortOf(const QString& text) {
  bool ok = false;
  const int port = text.trimmed().toInt(&ok);
  // Text that is no whole number is refused, and so are 0 and 32768, the nearest values outside
  // the range.
  if (!ok || port < 1 || port > 32767) return std::nullopt;
  return port;
}

// Selects the entry holding `text`, adding it at the end when the list does not hold it yet.
void SelectOrAdd(QComboBox* box, const QString& text) {
  // findText compares whole entries and respects case, so the same host typed with other capitals
  // becomes a second entry.
  int at = box->findText(text);
  if (at < 0) {
    box->addItem(text);
    at = box->count() - 1;
  }
  box->setCurrentIndex(at);
}

// Picked from the list or typed: the user may reach any game server.
QComboBox* EditableList(const char* name, QWidget* parent) {
  auto* c = new QComboBox(parent);
  c->setObjectName(QString::fromLatin1(name));
  c->setEditable(true);
  // Otherwise Enter would put the typed text into the list unchecked. Entries are added through
  // SelectOrAdd instead, after the callers have tested the text.
  c->setInsertPolicy(QComboBox::NoInsert);
  return c;
}

QComboBox* DropDownList(const char* name, QWidget* parent) {
  auto* c = new QComboBox(parent);  // not editable: the user picks, never types
  c->setObjectName(QString::fromLatin1(name));
  c->setMinimumContentsLength(16);
  return c;
}

}  // namespace

// The order matters: widgets first, then their contents, then the first publishing of the server,
// and last the signals that publish later changes. Connected earlier, those signals would send
// half-filled selections to the session.
frmCfg::frmCfg(Bot& bot, Prompter& prompter, QWidget* parent)
    : QDialog(parent),
      clientFileDialog(prompter),
      characterFileDialog(prompter),
      bot_(bot),
      prompter_(prompter) {
  setObjectName(QStringLiteral("frmCfg"));
  setWindowTitle(QStringLiteral("Tesrin Wyrel Configuration"));

  // Left: the page list and the two buttons.
  lstCfg_ = new QListWidget(this);
  lstCfg_->setObjectName(QStringLiteral("lstCfg"));
  lstCfg_->setFixedWidth(110);
  QPushButton* ok = Button("cmdOK", "OK", this);
  QPushButton* cancel = Button("cmdCancel", "Cancel", this);
  connect(ok, &QPushButton::clicked, this, &frmCfg::cmdOK_Click);
  connect(cancel, &QPushButton::clicked, this, &frmCfg::cmdCancel_Click);
  auto* left = new QVBoxLayout;
  left->addWidget(lstCfg_, 1);
  left->addWidget(ok);
  left->addWidget(cancel);

  // Page "Setup".
  fmeCfg_[0] = Frame("fmeCfg_0", "Setup", this);
  auto* setup = new QVBoxLayout(fmeCfg_[0]);

  QGroupBox* fmeConnect = Frame("fmeConnect", "Connection", fmeCfg_[0]);
  auto* connectGrid = new QGridLayout(fmeConnect);
  auto* lblAddress = new QLabel(QStringLiteral("Address:"), fmeConnect);
  lblAddress->setObjectName(QStringLiteral("lblAddress"));
  cmbAddress_ = EditableList("cmbAddress", fmeConnect);
  cmbAddress_->setMinimumContentsLength(26);
  cmbAddress_->setToolTip(
      QStringLiteral("The game server: pick one or type a host name or address"));
  lblAddress->setBuddy(cmbAddress_);
  for (const auto& a : bot_.settings.serverAddresses) cmbAddress_->addItem(ToQ(a));
  auto* lblPort = new QLabel(QStringLiteral("Port:"), fmeConnect);
  lblPort->setObjectName(QStringLiteral("lblPort"));
  cmbPort_ = EditableList("cmbPort", fmeConnect);
  cmbPort_->setMinimumContentsLength(6);
  // The validator only limits what can be typed; an empty field is still possible while editing,
  // so cmdOK_Click tests the port again.
  cmbPort_->setValidator(new QIntValidator(1, 32767, cmbPort_));
  cmbPort_->setToolTip(QStringLiteral("The game server's port: pick one or type 1 to 32767"));
  lblPort->setBuddy(cmbPort_);
  for (const auto& p : bot_.settings.ports) cmbPort_->addItem(ToQ(p));
  connectGrid->addWidget(lblAddress, 0, 0);
  connectGrid->addWidget(cmbAddress_, 0, 1);
  connectGrid->addWidget(lblPort, 0, 2);
  connectGrid->addWidget(cmbPort_, 0, 3);
  connectGrid->setColumnStretch(1, 1);
  setup->addWidget(fmeConnect);

  // Makes one frame with a list and its Add and Del buttons. The list is handed back through the
  // reference, which sets the member passed in, and the buttons are returned so that the caller
  // can connect them.
  auto nameFrame = [&](const char* frame, const char* caption, const char* combo,
                       const char* addName, const char* delName, QComboBox*& box) {
    QGroupBox* g = Frame(frame, caption, fmeCfg_[0]);
    auto* row = new QHBoxLayout(g);
    box = DropDownList(combo, g);
    row->addWidget(box, 1);
    QPushButton* add = Button(addName, "Add", g);
    QPushButton* del = Button(delName, "Del", g);
    row->addWidget(add);
    row->addWidget(del);
    setup->addWidget(g);
    return std::pair{add, del};
  };
  auto [addOwner, delOwner] =
      nameFrame("fmeOwners", "Bot Owner(s)", "cmbOwner", "cmdAdd_Owner", "cmdDel_Owner", cmbOwner_);
  connect(addOwner, &QPushButton::clicked, this, &frmCfg::cmdAdd_Owner_Click);
  connect(delOwner, &QPushButton::clicked, this, &frmCfg::cmdDel_Owner_Click);

  // Works like nameFrame for a path field. The calls stand inside connect's arguments, so the
  // frame is made and the member set while the browse button is being connected.
  auto pathFrame = [&](const char* frame, const char* caption, const char* edit, const char* button,
                       QLineEdit*& box) {
    QGroupBox* g = Frame(frame, caption, fmeCfg_[0]);
    auto* row = new QHBoxLayout(g);
    box = new QLineEdit(g);
    box->setObjectName(QString::fromLatin1(edit));
    row->addWidget(box, 1);
    QPushButton* b = Button(button, "...", g);
    b->setFixedWidth(32);
    row->addWidget(b);
    setup->addWidget(g);
    return b;
  };
  connect(pathFrame("fmeINI", "Furcadia Character File (*.ini)", "txtINI", "cmdINI", txtINI_),
          &QPushButton::clicked, this, &frmCfg::cmdINI_Click);
  connect(pathFrame("fmeClient", "Furcadia Client (Furcadia.exe)", "txtClient", "cmdClient",
                    txtClient_),
          &QPushButton::clicked, this, &frmCfg::cmdClient_Click);

  auto [addMap, delMap] =
      nameFrame("fmeMaps", "Quiet mode is turned off on the following maps/dreams:", "cmbMaps",
                "cmdAdd_Map", "cmdDel_Map", cmbMaps_);
  connect(addMap, &QPushButton::clicked, this, &frmCfg::cmdAdd_Map_Click);
  connect(delMap, &QPushButton::clicked, this, &frmCfg::cmdDel_Map_Click);
  setup->addStretch(1);

  // Page "Options".
  fmeCfg_[1] = Frame("fmeCfg_1", "Options", this);
  auto* options = new QVBoxLayout(fmeCfg_[1]);
  QGroupBox* fmeIgnores = Frame("fmeIgnores", "Ignore List", fmeCfg_[1]);
  auto* ignores = new QHBoxLayout(fmeIgnores);
  lstIgnores_ = new QListWidget(fmeIgnores);
  lstIgnores_->setObjectName(QStringLiteral("lstIgnores"));
  ignores->addWidget(lstIgnores_, 1);
  auto* ignoreButtons = new QVBoxLayout;
  QPushButton* ai = Button("cmdAI", "&Add", fmeIgnores);
  QPushButton* ri = Button("cmdRI", "&Remove", fmeIgnores);
  connect(ai, &QPushButton::clicked, this, &frmCfg::cmdAI_Click);
  connect(ri, &QPushButton::clicked, this, &frmCfg::cmdRI_Click);
  ignoreButtons->addWidget(ai);
  ignoreButtons->addWidget(ri);
  ignoreButtons->addStretch(1);
  ignores->addLayout(ignoreButtons);
  options->addWidget(fmeIgnores, 1);

  auto* signature = new QHBoxLayout;
  auto* lblSignature = new QLabel(QStringLiteral("Signature placement:"), fmeCfg_[1]);
  lblSignature->setObjectName(QStringLiteral("lblSignature"));
  signature->addWidget(lblSignature);
  // Radio buttons with the same parent exclude each other, so checking one clears the other; the
  // code that sets them later only ever checks one.
  optSignature_[0] = new QRadioButton(QStringLiteral("Beginning"), fmeCfg_[1]);
  optSignature_[0]->setObjectName(QStringLiteral("optSignature_0"));
  optSignature_[1] = new QRadioButton(QStringLiteral("End"), fmeCfg_[1]);
  optSignature_[1]->setObjectName(QStringLiteral("optSignature_1"));
  signature->addWidget(optSignature_[0]);
  signature->addWidget(optSignature_[1]);
  signature->addStretch(1);
  options->addLayout(signature);
  chkClient_ = new QCheckBox(QStringLiteral("Connect with Furcadia client."), fmeCfg_[1]);
  chkClient_->setObjectName(QStringLiteral("chkClient"));
  chkClose_ = new QCheckBox(QStringLiteral("Auto-close Furcadia client when disconnected from it."),
                            fmeCfg_[1]);
  chkClose_->setObjectName(QStringLiteral("chkClose"));
  options->addWidget(chkClient_);
  options->addWidget(chkClose_);

  auto* pages = new QGridLayout;
  // Both pages share one grid cell and thus the same place in the window; showPage sees to it that
  // only one is visible.
  pages->addWidget(fmeCfg_[0], 0, 0);
  pages->addWidget(fmeCfg_[1], 0, 0);
  auto* top = new QHBoxLayout(this);
  top->addLayout(left);
  top->addLayout(pages, 1);
  connect(lstCfg_, &QListWidget::itemSelectionChanged, this, &frmCfg::lstCfg_Click);

  // A new dialog starts with both boxes checked and "Beginning" selected.
  chkClient_->setChecked(true);
  chkClose_->setChecked(true);
  optSignature_[0]->setChecked(true);

  // Create, step by step.
  const std::string start = BrowseStartFolder();
  // This is only the first starting folder; browse replaces it as soon as the profile holds a
  // path.
  for (QtFileDialog* cd : {&clientFileDialog, &characterFileDialog}) {
    cd->setParentWidget(this);
    cd->initialFolder = start;
  }
  // Entries are added in the order of the pages, so a row number in this list is also the index
  // into fmeCfg_, as lstCfg_Click expects.
  for (QGroupBox* page : fmeCfg_) lstCfg_->addItem(page->title());
  lstCfg_->setCurrentRow(0);
  showPage(0);
  const BotProfile& profile = bot_.profile;
  txtClient_->setText(ToQ(profile.furcadiaClient()));
  txtINI_->setText(ToQ(profile.furcadiaCharacter()));
  // The settings may list no servers at all; -1 then means that nothing is selected.
  cmbAddress_->setCurrentIndex(cmbAddress_->count() > 0 ? 0 : -1);
  // The server chosen with OK before, kept with the profile.
  if (IsHostOrAddress(ToQ(profile.address))) SelectOrAdd(cmbAddress_, ToQ(profile.address));
  cmbPort_->setCurrentIndex(cmbPort_->count() > 0 ? 0 : -1);
  fillList(cmbOwner_, profile.owners);
  fillList(cmbMaps_, profile.maps);
  for (const auto& name : profile.ignores) lstIgnores_->addItem(ToQ(name));
  optSignature_[profile.logo ? 0 : 1]->setChecked(true);
  SetBox(chkClient_, profile.connectClient);
  SetBox(chkClose_, profile.closeClient);
  selectProfilePort(false);
  // Connecting reads the address and port chosen here.
  publishSelection();
  // What the dialog opens with counts as confirmed, so a Cancel before any OK returns to it.
  confirmedAddress_ = selectedAddress();
  confirmedPort_ = selectedPort();
  // This signal also comes with each typed character, so the session can hold an unfinished
  // address until OK or Cancel settles it.
  connect(cmbAddress_, &QComboBox::currentTextChanged, this, &frmCfg::publishSelection);
  connect(cmbPort_, &QComboBox::currentTextChanged, this, &frmCfg::publishSelection);
}

// Entries are compared with the profile's port as numbers, not as text. Port 0 or below counts as
// none: with entries 6000 and 6500 the constructor, passing false, keeps 6000, while a refresh
// moves on to 6500.
void frmCfg::selectProfilePort(bool refresh) {
  const std::int16_t port = bot_.profile.port;
  // A port of the profile is shown as it is, listed or not.
  if (port >= 1) {
    for (int i = 0; i < cmbPort_->count(); ++i) {
      if (text::RoundToInt16(text::ReadNumber(FromQ(cmbPort_->itemText(i)))) == port) {
        cmbPort_->setCurrentIndex(i);
        return;
      }
    }
    SelectOrAdd(cmbPort_, QString::number(port));
    return;
  }
  // A new profile has none: the Edit menu then offers the second entry.
  if (refresh && cmbPort_->count() > 1 &&
      text::RoundToInt16(text::ReadNumber(FromQ(cmbPort_->itemText(0)))) != port) {
    cmbPort_->setCurrentIndex(1);
  }
}

// Passes on the text exactly as it stands in the boxes, neither trimmed nor checked; that is left
// to cmdOK_Click.
void frmCfg::publishSelection() {
  bot_.session.selectedAddress = selectedAddress();
  bot_.session.selectedPort = selectedPort();
}

// Leaves the address box alone, and the ignore list too, which showEvent compares with the
// profile. A changed port needs no publishing here because the box's signal does it.
void frmCfg::RefreshFromProfile() {
  const BotProfile& profile = bot_.profile;
  optSignature_[profile.logo ? 0 : 1]->setChecked(true);
  SetBox(chkClient_, profile.connectClient);
  SetBox(chkClose_, profile.closeClient);
  selectProfilePort(true);
  txtINI_->setText(ToQ(profile.furcadiaCharacter()));
  txtClient_->setText(ToQ(profile.furcadiaClient()));
  fillList(cmbMaps_, profile.maps);
  fillList(cmbOwner_, profile.owners);
}

void frmCfg::fillList(QComboBox* box, const std::string& joinedNames) {
  // Cleared first because the function runs again on each refresh and would otherwise list the
  // names twice.
  box->clear();
  for (const auto& name : text::SplitList(joinedNames)) box->addItem(ToQ(name));
  box->setCurrentIndex(box->count() > 0 ? 0 : -1);
}

std::string frmCfg::joined(const QComboBox* box) const {
  // Empty entries before the first name are dropped, so that an edited list never begins with
  // a separator.
  std::vector<std::string> entries;
  for (int i = 0; i < box->count(); ++i) {
    std::string entry = FromQ(box->itemText(i));
    // Only leading blanks go: the entries "", "Owner", "", "Tess" are joined as "Owner", "",
    // "Tess".
    if (!entries.empty() || !entry.empty()) entries.push_back(std::move(entry));
  }
  return text::JoinList(entries);
}

std::string frmCfg::selectedAddress() const {
  return FromQ(cmbAddress_->currentText());
}

std::string frmCfg::selectedPort() const {
  return FromQ(cmbPort_->currentText());
}

// Address and port are tested separately, so an unusable one leaves its box unchanged while the
// other is still taken. The result counts as confirmed and survives a later Cancel, but the
// profile is not touched.
void frmCfg::selectConnection(const std::string& address, const std::string& port) {
  if (IsHostOrAddress(ToQ(address))) SelectOrAdd(cmbAddress_, ToQ(address));
  if (PortOf(ToQ(port))) SelectOrAdd(cmbPort_, ToQ(port).trimmed());
  publishSelection();
  confirmedAddress_ = selectedAddress();
  confirmedPort_ = selectedPort();
}

void frmCfg::cmdOK_Click() {
  // A typed server is checked before anything is kept, so that a mistake costs no edit.
  const QString address = cmbAddress_->currentText().trimmed();
  const QString port = cmbPort_->currentText().trimmed();
  if (!IsHostOrAddress(address) || !PortOf(port)) {
    // If both are wrong, the address is reported first and the port at the next OK.
    const bool badAddress = !IsHostOrAddress(address);
    // OK can be pressed while Options is showing, so the page with the faulty box is brought up
    // before the message. Moving the list row afterwards changes nothing more, since lstCfg_Click
    // finds that page already visible.
    showPage(0);
    lstCfg_->setCurrentRow(0);
    prompter_.messageBox(
        this,
        badAddress
            ? QStringLiteral("\"") + address + QStringLiteral("\" is not a host name or address.")
            : QStringLiteral("\"") + port + QStringLiteral("\" is not a port from 1 to 32767."),
        BoxButtons::Ok, BoxIcon::Exclamation, QStringLiteral("Invalid"));
    QComboBox* box = badAddress ? cmbAddress_ : cmbPort_;
    box->setFocus();
    box->lineEdit()->selectAll();
    return;
  }
  // Selecting the trimmed entry also replaces the text in the box, so the values published and
  // confirmed below have no blanks around them.
  SelectOrAdd(cmbAddress_, address);
  SelectOrAdd(cmbPort_, port);
  publishSelection();
  confirmedAddress_ = selectedAddress();
  confirmedPort_ = selectedPort();
  BotProfile& profile = bot_.profile;
  profile.address = FromQ(address);
  profile.setFurcadiaClient(FromQ(txtClient_->text()));
  profile.setFurcadiaCharacter(FromQ(txtINI_->text()));
  profile.owners = joined(cmbOwner_);
  profile.maps = joined(cmbMaps_);
  profile.connectClient = chkClient_->isChecked() ? 1 : 0;
  profile.closeClient = chkClose_->isChecked() ? 1 : 0;
  profile.logo = optSignature_[0]->isChecked();
  // The port has passed PortOf, so it lies within 1 to 32767 and fits 16 bits.
  profile.port = text::RoundToInt16(text::ReadNumber(selectedPort()));
  profile.profileChanged = true;
  accept();
}

void frmCfg::cmdCancel_Click() {
  bot_.profile.profileChanged = false;
  cancelled_ = true;
  // The dialog goes, and what was typed or picked since the last OK with it; what OK confirmed
  // stays the server to connect to.
  bot_.session.selectedAddress = confirmedAddress_;
  bot_.session.selectedPort = confirmedPort_;
  // The base class is named on purpose: a plain reject() would call the override below, which
  // calls this function again without end.
  QDialog::reject();
}

void frmCfg::showEvent(QShowEvent* event) {
  // The ignore list belongs to the profile, which a New or an Open may have replaced since
  // the dialog was filled; the list box shows what is there now.
  QStringList current;
  for (const auto& name : bot_.profile.ignores) current << ToQ(name);
  QStringList shown;
  for (int i = 0; i < lstIgnores_->count(); ++i) shown << lstIgnores_->item(i)->text();
  // The list is rebuilt only when it differs, so showing the dialog again keeps the selected row
  // if nothing has changed.
  if (shown != current) {
    lstIgnores_->clear();
    lstIgnores_->addItems(current);
  }
  QDialog::showEvent(event);
}

void frmCfg::reject() {
  // Escape and the close box leave the dialog as Cancel does.
  cmdCancel_Click();
}

// The new name goes into the list box only; cmdOK_Click later joins the entries into the profile.
// The suffix completes the message after the name, hence its leading space.
void frmCfg::addName(QComboBox* box, const char* prompt, const char* title, const char* suffix) {
  const auto answer =
      prompter_.inputBox(this, QString::fromLatin1(prompt), QString::fromLatin1(title), QString());
  // An empty name (also a cancelled box) would only make an empty entry.
  if (!answer || answer->isEmpty()) return;
  // Owner and map names are kept with bars for spaces, so "Big Cat" becomes "Big|Cat" before it is
  // compared and added. The ignore list does the opposite.
  const std::string name = text::ReplaceAll(FromQ(*answer), " ", "|");
  if (ListContains(joined(box), name)) {
    prompter_.messageBox(this, ToQ(name + suffix), BoxButtons::Ok, BoxIcon::None,
                         QStringLiteral("Invalid"));
    return;
  }
  box->addItem(ToQ(name));
  box->setCurrentIndex(box->count() - 1);
  bot_.profile.profileChanged = true;
}

void frmCfg::deleteSelected(QComboBox* box) {
  const int index = box->currentIndex();
  if (index < 0) return;
  box->removeItem(index);
  // The last remaining entry is selected, not the neighbour: removing the first of three selects
  // index 1. An empty list gets -1, at which the next Del returns early.
  box->setCurrentIndex(box->count() > 0 ? box->count() - 1 : -1);
  bot_.profile.profileChanged = true;
}

void frmCfg::cmdAdd_Owner_Click() {
  addName(cmbOwner_, "Enter the name of the new bot owner", "New Bot Owner",
          " is already on the bot owner list");
}

void frmCfg::cmdAdd_Map_Click() {
  addName(cmbMaps_, "Enter the name of the new active map", "New Active Map",
          " is already on the active map list");
}

void frmCfg::cmdDel_Owner_Click() {
  deleteSelected(cmbOwner_);
}

void frmCfg::cmdDel_Map_Click() {
  deleteSelected(cmbMaps_);
}

// Serves both path fields; client chooses which profile path is read and which text box is
// written. The profile gets the new path only with OK.
void frmCfg::browse(FileDialog& cd, const char* title, const char* filter, bool client) {
  const BotProfile& profile = bot_.profile;
  const std::string& path = client ? profile.furcadiaClient() : profile.furcadiaCharacter();
  const std::string& file = client ? profile.furcadiaClientFile() : profile.furcadiaCharacterFile();
  cd.title = title;
  // Starting from the profile's path means that a dialog which leaves fileName unchanged puts that
  // same path into the text box below.
  cd.fileName = path;
  cd.fileTitle.clear();
  cd.filter = filter;
  cd.filterIndex = 1;
  // Cutting the file name off the path leaves the folder with its separator: 21 characters of
  // C:\Games\Furcadia.exe less 12 give C:\Games\. The std::min keeps the unsigned subtraction from
  // wrapping if the file name were longer than the path.
  if (!path.empty())
    cd.initialFolder = path.substr(0, path.size() - std::min(file.size(), path.size()));
  cd.showOpen();
  bot_.profile.profileChanged = true;
  (client ? txtClient_ : txtINI_)->setText(ToQ(cd.fileName));
}

void frmCfg::cmdClient_Click() {
  browse(clientFileDialog, "Select a Furcadia client",
         "Furcadia Client (Furcadia.exe) | Furcadia.exe", true);
}

void frmCfg::cmdINI_Click() {
  browse(characterFileDialog, "Select a Furcadia character", "Furcadia Character (*.ini) | *.ini",
         false);
}

void frmCfg::cmdAI_Click() {
  const auto answer = prompter_.inputBox(
      this, QStringLiteral("What is the name of the furre you want your bot to ignore?"),
      QString::fromLatin1(kIgnoreTitle), QString());
  if (!answer) return;
  const std::string name = text::ReplaceAll(FromQ(*answer), "|", " ");
  // An empty answer and the literal word undefined are dropped without a message.
  if (name.empty() || name == "undefined") return;
  if (IsIgnored(bot_.profile, name)) {
    prompter_.messageBox(this, ToQ(name + " is already on the Tesrin Wyrel ignore list."),
                         BoxButtons::Ok, BoxIcon::Information, QString::fromLatin1(kIgnoreTitle));
    return;
  }
  // Profile and list box are both extended at the end, which keeps row numbers equal to positions
  // in ignores; cmdRI_Click tries that position first.
  bot_.profile.ignores.push_back(name);
  lstIgnores_->addItem(ToQ(name));
}

void frmCfg::cmdRI_Click() {
  const int row = lstIgnores_->currentRow();
  // In a Qt list the current row can be set without being selected, so the selection is tested as
  // well.
  if (row < 0 || !lstIgnores_->currentItem() || !lstIgnores_->currentItem()->isSelected()) {
    prompter_.messageBox(this, QStringLiteral("Select a furre to remove from the ignore list."),
                         BoxButtons::Ok, BoxIcon::Critical, QStringLiteral("Invalid Selection"));
    return;
  }
  const QString entry = lstIgnores_->item(row)->text();
  if (prompter_.messageBox(this,
                           QStringLiteral("Are you sure you want to remove ") + entry +
                               QStringLiteral(" from the Tesrin Wyrel Ignore List?"),
                           BoxButtons::YesNo, BoxIcon::Question,
                           QString::fromLatin1(kIgnoreTitle)) != BoxAnswer::Yes) {
    return;
  }
  auto& ignores = bot_.profile.ignores;
  const std::string name = FromQ(entry);
  // The entry at the same position is preferred, so that among equal names the chosen one goes. If
  // the two lists have drifted apart, the first entry with that name is removed instead, and if
  // there is none the profile stays as it is.
  if (static_cast<std::size_t>(row) < ignores.size() && ignores[row] == name) {
    ignores.erase(ignores.begin() + row);
  } else if (const auto at = std::find(ignores.begin(), ignores.end(), name); at != ignores.end()) {
    ignores.erase(at);
  }
  // takeItem hands the item over to the caller, so it must be deleted here.
  delete lstIgnores_->takeItem(row);
  // The list would otherwise move the selection to a neighbour, and the next Remove would offer
  // a furre the user never chose.
  lstIgnores_->setCurrentRow(-1);
  lstIgnores_->clearSelection();
}

void frmCfg::lstCfg_Click() {
  const int row = lstCfg_->currentRow();
  // Clearing the selection can report row -1, and setting the row from code lands here too; a page
  // already showing is left alone.
  if (row < 0 || row > 1 || !fmeCfg_[row]->isHidden()) return;
  showPage(row);
}

// The index must be 0 or 1, as it is not checked here. Hiding both pages before showing one keeps
// them from appearing together in their shared cell.
void frmCfg::showPage(int index) {
  for (QGroupBox* page : fmeCfg_) page->hide();
  fmeCfg_[index]->show();
}

}  // namespace wyrel::app
