// wyrel-stay-awake: a window program that waits, hidden, until it is ended. While one Windows
// program with a window runs, Wine keeps its window system set up, and every test program
// after it starts in a tenth of the time.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  return 0;
}
