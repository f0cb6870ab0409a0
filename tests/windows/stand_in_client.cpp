// wyrel-stand-in-client: takes the game client's place in the Windows tests. It writes the
// command line it was started with and its working folder into stand-in-client.txt in that
// folder, as Windows handed them over, and ends.
#include <windows.h>

#include <cstdio>
#include <cwchar>

int main() {
  wchar_t folder[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, folder);
  FILE* out = _wfopen(L"stand-in-client.txt", L"wb");
  if (out == nullptr) return 1;
  fwprintf(out, L"%ls\n%ls\n", GetCommandLineW(), folder);
  std::fclose(out);
  return 0;
}
