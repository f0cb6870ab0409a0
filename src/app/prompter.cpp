#include "app/prompter.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace wyrel::app {

BoxAnswer QtPrompter::messageBox(QWidget* parent, const QString& text, BoxButtons buttons,
                                 BoxIcon icon, const QString& title) {
  return showBox(parent, text, buttons, icon, title, nullptr);
}

BoxAnswer QtPrompter::askOnce(QWidget* parent, const QString& text, const QString& title,
                              bool& dontAskAgain) {
  return showBox(parent, text, BoxButtons::YesNo, BoxIcon::Question, title, &dontAskAgain);
}

BoxAnswer QtPrompter::showBox(QWidget* parent, const QString& text, BoxButtons buttons,
                              BoxIcon icon, const QString& title, bool* dontAskAgain) {
  QMessageBox box(parent);
  QCheckBox* again = nullptr;
  if (dontAskAgain) {
    again = new QCheckBox(QStringLiteral("&Don't ask again"), &box);
    box.setCheckBox(again);
  }
  box.setWindowTitle(title);
  box.setText(text);
  switch (icon) {
    case BoxIcon::None:
      box.setIcon(QMessageBox::NoIcon);
      break;
    case BoxIcon::Critical:
      box.setIcon(QMessageBox::Critical);
      break;
    case BoxIcon::Question:
      box.setIcon(QMessageBox::Question);
      break;
    case BoxIcon::Exclamation:
      box.setIcon(QMessageBox::Warning);
      break;
    case BoxIcon::Information:
      box.setIcon(QMessageBox::Information);
      break;
  }
  switch (buttons) {
    case BoxButtons::Ok:
      box.setStandardButtons(QMessageBox::Ok);
      break;
    case BoxButtons::YesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      break;
    case BoxButtons::YesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
  }
  const int answer = box.exec();
  if (again) *dontAskAgain = again->isChecked();
  switch (answer) {
    case QMessageBox::Yes:
      return BoxAnswer::Yes;
    case QMessageBox::No:
      return BoxAnswer::No;
    case QMessageBox::Cancel:
      return BoxAnswer::Cancel;
    default:
      return buttons == BoxButtons::Ok ? BoxAnswer::Ok : BoxAnswer::Cancel;
  }
}

std::optional<QString> QtPrompter::inputBox(QWidget* parent, const QString& prompt,
                                            const QString& title, const QString& defaultText) {
  bool ok = false;
  const QString answer =
      QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, defaultText, &ok);
  if (!ok) return std::nullopt;
  return answer;
}

void ConfigureFileDialog(QFileDialog& dialog, const FileRequest& request) {
  dialog.setWindowTitle(request.title);
  dialog.setDirectory(request.initDir);
  dialog.setNameFilters(request.filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts));
  const QStringList filters = dialog.nameFilters();
  if (request.filterIndex >= 0 && request.filterIndex < filters.size()) {
    dialog.selectNameFilter(filters.at(request.filterIndex));
  }
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // The callers add the extension and decide about replacing.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
}

std::optional<QString> QtPrompter::chooseFile(const FileRequest& request) {
  QFileDialog dialog(request.parent);
  ConfigureFileDialog(dialog, request);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty() || chosen.front().isEmpty()) return std::nullopt;
  return chosen.front();
}

void QtPrompter::openUrl(const QUrl& url) {
  QDesktopServices::openUrl(url);
}

}  // namespace wyrel::app
