#include "links/phone/discovery.h"

#include <array>

#include "foundation/errors.h"
#include "platform/report.h"

namespace Telepad::phone {

CBroadcastThread::CBroadcastThread(platform::UdpSocket socket, std::wstring_view computerName)
    : m_BroadcastSocket(std::move(socket)), m_Reply(EncodeDiscoveryReply(computerName)) {
    if (!Start())
        throw osl::io_error("no thread for the phone's discovery");
}

CBroadcastThread::~CBroadcastThread() {
    m_BroadcastSocket.Cancel();
    Terminate();
}

int CBroadcastThread::Run() {
    platform::RunReporting("answering a phone's search", [this] { DiscoveryLoop(); });
    return 0;
}

void CBroadcastThread::DiscoveryLoop() const {
    // One byte more, so that a longer datagram is not cut to the right length.
    std::array<std::uint8_t, kDatagramBytes + 1> buffer{};
    while (const auto datagram = m_BroadcastSocket.Receive(buffer)) {
        if (IsDiscoveryQuery(datagram->bytes))
            m_BroadcastSocket.Send(m_Reply, datagram->sender);
    }
}

}  // namespace Telepad::phone
