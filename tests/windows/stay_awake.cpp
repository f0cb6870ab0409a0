// wyrel-stay-awake: a window program that waits, hidden, until it is ended. While one Windows
// program with a window runs, Wine keeps its window system set up, and every test program
// after it starts in a tenth of the time. Its hidden window makes Wine start its desktop now,
// from here: started by a test instead, the desktop would hold that test's output open, and
// ctest would wait for it to the test's time limit.
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  CreateWindowExW(0, L"STATIC", L"wyrel-stay-awake", WS_OVERLAPPED, 0, 0, 1, 1, nullptr, nullptr,
                  instance, nullptr);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  return 0;
}
