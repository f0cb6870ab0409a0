#include "qt/peer_process.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace wyrel::qt {

#if defined(__linux__)

namespace {

namespace fs = std::filesystem;

// The socket of the connection's client end in /proc/net/tcp (or tcp6): its local port is
// `peerPort`, its remote one `localPort`. 0 when there is none.
unsigned long long SocketNode(int peerPort, int localPort) {
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    std::ifstream in(table);
    std::string line;
    std::getline(in, line);  // the heading
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout;
      unsigned long long node = 0;
      fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >>
          timeout >> node;
      if (!fields) continue;
      const auto port = [](const std::string& address) {
        const auto colon = address.rfind(':');
        return colon == std::string::npos
                   ? -1
                   : static_cast<int>(std::stoul(address.substr(colon + 1), nullptr, 16));
      };
      if (port(local) == peerPort && port(remote) == localPort && node != 0) return node;
    }
  }
  return 0;
}

// `pid` and every process below it: a launcher may leave the connecting to a child.
std::set<long long> Family(long long pid) {
  std::map<long long, std::vector<long long>> children;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // "pid (name) state ppid ...": the name may hold blanks and parentheses.
    const auto close = text.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(text.substr(close + 1));
    std::string state;
    long long parent = 0;
    rest >> state >> parent;
    if (rest) children[parent].push_back(std::stoll(name));
  }
  std::set<long long> family{pid};
  std::vector<long long> open{pid};
  while (!open.empty()) {
    const long long p = open.back();
    open.pop_back();
    for (const long long child : children[p]) {
      if (family.insert(child).second) open.push_back(child);
    }
  }
  return family;
}

bool Holds(long long pid, const std::string& link) {
  std::error_code ec;
  for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
    std::error_code ignored;
    if (fs::read_symlink(fd.path(), ignored).string() == link) return true;
  }
  return false;
}

}  // namespace

PeerOwner OwnerOfLoopbackPeer(int peerPort, int localPort, long long pid) {
  try {
    const unsigned long long node = SocketNode(peerPort, localPort);
    if (node == 0 || pid <= 0) return PeerOwner::Unknown;
    const std::string link = "socket:[" + std::to_string(node) + "]";
    for (const long long member : Family(pid)) {
      if (Holds(member, link)) return PeerOwner::Ours;
    }
    return PeerOwner::Other;
  } catch (const std::exception&) {
    return PeerOwner::Unknown;
  }
}

#else

// The TCP table of Windows (GetExtendedTcpTable) would tell; it is not read yet.
PeerOwner OwnerOfLoopbackPeer(int, int, long long) {
  return PeerOwner::Unknown;
}

#endif

}  // namespace wyrel::qt
