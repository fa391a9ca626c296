#pragma once

#include "foundation/thread.h"
#include "links/phone/protocol.h"
#include "platform/network.h"

namespace Telepad::phone {

/// Answers the phones that look for a tester, from construction to destruction.
class CBroadcastThread final : private osl::CThread {
public:
    /// The socket must be bound.
    CBroadcastThread(platform::UdpSocket socket, std::wstring_view computerName);
    ~CBroadcastThread() override;

private:
    int Run() override;
    void DiscoveryLoop() const;

    const platform::UdpSocket m_BroadcastSocket;
    const Bytes m_Reply;
};

}  // namespace Telepad::phone
