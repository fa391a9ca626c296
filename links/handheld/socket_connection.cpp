#include "links/handheld/socket_connection.h"

#include <algorithm>
#include <array>
#include <system_error>
#include <utility>

#include "foundation/check_code.h"
#include "links/handheld/device_number.h"
#include "links/handheld/errors.h"
#include "platform/report.h"

namespace ubt {
namespace {

constexpr std::uint32_t kRedialPauseMs = 1000;
constexpr std::size_t kReceiveSize = 4000;
constexpr int kInquiryMultiplier = 10;
constexpr int kSearchPasses = 3;
constexpr std::chrono::milliseconds kSearchPause(250);

}  // namespace

bool CSocketConnection::Open(CConnectionSink& sink, const std::string& /*adapterName*/) {
    m_Sink = &sink;
    try {
        m_Radio = platform::OpenBluetoothRadio();
    } catch (const std::system_error&) {
        throw critical_WSA_error();
    }
    return HasRadio();
}

void CSocketConnection::Connect(const std::string& deviceNumber) {
    Terminate();
    const auto address = ParseSocketDeviceNumber(deviceNumber);
    if (!address)
        return ReportBadDeviceNumber(deviceNumber);
    m_Address = *address;
    if (!Start())
        throw critical_WSA_error();
}

int CSocketConnection::Run() {
    std::string lastError;
    while (!StopRequested()) {
        try {
            if (const auto socket = ConnectSocket())
                Receive(*socket);
            lastError.clear();
        } catch (const std::exception& error) {
            // A radio that is switched off fails the same way for hours.
            if (std::exchange(lastError, error.what()) != error.what())
                platform::ReportError("calling the handheld", lastError);
        }
        Disconnect();
        osl::Pause(kRedialPauseMs, StopToken());
    }
    return 0;
}

std::shared_ptr<CSocketConnection::SOCKET> CSocketConnection::ConnectSocket() {
    auto socket = std::make_shared<SOCKET>();
    socket->Stream = m_Radio->Connect(m_Address, StopToken());
    if (!socket->Stream)
        return nullptr;
    const std::lock_guard lock(m_SocketLock);
    m_Socket = socket;
    m_Sink->OnConnected();
    return socket;
}

void CSocketConnection::Receive(SOCKET& socket) {
    const std::stop_callback onClose(StopToken(), [&] { socket.HangUp.request_stop(); });
    std::array<std::uint8_t, kReceiveSize> buffer{};
    while (const std::size_t count = socket.Stream->Read(buffer, socket.HangUp.get_token()))
        OnBytes(std::span(buffer).first(count));
}

void CSocketConnection::OnBytes(ByteView bytes) {
    m_Reader.Feed(bytes);
    while (const auto packet = m_Reader.PopPacket())
        m_Sink->OnReceive(packet->Payload());
}

void CSocketConnection::Disconnect() {
    m_Reader.Reset();
    const std::lock_guard lock(m_SocketLock);
    if (const auto socket = std::exchange(m_Socket, nullptr)) {
        socket->HangUp.request_stop();
        if (!StopRequested())
            m_Sink->OnDisconnected();
    }
}

std::shared_ptr<CSocketConnection::SOCKET> CSocketConnection::CurrentSocket() {
    const std::lock_guard lock(m_SocketLock);
    return m_Socket;
}

void CSocketConnection::Send(ByteView message) {
    const std::lock_guard lock(m_SendLock);
    const auto socket = CurrentSocket();
    if (!socket)
        return;
    CPacket packet;
    packet.Append(message);
    const Bytes frame = packet.Encode();
    for (ByteView rest = frame; !rest.empty();) {
        const std::size_t count = socket->Stream->Write(rest, socket->HangUp.get_token());
        if (count == 0) {
            socket->HangUp.request_stop();
            return;
        }
        rest = rest.subspan(count);
    }
}

std::list<CDeviceNumber> CSocketConnection::ListDevices() {
    Close();
    const auto isNamed = [](const CDeviceNumber& device) { return !device.FriendlyName.empty(); };
    std::list<CDeviceNumber> devices;
    int findingPasses = 0;
    int failedPasses = 0;
    for (bool first = true;; first = false) {
        std::list<CDeviceNumber> found;
        const bool any = FindDevices(kInquiryMultiplier, first, found);
        MergeDeviceNames(devices, std::move(found));
        if ((any && std::ranges::all_of(devices, isNamed)) ||
            ++(any ? findingPasses : failedPasses) == kSearchPasses)
            return devices;
        std::this_thread::sleep_for(kSearchPause);
    }
}

bool CSocketConnection::FindDevices(int timeoutMultiplier, bool firstPass,
                                    std::list<CDeviceNumber>& devices) {
    std::vector<platform::BluetoothPeer> remembered;
    // Once in a search: its record does not change between passes, a failure would be reported again, and a
    // stuck service would cost its time again.
    if (firstPass)
        platform::RunReporting("listing the handhelds that the system remembers",
                               [&] { remembered = m_Radio->Remembered(); });
    std::vector<platform::BluetoothPeer> inReach;
    platform::RunReporting("searching for handhelds", [&] {
        if (firstPass)
            m_Radio->Inquire(timeoutMultiplier);
        inReach = m_Radio->Peers();
    });
    const auto numbered = [](const std::vector<platform::BluetoothPeer>& peers) {
        std::list<CDeviceNumber> numbers;
        for (const auto& [address, name] : peers)
            numbers.push_back({SocketDeviceNumber(address), name});
        return numbers;
    };
    // A remembered device keeps the name that the system stores.
    std::list<CDeviceNumber> found = numbered(remembered);
    MergeDeviceNames(found, numbered(inReach));
    const bool any = !found.empty();
    devices.splice(devices.end(), found);
    return any;
}

void CSocketConnection::MergeDeviceNames(std::list<CDeviceNumber>& devices, std::list<CDeviceNumber> found) {
    for (CDeviceNumber& device : devices) {
        const auto again = std::ranges::find_if(
            found, [&](const CDeviceNumber& other) { return SameDevice(device.Number, other.Number); });
        if (again == found.end())
            continue;
        if (device.FriendlyName.empty())
            device.FriendlyName = again->FriendlyName;
        found.erase(again);
    }
    devices.splice(devices.end(), found);
}

bool CSocketConnection::SameDevice(std::string_view first, std::string_view second) {
    return osl::UpperCase(first.substr(0, kAddressDigits)) ==
           osl::UpperCase(second.substr(0, kAddressDigits));
}

}  // namespace ubt
