// The configuration dialog: edits the bot profile and holds the choice of game server address
// and port that connecting reads.
#pragma once

#include <QDialog>
#include <string>

#include "app/qt_file_dialog.h"

class QListWidget;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QCheckBox;
class QGroupBox;
class QPushButton;

namespace wyrel {
class Bot;
}

namespace wyrel::app {

class Prompter;

class frmCfg : public QDialog {
  Q_OBJECT

 public:
  // Creates the dialog hidden and fills it from the profile.
  frmCfg(Bot& bot, Prompter& prompter, QWidget* parent = nullptr);

  // The Edit menu's refresh from the profile before it shows the dialog.
  void RefreshFromProfile();

  void cmdOK_Click();
  void cmdCancel_Click();
  void cmdAdd_Owner_Click();
  void cmdDel_Owner_Click();
  void cmdAdd_Map_Click();
  void cmdDel_Map_Click();
  void cmdClient_Click();
  void cmdINI_Click();
  void cmdAI_Click();
  void cmdRI_Click();
  void lstCfg_Click();

  // For connecting: the texts of the selected address and port entries.
  std::string selectedAddress() const;
  std::string selectedPort() const;
  // Selects the entries with these texts where the lists hold them (a remembered choice).
  void selectConnection(const std::string& address, const std::string& port);
  // True once Cancel has been chosen: the owner then destroys the dialog.
  bool cancelled() const { return cancelled_; }

  QtFileDialog clientFileDialog;
  QtFileDialog characterFileDialog;

 protected:
  void reject() override;
  void showEvent(QShowEvent* event) override;

 private:
  void fillList(QComboBox* box, const std::string& joined);
  void addName(QComboBox* box, const char* prompt, const char* title, const char* suffix);
  void deleteSelected(QComboBox* box);
  void browse(FileDialog& cd, const char* title, const char* filter, bool client);
  std::string joined(const QComboBox* box) const;
  void showPage(int index);
  void publishSelection();
  // Selects the profile's port, adding it when the list lacks it; `refresh`: the Edit menu's.
  void selectProfilePort(bool refresh);

  Bot& bot_;
  Prompter& prompter_;
  bool cancelled_ = false;
  // What OK last confirmed (or the dialog started with): a Cancel goes back to it.
  std::string confirmedAddress_;
  std::string confirmedPort_;
  QListWidget* lstCfg_;
  QGroupBox* fmeCfg_[2];
  QComboBox* cmbAddress_;
  QComboBox* cmbPort_;
  QComboBox* cmbOwner_;
  QComboBox* cmbMaps_;
  QLineEdit* txtINI_;
  QLineEdit* txtClient_;
  QListWidget* lstIgnores_;
  QRadioButton* optSignature_[2];
  QCheckBox* chkClient_;
  QCheckBox* chkClose_;
};

}  // namespace wyrel::app
