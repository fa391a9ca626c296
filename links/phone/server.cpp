#include "links/phone/server.h"

#include <utility>

#include "links/phone/connection.h"
#include "platform/report.h"

namespace Telepad::phone {

CServer::CServer(platform::TcpListener socket, CLinkSink& sink)
    : m_ListenSocket(std::move(socket)), m_Sink(sink) {
    if (!Start())
        throw osl::io_error("no thread for the phone's server");
}

CServer::~CServer() {
    Stop();
}

osl::CBitmap CServer::Stop() {
    m_Mailbox.Close();
    Terminate();
    return std::exchange(m_LeftBehind, {});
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
    CConnection connection(std::move(socket), [this](osl::CBitmap& screen) {
        m_Mailbox.Call([&] { m_Sink.OnFrameLost(screen); });
    });
    const std::stop_callback closeOnStop(StopToken(), [&] { connection.CloseClient(); });

    m_Mailbox.Call([&] { m_Sink.OnConnected(connection); });
    DeliverMessages(connection);
    // A phone that has only stopped talking is still owed the answers to what it said.
    connection.Drain();
    osl::CBitmap screen = connection.Close();
    if (!m_Mailbox.Call([&] { m_Sink.OnDisconnected(screen); }))
        m_LeftBehind = std::move(screen);
    // What the sink left is freed at once: the next phone is not to wait for an exposure.
}

void CServer::DeliverMessages(CConnection& connection) {
    try {
        for (;;) {
            // The task runs before Call returns, or never: `incoming` may be lent to it, and what the sink
            // leaves in it is freed here, off the host's thread.
            INCOMING incoming = connection.Receive();
            const bool delivered = m_Mailbox.Call([&] { m_Sink.OnMessage(incoming); });
            connection.Discard(incoming, delivered);
            if (!delivered)
                return;
        }
    } catch (const std::exception&) {
        // This is how every connection ends: the phone has left, or has sent what cannot be read.
    }
}

}  // namespace Telepad::phone
