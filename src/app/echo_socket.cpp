#include "app/echo_socket.h"

namespace wyrel::app {

void EchoSocket::send(const std::string& bytes) {
  // Told only what really goes out: a closed socket drops the bytes.
  const bool goesOut = inner().connected();
  inner().send(bytes);
  if (!goesOut || !sentLine) return;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    sentLine(bytes.substr(start, end - start));
    start = end + 1;
  }
}

}  // namespace wyrel::app
