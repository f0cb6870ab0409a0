// The engine's texts are 8-bit; the widgets' are QString. Convert only here, at the edge.
#pragma once

#include <QString>
#include <string>

namespace wyrel::app {

inline QString ToQ(const std::string& bytes) {
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

inline std::string FromQ(const QString& text) {
  const QByteArray bytes = text.toLatin1();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace wyrel::app
