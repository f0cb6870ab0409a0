// clang-format off
// winsock2.h first: windows.h would bring in the old winsock.h, which clashes with it.
#if defined(_WIN32)
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <iphlpapi.h>
#include <tlhelp32.h>
#endif
// clang-format on

#include "qt/peer_process.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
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

#elif defined(_WIN32)

namespace {

// Our server listens on 127.0.0.1 alone (QtSocket::listen), so the client end's remote address
// is that; its own address may be any loopback one.
constexpr DWORD kLoopback = 0x7F000001;

bool IsLoopback(DWORD networkOrder) {
  return (ntohl(networkOrder) >> 24) == 127;
}

// The table's ports are in network order in the low 16 bits.
int PortOf(DWORD field) {
  return ntohs(static_cast<u_short>(field & 0xFFFF));
}

// The owners of the connections whose client end is `peerPort` and whose server end is our
// `localPort`, from the TCP table of `family`. An owner of 0 is a row the system cannot tell
// (Wine, for a socket its process has not used yet, or a connection already closing).
template <typename Table, typename Row>
bool OwnersIn(ULONG family, int peerPort, int localPort, bool (*matches)(const Row&),
              std::vector<DWORD>& owners) {
  std::vector<unsigned char> buffer;
  DWORD size = 0;
  DWORD result = ERROR_INSUFFICIENT_BUFFER;
  // The table may grow between the size query and the read.
  for (int attempt = 0; attempt < 4 && result == ERROR_INSUFFICIENT_BUFFER; ++attempt) {
    buffer.resize(size + 16 * sizeof(Row));
    size = static_cast<DWORD>(buffer.size());
    result = ::GetExtendedTcpTable(buffer.data(), &size, FALSE, family,
                                   TCP_TABLE_OWNER_PID_CONNECTIONS, 0);
  }
  if (result != NO_ERROR) return false;
  const auto* table = reinterpret_cast<const Table*>(buffer.data());
  for (DWORD i = 0; i < table->dwNumEntries; ++i) {
    const Row& row = table->table[i];
    if (PortOf(row.dwLocalPort) == peerPort && PortOf(row.dwRemotePort) == localPort &&
        matches(row)) {
      owners.push_back(row.dwOwningPid);
    }
  }
  return true;
}

bool MatchesV4(const MIB_TCPROW_OWNER_PID& row) {
  return ntohl(row.dwRemoteAddr) == kLoopback && IsLoopback(row.dwLocalAddr);
}

// An IPv6 socket reaches our IPv4 server through an IPv4-mapped address (::ffff:127.x.x.x).
bool IsMappedLoopback(const UCHAR (&address)[16], bool exactly127001) {
  static constexpr UCHAR kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
  if (std::memcmp(address, kMapped, sizeof kMapped) != 0 || address[12] != 127) return false;
  return !exactly127001 || (address[13] == 0 && address[14] == 0 && address[15] == 1);
}

bool MatchesV6(const MIB_TCP6ROW_OWNER_PID& row) {
  return IsMappedLoopback(row.ucRemoteAddr, true) && IsMappedLoopback(row.ucLocalAddr, false);
}

// When a process started: a parent id in the snapshot may name a process that has ended and
// whose id went to a newer one, which is then no parent at all. 0 when it cannot be asked.
unsigned long long StartOf(DWORD pid) {
  HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (process == nullptr) return 0;
  FILETIME created{}, exited{}, kernel{}, user{};
  const bool ok = ::GetProcessTimes(process, &created, &exited, &kernel, &user) != 0;
  ::CloseHandle(process);
  if (!ok) return 0;
  return (static_cast<unsigned long long>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

// Whether `owner` is `pid` or descends from it: a launcher may leave the connecting to a child.
// Unknown when the process list cannot be read.
PeerOwner Lineage(DWORD owner, DWORD pid) {
  HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return PeerOwner::Unknown;
  std::map<DWORD, DWORD> parents;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = ::Process32FirstW(snapshot, &entry); more;
       more = ::Process32NextW(snapshot, &entry)) {
    parents[entry.th32ProcessID] = entry.th32ParentProcessID;
  }
  ::CloseHandle(snapshot);
  DWORD child = owner;
  // Every step goes up one process, so a cycle of stale ids ends once the list is walked.
  for (std::size_t steps = 0; steps <= parents.size(); ++steps) {
    if (child == pid) return PeerOwner::Ours;
    const auto up = parents.find(child);
    if (up == parents.end() || up->second == 0 || up->second == child) break;
    const unsigned long long childStart = StartOf(child);
    const unsigned long long parentStart = StartOf(up->second);
    if (childStart == 0 || parentStart == 0 || parentStart > childStart) break;
    child = up->second;
  }
  return PeerOwner::Other;
}

}  // namespace

PeerOwner OwnerOfLoopbackPeer(int peerPort, int localPort, long long pid) {
  if (pid <= 0 || pid > 0xFFFFFFFFLL || peerPort <= 0 || localPort <= 0) return PeerOwner::Unknown;
  std::vector<DWORD> owners;
  const bool v4 = OwnersIn<MIB_TCPTABLE_OWNER_PID, MIB_TCPROW_OWNER_PID>(
      AF_INET, peerPort, localPort, &MatchesV4, owners);
  const bool v6 = OwnersIn<MIB_TCP6TABLE_OWNER_PID, MIB_TCP6ROW_OWNER_PID>(
      AF_INET6, peerPort, localPort, &MatchesV6, owners);
  if ((!v4 && !v6) || owners.empty()) return PeerOwner::Unknown;
  // No connection is held by process 0 on Windows; Wine shows 0 for a socket the process has
  // not used yet.
  if (std::find(owners.begin(), owners.end(), 0) != owners.end()) return PeerOwner::Unknown;
  // Several rows only when the client ends differ in their loopback address: each must be ours.
  for (const DWORD owner : owners) {
    const PeerOwner answer = Lineage(owner, static_cast<DWORD>(pid));
    if (answer != PeerOwner::Ours) return answer;
  }
  return PeerOwner::Ours;
}

#else

// This system has no table of connections that the program knows how to read.
PeerOwner OwnerOfLoopbackPeer(int, int, long long) {
  return PeerOwner::Unknown;
}

#endif

}  // namespace wyrel::qt
