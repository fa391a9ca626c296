#include "platform/bluez/service_search.h"

#include <bluetooth/sdp.h>
#include <bluetooth/sdp_lib.h>
#include <poll.h>

#include "platform/bluez/socket.h"
#include "platform/owned.h"

namespace platform::bluez {
namespace {

constexpr int kAnswerTimeoutMs = 20'000;
/// A peer may continue its answer for ever.
constexpr int kMaxAnswerParts = 64;
constexpr int kLastChannel = 30;

using Channel = std::optional<std::uint8_t>;

Channel ChannelOf(const sdp_record_t& record) {
    sdp_list_t* protocols = nullptr;
    if (sdp_get_access_protos(&record, &protocols) != 0)
        return {};
    const int channel = sdp_get_proto_port(protocols, RFCOMM_UUID);
    sdp_list_free(protocols, [](void* stack) { sdp_list_free(static_cast<sdp_list_t*>(stack), nullptr); });
    return channel >= 1 && channel <= kLastChannel ? Channel(channel) : Channel();
}

/// `records` is a sequence of attribute lists, one for each service.
Channel FirstChannel(const std::uint8_t* records, int size) {
    std::uint8_t type = 0;
    int sequenceSize = 0;
    int offset = sdp_extract_seqtype(records, size, &type, &sequenceSize);
    while (offset > 0 && offset < size) {
        int used = 0;
        const Owned<sdp_record_t, sdp_record_free> record(
            sdp_extract_pdu(records + offset, size - offset, &used));
        if (!record || used <= 0)
            break;
        if (const Channel channel = ChannelOf(*record))
            return channel;
        offset += used;
    }
    return {};
}

void OnAnswer(std::uint8_t type, std::uint16_t status, std::uint8_t* records, std::size_t size,
              void* channel) {
    if (type == SDP_SVC_SEARCH_ATTR_RSP && status == 0 && records)
        *static_cast<Channel*>(channel) = FirstChannel(records, static_cast<int>(size));
}

bool AskForRfcommServices(sdp_session_t& session) {
    uuid_t rfcomm{};
    sdp_uuid16_create(&rfcomm, RFCOMM_UUID);
    std::uint16_t protocols = SDP_ATTR_PROTO_DESC_LIST;
    const sdp_list_t services{nullptr, &rfcomm};
    const sdp_list_t attributes{nullptr, &protocols};
    return sdp_service_search_attr_async(&session, &services, SDP_ATTR_REQ_INDIVIDUAL, &attributes) == 0;
}

}  // namespace

std::optional<std::uint8_t> FindRfcommChannel(const bdaddr_t& radio, const bdaddr_t& peer,
                                              const std::stop_token& stop) {
    Channel channel;
    const Owned<sdp_session_t, sdp_close> session(sdp_connect(&radio, &peer, SDP_NON_BLOCKING));
    if (!session)
        return {};
    const int socket = sdp_get_socket(session.get());
    if (!WaitUntilConnected(socket, stop) || sdp_set_notify(session.get(), OnAnswer, &channel) != 0 ||
        !AskForRfcommServices(*session))
        return {};
    // sdp_process gives 0 while more of the answer is to come.
    for (int part = 0; part < kMaxAnswerParts; ++part) {
        if (!WaitFor(socket, POLLIN, stop, kAnswerTimeoutMs) || sdp_process(session.get()) != 0)
            break;
    }
    return channel;
}

}  // namespace platform::bluez
