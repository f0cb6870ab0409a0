/*
 * Turns script lines into steps and plays them over one TCP socket, driven by Qt's event loop.
 * run() walks the steps with next_ and returns whenever it has to wait, so it never blocks: a
 * timer calls it again after a pause, and the readyRead handler calls it again while waiting_ is
 * set. Incoming bytes collect in received_, which wait steps search from matched_ onwards.
 */
#include "scripted_peer.h"

#include <QTimer>
#include <cstdlib>
#include <fstream>

namespace wyrel::fake {

std::string Unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A backslash that ends the text has nothing to escape and is kept as it is.
    if (text[i] != '\\' || i + 1 >= text.size()) {
      out += text[i];
      continue;
    }
    const char c = text[++i];
    if (c == 'n') {
      out += '\n';
    } else if (c == 'r') {
      // Both digits must be there: `\x41` gives `A`, while a cut `\x4` falls through to the last
      // branch and gives `x4`.
      out += '\r';
    } else if (c == 'x' && i + 2 < text.size()) {
      const std::string hex = text.substr(i + 1, 2);
      out += static_cast<char>(std::strtol(hex.c_str(), nullptr, 16));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

std::vector<Step> ParseScript(const std::vector<std::string>& lines) {
  std::vector<Step> steps;
  for (const std::string& line : lines) {
    if (!line.empty() && line[0] == '#') continue;
    Step s;
    if (line.rfind("<raw>", 0) == 0) {
      s.text = Unescape(line.substr(5));
    } else if (line.rfind("<pause", 0) == 0) {
      s.kind = Step::Kind::Pause;
      // `<pause>` is exactly 7 characters and gets the default. In `<pause 300>` the number starts
      // at index 7, and atoi stops at the `>`.
      s.milliseconds = line.size() > 7 ? std::atoi(line.c_str() + 7) : 150;
    } else if (line.rfind("<wait>", 0) == 0) {
      s.kind = Step::Kind::Wait;
      s.text = Unescape(line.substr(6));
    } else if (line == "<close>") {
      s.kind = Step::Kind::Close;
    } else {
      // An empty line is a step too: it sends a bare line feed.
      s.text = line + "\n";
    }
    steps.push_back(std::move(s));
  }
  return steps;
}

std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

ScriptedPeer::ScriptedPeer(QTcpSocket* socket, std::vector<Step> steps)
    : socket_(socket), steps_(std::move(steps)) {
  // The socket is the context object, so the connection ends with it. The handler captures this,
  // so the peer must live as long as the socket can signal.
  QObject::connect(socket_, &QTcpSocket::readyRead, socket_, [this] {
    const QByteArray data = socket_->readAll();
    const std::string bytes(data.constData(), static_cast<std::size_t>(data.size()));
    received_ += bytes;
    if (onReceived) onReceived(bytes);
    // Bytes that arrive during a pause are only stored; running here would cut the pause short.
    if (waiting_) run();
  });
  QObject::connect(socket_, &QTcpSocket::disconnected, socket_, [this] {
    if (closed_) return;
    closed_ = true;
    if (onClosed) onClosed();
  });
}

void ScriptedPeer::start() {
  run();
}

void ScriptedPeer::run() {
  waiting_ = false;
  while (next_ < steps_.size() && !closed_) {
    const Step& s = steps_[next_];
    switch (s.kind) {
      case Step::Kind::Send:
        socket_->write(s.text.data(), static_cast<qint64>(s.text.size()));
        socket_->flush();
        ++next_;
        break;
      case Step::Kind::Pause:
        // Advanced before the timer is set, so the resumed run() starts at the step after the
        // pause.
        ++next_;
        QTimer::singleShot(s.milliseconds, socket_, [this] { run(); });
        return;
      case Step::Kind::Wait: {
        // Searching from matched_ means that two equal waits need two occurrences, and that text
        // which came before the wait began still counts.
        const auto at = received_.find(s.text, matched_);
        if (at == std::string::npos) {
          waiting_ = true;
          return;
        }
        matched_ = at + s.text.size();
        ++next_;
        break;
      }
      case Step::Kind::Close:
        ++next_;
        socket_->disconnectFromHost();
        return;
    }
  }
}

}  // namespace wyrel::fake
