// The notification-area icon and the two window routines other windows use as well.
#pragma once

#include <QString>

class QWidget;
class QSystemTrayIcon;
class QMenu;

namespace wyrel::app {

// Hides the window completely (no task-bar button); the tray icon is the way back.
void HideWindow(QWidget* window);
// Shows the window in its normal state and brings it to the front.
void RestoreWindow(QWidget* window);

// The tip: product name and version, as the main window's caption shows them.
QString TrayTip();

// The tray menu, in order: "&Restore", "&Minimize", separator, "&Exit", "(Close menu)". The
// actions carry the object names mnuTrayRestore, mnuTrayMinimize, mnuTrayExit, mnuTrayClose.
QMenu* CreateTrayMenu(QWidget* window, QWidget* parent);

}  // namespace wyrel::app
