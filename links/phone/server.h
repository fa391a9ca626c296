#pragma once

#include "foundation/thread.h"
#include "links/phone/link.h"
#include "platform/message_loop.h"
#include "platform/network.h"

namespace Telepad::phone {

class CConnection;

/// Serves one phone at a time from construction to destruction; others wait in the socket's backlog. Its
/// thread accepts and reads, and hands one event at a time to the sink on the host's thread.
class CServer final : private osl::CThread {
public:
    /// The socket must be listening.
    CServer(platform::TcpListener socket, CLinkSink& sink);
    ~CServer() override;

private:
    int Run() override;
    void Serve(platform::TcpStream socket);
    void DeliverMessages(CConnection& connection);

    const platform::TcpListener m_ListenSocket;
    CLinkSink& m_Sink;
    platform::Mailbox m_Mailbox;
};

}  // namespace Telepad::phone
