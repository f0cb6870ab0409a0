// wyrel-in-console: runs a command line in a console of its own, in the given output code page,
// and once the command has ended prints in UTF-8 what that console shows, row by row, and ends
// with the command's exit code. The Windows tests' terminal, as script(1) is elsewhere.
//   wyrel-in-console CODE_PAGE "COMMAND LINE"
#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

std::string Utf8(const std::wstring& wide) {
  const int size = static_cast<int>(wide.size());
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, out.data(), n, nullptr, nullptr);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 120;
  // The pipe to the test, which stays ours when the console changes.
  const HANDLE report = GetStdHandle(STD_OUTPUT_HANDLE);
  FreeConsole();
  if (!AllocConsole()) return 121;
  if (!SetConsoleOutputCP(static_cast<UINT>(std::atoi(argv[1])))) return 122;
  const HANDLE screen =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (screen == INVALID_HANDLE_VALUE) return 123;
  // Wide and long enough that nothing the command writes scrolls away.
  SetConsoleScreenBufferSize(screen, COORD{200, 1000});
  // The command's standard handles are the console's, and it gets no other of ours.
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  const HANDLE input =
      CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  &inherited, OPEN_EXISTING, 0, nullptr);
  const HANDLE output =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  &inherited, OPEN_EXISTING, 0, nullptr);
  if (input == INVALID_HANDLE_VALUE || output == INVALID_HANDLE_VALUE) return 127;
  SetHandleInformation(report, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = output;
  startup.hStdError = output;
  PROCESS_INFORMATION process{};
  std::string command = argv[2];
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return 124;
  }
  WaitForSingleObject(process.hProcess, 60000);
  DWORD code = 125;
  GetExitCodeProcess(process.hProcess, &code);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(screen, &info)) return 126;
  std::string shown;
  for (SHORT row = 0; row <= info.dwCursorPosition.Y; ++row) {
    std::wstring line(static_cast<std::size_t>(info.dwSize.X), L' ');
    DWORD read = 0;
    ReadConsoleOutputCharacterW(screen, line.data(), static_cast<DWORD>(line.size()), COORD{0, row},
                                &read);
    line.resize(read);
    while (!line.empty() && line.back() == L' ') line.pop_back();
    shown += Utf8(line) + "\n";
  }
  DWORD written = 0;
  WriteFile(report, shown.data(), static_cast<DWORD>(shown.size()), &written, nullptr);
  return static_cast<int>(code);
}
