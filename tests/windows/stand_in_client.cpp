// wyrel-stand-in-client: takes the game client's place in the Windows tests. It writes the
// command line it was started with and its working folder into stand-in-client.txt in that
// folder, as Windows handed them over (in the system code page, as the bot names files), and
// ends.
#include <windows.h>

#include <cstdio>

int main() {
  char folder[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, folder);
  FILE* out = std::fopen("stand-in-client.txt", "wb");
  if (out == nullptr) return 1;
  std::fprintf(out, "%s\n%s\n", GetCommandLineA(), folder);
  std::fclose(out);
  return 0;
}
