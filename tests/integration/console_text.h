// What a program wrote to its standard output or error, as the lines it wrote: a Windows
// console program ends each line with CR LF where it wrote a line feed.
#pragma once

#include <QByteArray>
#include <string>

namespace wyrel::test {

inline std::string ConsoleText(const QByteArray& bytes) {
#if defined(_WIN32)
  QByteArray lines = bytes;
  return lines.replace("\r\n", "\n").toStdString();
#else
  return bytes.toStdString();
#endif
}

}  // namespace wyrel::test
