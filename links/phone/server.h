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

    /// Ends the service and waits for its thread. Returns the screen that was lent to the last phone and that
    /// the sink could not be given back, once the sink no longer takes calls.
    osl::CBitmap Stop();

private:
    int Run() override;
    void Serve(platform::TcpStream socket);
    void DeliverMessages(CConnection& connection);

    const platform::TcpListener m_ListenSocket;
    CLinkSink& m_Sink;
    platform::Mailbox m_Mailbox;
    /// The thread's until Stop.
    osl::CBitmap m_LeftBehind;
};

}  // namespace Telepad::phone
