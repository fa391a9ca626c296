#pragma once

// Where the phone's state machine and its transport meet. Every call is made on the host's thread.

#include "foundation/bitmap.h"
#include "links/phone/protocol.h"

namespace Telepad::phone {

/// One connected phone. No call waits for it, and what is sent arrives in order or not at all.
class CLink {
public:
    virtual ~CLink() = default;

    virtual void Send(Bytes message) = 0;
    /// Copies the screen, to be encoded later.
    virtual void SendScreen(const osl::CBitmap& screen) = 0;
    /// Ends the connection, and forgets what has not been sent.
    virtual void CloseClient() = 0;
};

class CLinkSink {
public:
    virtual ~CLinkSink() = default;

    /// The link may be used until OnDisconnected, or until its transport is destroyed.
    virtual void OnConnected(CLink& link) = 0;
    virtual void OnMessage(const MESSAGE& message) = 0;
    /// A screen could not be encoded, so no acknowledgement will come for it.
    virtual void OnFrameLost() = 0;
    virtual void OnDisconnected() = 0;
};

}  // namespace Telepad::phone
