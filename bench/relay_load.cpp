// relay_load: the load ends of a loopback measurement of the bot (or of any TCP relay put in
// its place): a game server that floods, counts or answers, and a game client that does the
// same from the other end. Plain blocking sockets, so that the driver costs little next to
// what it measures.
//
//   relay_load serve-flood PORTFILE LINES        listen, send LINES text lines of 80 bytes
//   relay_load serve-count PORTFILE LINES OUT    listen, count LINES lines, report the rate
//   relay_load serve-pong  PORTFILE              listen, answer every line with a text line
//   relay_load serve-speech PORTFILE LINES TRIGGERS OUT
//                                                listen, send LINES speech lines (one in ten
//                                                holds a keyword), wait for the answer to the
//                                                last, report the rate
//   relay_load serve-burst PORTFILE LINES OUT    listen, wait for the login, send LINES speech
//                                                lines and then "ping" in one write, report
//                                                the milliseconds until the bot answers "sit"
//   relay_load count TARGET LINES OUT            connect, count LINES lines, report the rate
//   relay_load slow  TARGET LINES SECONDS OUT    as count, but reads nothing for SECONDS first
//   relay_load flood TARGET LINES                connect, send LINES lines of 80 bytes
//   relay_load ping  TARGET ROUNDS OUT           connect, ROUNDS round trips, report p50/p90
//   relay_load rss PID OUT                       report the largest resident size of PID
//                                                (sampled every 10 ms) until it ends
//
// TARGET is a port on 127.0.0.1, or "proxy" for the port named in ./proxy.ini, which is how
// the bot tells a game client where to connect. PORTFILE receives the port a server listens
// on. OUT receives one line per figure, "name value", appended.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void Fail(const char* what) {
  std::perror(what);
  std::exit(1);
}

void NoDelay(int fd) {
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// Listens on a free loopback port, names it in `portFile` and takes one connection.
int AcceptOne(const char* portFile) {
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  if (listener < 0) Fail("socket");
  const int one = 1;
  ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // A port a bot profile can hold (16 bits, signed).
  for (int port = 20000 + ::getpid() % 10000;; port = 20000 + (port - 20000 + 7) % 12000) {
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) break;
  }
  if (::listen(listener, 4) != 0) Fail("listen");
  {
    std::ofstream out(portFile, std::ios::trunc);
    out << ntohs(a.sin_port) << "\n";
  }
  const int fd = ::accept(listener, nullptr, nullptr);
  if (fd < 0) Fail("accept");
  ::close(listener);
  NoDelay(fd);
  return fd;
}

int Connect(const std::string& target) {
  int port = 0;
  if (target == "proxy") {
    std::ifstream in("proxy.ini");
    std::string host;
    in >> host >> port;
  } else {
    port = std::atoi(target.c_str());
  }
  if (port <= 0) Fail("no port");
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  for (int attempt = 0; ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0; ++attempt) {
    if (attempt == 500) Fail("connect");
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  NoDelay(fd);
  return fd;
}

void WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n <= 0) Fail("write");
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

// Also told to the pipe RELAY_REPORTED names, if any: the measuring script waits on it rather
// than look at OUT again and again, which would load the machine it measures.
void Report(const char* out, const std::string& name, double value) {
  const std::string line = name + " " + std::to_string(static_cast<long long>(value + 0.5)) + "\n";
  std::ofstream(out, std::ios::app) << line;
  if (const char* pipe = std::getenv("RELAY_REPORTED")) std::ofstream(pipe) << line;
}

// `count` lines of 80 bytes, the line feed included, each starting with `head`.
std::string Lines(long count, const std::string& head) {
  std::string all;
  all.reserve(static_cast<std::size_t>(count) * 80);
  for (long i = 0; i < count; ++i) {
    std::string line = head + std::to_string(i) + " ";
    while (line.size() < 79) line += "the quick brown fox jumps over the lazy dog ";
    line.resize(79);
    all += line;
    all += '\n';
  }
  return all;
}

// Reads until `lines` line feeds have come; the rate runs from the first byte to the last.
double CountLines(int fd, long lines) {
  std::vector<char> buffer(1 << 16);
  long seen = 0;
  Clock::time_point first{};
  while (seen < lines) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n <= 0) break;
    if (seen == 0 && first == Clock::time_point{}) first = Clock::now();
    seen += std::count(buffer.data(), buffer.data() + n, '\n');
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - first).count();
  if (seen < lines) std::fprintf(stderr, "relay_load: only %ld of %ld lines came\n", seen, lines);
  return static_cast<double>(seen) / seconds;
}

// Reads and drops everything until the peer closes.
void DrainUntilClosed(int fd) {
  std::vector<char> buffer(1 << 16);
  while (::read(fd, buffer.data(), buffer.size()) > 0) {
  }
}

// Reads one line (up to its line feed) into `line`; false at the end.
bool ReadLine(int fd, std::string& pending, std::string& line) {
  char buffer[4096];
  while (true) {
    const auto lf = pending.find('\n');
    if (lf != std::string::npos) {
      line = pending.substr(0, lf);
      pending.erase(0, lf + 1);
      return true;
    }
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) return false;
    pending.append(buffer, static_cast<std::size_t>(n));
  }
}

int ServeFlood(const char* portFile, long lines) {
  const std::string all = Lines(lines, "(The sky is clear over the glade, and line ");
  const int fd = AcceptOne(portFile);
  // Whatever the other end says (a login, answers) is read away so that it never blocks us.
  std::thread reader([fd] { DrainUntilClosed(fd); });
  WriteAll(fd, all.data(), all.size());
  // The connection stays open until the other end closes it: a server that left at once would
  // make a bot end the session, and its game client with it, before the client had read all.
  reader.join();
  ::close(fd);
  return 0;
}

int ServeCount(const char* portFile, long lines, const char* out) {
  const int fd = AcceptOne(portFile);
  Report(out, "lines-per-second client-to-server", CountLines(fd, lines));
  ::close(fd);
  return 0;
}

int ServePong(const char* portFile) {
  const int fd = AcceptOne(portFile);
  std::string pending, line;
  while (ReadLine(fd, pending, line)) {
    const std::string answer = "(pong " + line + "\n";
    WriteAll(fd, answer.data(), answer.size());
  }
  ::close(fd);
  return 0;
}

int ServeSpeech(const char* portFile, long lines, long triggers, const char* out) {
  // Every tenth line holds the keyword of one trigger; the last line holds "kwdone", which
  // the script answers with a line of its own.
  std::string all;
  for (long i = 0; i < lines; ++i) {
    std::string line = "(Speaker" + std::to_string(i % 50) + ": hello there, number " +
                       std::to_string(i) + " of the evening";
    if (i == lines - 1) {
      line += " kwdone";
    } else if (i % 10 == 0) {
      char kw[32];
      std::snprintf(kw, sizeof kw, " kw%04ld", (i / 10) % triggers);
      line += kw;
    }
    all += line + "\n";
  }
  const int fd = AcceptOne(portFile);
  const auto start = Clock::now();
  std::thread writer([&] { WriteAll(fd, all.data(), all.size()); });
  std::string pending, line;
  long answers = 0;
  bool done = false;
  while (!done && ReadLine(fd, pending, line)) {
    if (line.find("done") != std::string::npos && line.find("kw") == std::string::npos) {
      done = true;
    } else {
      ++answers;
    }
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  writer.join();
  if (!done) std::fprintf(stderr, "relay_load: the last line was never answered\n");
  Report(out, "lines-per-second speech-" + std::to_string(triggers), lines / seconds);
  Report(out, "answers", static_cast<double>(answers));
  ::close(fd);
  return 0;
}

int ServeBurst(const char* portFile, long lines, const char* out) {
  std::string all;
  all.reserve(static_cast<std::size_t>(lines) * 64);
  for (long i = 0; i < lines; ++i) {
    all += "(Speaker" + std::to_string(i % 50) + ": hello there, number " + std::to_string(i) +
           " of the evening\n";
  }
  all += "(Visitor: ping\n";
  const int fd = AcceptOne(portFile);
  std::string pending, line;
  // The burst comes once the bot has logged in, so that the session is up on both sides.
  do {
    if (!ReadLine(fd, pending, line)) Fail("no login");
  } while (line.rfind("connect ", 0) != 0);
  const auto start = Clock::now();
  std::thread writer([&] { WriteAll(fd, all.data(), all.size()); });
  bool answered = false;
  while (!answered && ReadLine(fd, pending, line)) answered = line == "sit";
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  writer.join();
  if (!answered) std::fprintf(stderr, "relay_load: the ping was never answered\n");
  Report(out, "burst-pong-ms", answered ? ms : -1);
  ::close(fd);
  return 0;
}

int Count(const std::string& target, long lines, const char* out) {
  const int fd = Connect(target);
  Report(out, "lines-per-second server-to-client", CountLines(fd, lines));
  ::close(fd);
  return 0;
}

int Slow(const std::string& target, long lines, long seconds, const char* out) {
  const int fd = Connect(target);
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  Report(out, "lines-per-second after-the-pause", CountLines(fd, lines));
  ::close(fd);
  return 0;
}

int Flood(const std::string& target, long lines) {
  const std::string all = Lines(lines, "\"a line typed in the client, number ");
  const int fd = Connect(target);
  std::thread reader([fd] { DrainUntilClosed(fd); });
  WriteAll(fd, all.data(), all.size());
  // The connection stays open until the other end closes it: a game client that left at once
  // would end the session before the bot had passed every line on to the server.
  reader.join();
  ::close(fd);
  return 0;
}

int Ping(const std::string& target, long rounds, const char* out) {
  const int fd = Connect(target);
  std::vector<double> micros;
  std::string pending, line;
  for (long i = 0; i < rounds + 100; ++i) {
    const std::string ping = "\"ping " + std::to_string(i) + "\n";
    const auto start = Clock::now();
    WriteAll(fd, ping.data(), ping.size());
    // The answer to this ping: a greeting or other lines on the way are passed over.
    const std::string want = "ping " + std::to_string(i);
    do {
      if (!ReadLine(fd, pending, line)) Fail("the answer never came");
    } while (line.find(want) == std::string::npos || line.size() != line.find(want) + want.size());
    // The first rounds warm up the caches and the connection.
    if (i >= 100) {
      micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
  }
  std::sort(micros.begin(), micros.end());
  Report(out, "ping-p50-us", micros[micros.size() / 2]);
  Report(out, "ping-p90-us", micros[micros.size() * 9 / 10]);
  ::close(fd);
  return 0;
}

long ResidentKiB(const std::string& pid) {
  std::ifstream status("/proc/" + pid + "/status");
  std::string key;
  long value = -1;
  while (status >> key) {
    if (key == "VmRSS:") {
      status >> value;
      return value;
    }
    status.ignore(1 << 12, '\n');
  }
  return -1;
}

int Rss(const std::string& pid, const char* out) {
  long most = 0;
  for (long kib; (kib = ResidentKiB(pid)) >= 0;) {
    most = std::max(most, kib);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  Report(out, "rss-max-kib", static_cast<double>(most));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> a(argv + 1, argv + argc);
  const auto n = [&](std::size_t i) { return i < a.size() ? std::atol(a[i].c_str()) : 0L; };
  const auto s = [&](std::size_t i) { return i < a.size() ? a[i].c_str() : ""; };
  if (a.size() >= 3 && a[0] == "serve-flood") return ServeFlood(s(1), n(2));
  if (a.size() >= 4 && a[0] == "serve-count") return ServeCount(s(1), n(2), s(3));
  if (a.size() >= 2 && a[0] == "serve-pong") return ServePong(s(1));
  if (a.size() >= 5 && a[0] == "serve-speech") return ServeSpeech(s(1), n(2), n(3), s(4));
  if (a.size() >= 4 && a[0] == "serve-burst") return ServeBurst(s(1), n(2), s(3));
  if (a.size() >= 4 && a[0] == "count") return Count(a[1], n(2), s(3));
  if (a.size() >= 5 && a[0] == "slow") return Slow(a[1], n(2), n(3), s(4));
  if (a.size() >= 3 && a[0] == "flood") return Flood(a[1], n(2));
  if (a.size() >= 4 && a[0] == "ping") return Ping(a[1], n(2), s(3));
  if (a.size() >= 3 && a[0] == "rss") return Rss(a[1], s(2));
  std::fprintf(stderr, "usage: see the head of relay_load.cpp\n");
  return 2;
}
