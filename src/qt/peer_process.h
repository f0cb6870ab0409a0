// Which program is at the other end of a loopback connection: the proxy's one client slot is
// for the game client the bot started, not for whichever local process connects first.
#pragma once

namespace wyrel::qt {

enum class PeerOwner { Ours, Other, Unknown };

// Whether the connection from the loopback port `peerPort` to our port `localPort` is held by
// the process `pid` or one of its descendants. Other when the system shows that it is not;
// Unknown where it cannot tell (no such table on this system, or no such connection in it).
PeerOwner OwnerOfLoopbackPeer(int peerPort, int localPort, long long pid);

}  // namespace wyrel::qt
