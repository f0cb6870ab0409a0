/*
 * Carries out the program's boxes and file dialogs with Qt. Both messageBox and askOnce end in
 * showBox, which turns web addresses in the text into links through LinkedText, runs the box and
 * maps Qt's button to a BoxAnswer. A file request becomes dialog settings in ConfigureFileDialog
 * before chooseFile runs the dialog. Cancelling a text or file dialog gives nullopt.
 */
#include "app/prompter.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QRegularExpression>

namespace wyrel::app {

QString LinkedText(const QString& text) {
  // The last character may not be closing punctuation, so an address ending in /a. is linked up to
  // the a and the full stop stays in the sentence. Blanks, quotes and angle brackets end an
  // address anywhere.
  static const QRegularExpression address(QStringLiteral("https?://[^\\s<>\"]*[^\\s<>\".,;:!?)]"));
  QString out;
  qsizetype from = 0;
  bool any = false;
  for (auto it = address.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    // The search runs on the raw text and each piece is escaped afterwards, so that an ampersand
    // or angle bracket shows as typed instead of being read as markup.
    out += text.mid(from, m.capturedStart() - from).toHtmlEscaped();
    const QString url = m.captured().toHtmlEscaped();
    out += QStringLiteral("<a href=\"%1\">%1</a>").arg(url);
    from = m.capturedEnd();
    any = true;
  }
  if (!any) return {};
  out += text.mid(from).toHtmlEscaped();
  // Rich text would run the lines together. The breaks go in after escaping, or they would show as
  // text.
  out.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
  return out;
}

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
  // An address in the text is there to be followed.
  const QString linked = LinkedText(text);
  if (linked.isEmpty()) {
    box.setText(text);
  } else {
    box.setTextFormat(Qt::RichText);
    box.setText(linked);
    box.setTextInteractionFlags(Qt::TextBrowserInteraction);
  }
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
  // The state is passed on whichever button ended the box, so the caller sees a tick beside No as
  // well.
  if (again) *dontAskAgain = again->isChecked();
  switch (answer) {
    case QMessageBox::Yes:
      return BoxAnswer::Yes;
    case QMessageBox::No:
      return BoxAnswer::No;
    case QMessageBox::Cancel:
      return BoxAnswer::Cancel;
    // An Ok box has one possible answer. From the other boxes, a result that matches no case above
    // counts as Cancel and never as Yes.
    default:
      return buttons == BoxButtons::Ok ? BoxAnswer::Ok : BoxAnswer::Cancel;
  }
}

std::optional<QString> QtPrompter::inputBox(QWidget* parent, const QString& prompt,
                                            const QString& title, const QString& defaultText) {
  bool ok = false;
  const QString answer =
      QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, defaultText, &ok);
  // The flag tells a cancelled box from one accepted empty, which returns an empty string.
  if (!ok) return std::nullopt;
  return answer;
}

void ConfigureFileDialog(QFileDialog& dialog, const FileRequest& request) {
  dialog.setWindowTitle(request.title);
  dialog.setDirectory(request.initDir);
  dialog.setNameFilters(request.filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts));
  const QStringList filters = dialog.nameFilters();
  // An index outside the list is ignored: with two filters, 1 selects the second and 2 leaves the
  // dialog's own choice.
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
