/*
 * Hides and restores a window, and builds the tray menu whose actions call the same routines. The
 * window is the context object of the menu's connections, so they end when it is destroyed, while
 * the menu itself belongs to the separate parent.
 */
#include "app/tray_icon.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include "app/window_place.h"
#include "bot/version.h"

namespace wyrel::app {

void HideWindow(QWidget* window) {
  window->hide();
}

void RestoreWindow(QWidget* window) {
  // Only the minimized bit is cleared, so a window that was maximized comes back maximized.
  window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  window->show();
  // Wholly on its screen, whatever the scale or a screen that went away.
  FitOnScreen(window);
  window->raise();
  window->activateWindow();
}

QString TrayTip() {
  // Each arg() fills the lowest-numbered marker left, so the calls must stay in this order.
  return QStringLiteral("%1 %2.%3.%4")
      .arg(QString::fromLatin1(kProductName))
      .arg(kVersionMajor)
      .arg(kVersionMinor)
      .arg(kVersionRevision);
}

QMenu* CreateTrayMenu(QWidget* window, QWidget* parent) {
  auto* menu = new QMenu(parent);
  menu->setObjectName(QStringLiteral("mnuTray"));
  QAction* restore = menu->addAction(QStringLiteral("&Restore"));
  restore->setObjectName(QStringLiteral("mnuTrayRestore"));
  QObject::connect(restore, &QAction::triggered, window, [window] { RestoreWindow(window); });
  QAction* minimize = menu->addAction(QStringLiteral("&Minimize"));
  minimize->setObjectName(QStringLiteral("mnuTrayMinimize"));
  QObject::connect(minimize, &QAction::triggered, window, [window] { HideWindow(window); });
  menu->addSeparator();
  QAction* exit = menu->addAction(QStringLiteral("&Exit"));
  exit->setObjectName(QStringLiteral("mnuTrayExit"));
  // Queued, so that the menu has closed before the shutdown asks its question.
  QObject::connect(
      exit, &QAction::triggered, window, [window] { window->close(); }, Qt::QueuedConnection);
  // Needs no handler here: a QMenu closes by itself when an action is chosen.
  QAction* close = menu->addAction(QStringLiteral("(Close menu)"));
  close->setObjectName(QStringLiteral("mnuTrayClose"));
  return menu;
}

}  // namespace wyrel::app
