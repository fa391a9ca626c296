// The input is all that a phone sends on one connection.

#include <sstream>

#include "foundation/png.h"
#include "links/phone/smart_phone_device.h"
#include "room.h"
#include "target.h"

namespace fuzz {
namespace {

using namespace Telepad;

/// A larger screen is drawn, but encoding it only slows the search.
constexpr int kSmallScreenBytes = 1 << 12;

class Link final : public phone::CLink {
public:
    void Send(phone::Bytes /*message*/) override {}
    void SendScreen(osl::CBitmap screen) override {
        ++unacknowledgedScreens;
        std::ostringstream png;
        if (screen.ImageSize() <= kSmallScreenBytes)
            osl::SavePng(screen, png);
        sent = std::move(screen);
    }
    void CloseClient() override { closed = true; }

    int unacknowledgedScreens = 0;
    bool closed = false;
    /// Until an acknowledgement takes it back, as the connection keeps it.
    osl::CBitmap sent;
};

std::optional<phone::MESSAGE> NextMessage(Input& stream) {
    try {
        return phone::DecodeMessage(stream);
    } catch (const osl::io_error&) {
        return std::nullopt;
    }
}

}  // namespace

void Run(Input input) {
    phone::IsDiscoveryQuery(input);

    const Room room;
    Link link;
    auto owned = std::make_unique<CSmartPhoneDevice>();
    CSmartPhoneDevice& device = *owned;
    auto tester = room.Start(std::move(owned));
    device.OnConnected(link);
    while (const auto message = NextMessage(input)) {
        // Without the screen that the connection makes ready for a hello, the device makes its own.
        phone::INCOMING incoming{.Message = *message, .Screen = {}};
        if (std::holds_alternative<phone::FRAME_ACK>(*message)) {
            link.unacknowledgedScreens = 0;
            incoming.Screen = std::move(link.sent);
        }
        device.OnMessage(incoming);
        Require(!link.closed, "no well-formed message makes the tester fail");
        Require(link.unacknowledgedScreens <= 1, "a screen waits until the last one is acknowledged");
    }
    device.OnDisconnected(link.sent);

    // Whatever the phone has chosen can be saved and loaded.
    tester->SaveUserSettings("Current", false);
    Require(tester->LoadUserSettings("Current", false), "saved settings load");
}

}  // namespace fuzz
