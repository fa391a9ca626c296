#include "links/phone/server.h"

#include "links/phone/connection.h"
#include "platform/report.h"

namespace Telepad::phone {

CServer::CServer(platform::TcpListener socket, CLinkSink& sink)
    : m_ListenSocket(std::move(socket)), m_Sink(sink) {
    if (!Start())
        throw osl::io_error("no thread for the phone's server");
}

CServer::~CServer() {
    m_Mailbox.Close();
    Terminate();
}

int CServer::Run() {
    const std::stop_callback cancelOnStop(StopToken(), [this] { m_ListenSocket.Cancel(); });
    while (!StopRequested()) {
        platform::RunReporting("serving a phone", [this] {
            if (auto socket = m_ListenSocket.Accept())
                Serve(std::move(*socket));
        });
    }
    return 0;
}

void CServer::Serve(platform::TcpStream socket) {
    CConnection connection(std::move(socket), [this] { m_Mailbox.Post([this] { m_Sink.OnFrameLost(); }); });
    const std::stop_callback closeOnStop(StopToken(), [&] { connection.CloseClient(); });

    m_Mailbox.Call([&] { m_Sink.OnConnected(connection); });
    DeliverMessages(connection);
    m_Mailbox.Call([this] { m_Sink.OnDisconnected(); });
    // A phone that has only stopped talking is still owed the answers to what it said.
    connection.Drain();
}

void CServer::DeliverMessages(CConnection& connection) {
    try {
        for (;;) {
            // The task runs before Call returns, or never: `incoming` may be lent to it, and what the sink
            // leaves in it is freed here, off the host's thread.
            INCOMING incoming = connection.Receive();
            if (!m_Mailbox.Call([&] { m_Sink.OnMessage(incoming); }))
                return;
            FreeScreen(incoming.Screen, connection.Closing());
        }
    } catch (const std::exception&) {
        // This is how every connection ends: the phone has left, or has sent what cannot be read.
    }
}

}  // namespace Telepad::phone
