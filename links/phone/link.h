#pragma once

// Where the phone's state machine and its transport meet. Every call is made on the host's thread.

#include <chrono>

#include "foundation/bitmap.h"
#include "links/phone/protocol.h"

namespace Telepad::phone {

/// A message, and the screen that travels with it. Fresh memory for a large screen takes longer to fill than
/// the shortest exposure lasts, so the link makes it ready on its own thread: an acceptable hello brings a
/// white screen of its size, and an acknowledgement gives back the screen that it acknowledges, encoded.
/// The sink may swap its own for it: what is left in it is freed on the link's thread.
///
/// A pick says nothing of the menu that it was made on, and a phone shows a menu only some time after it
/// was sent: `AfterUnseenMenu` says that the phone may not yet have shown the last menu or menu hide when it
/// sent this. That one was still to be sent when this came, or had been sent less than kMenuShownWithin
/// before.
struct INCOMING {
    MESSAGE Message;
    osl::CBitmap Screen;
    bool AfterUnseenMenu = false;
};

/// How soon after it was sent a phone shows a menu, at the latest, on a network that saves power and however
/// busy the phone is with a screen.
inline constexpr std::chrono::seconds kMenuShownWithin{1};

/// One connected phone. No call waits for it, and what is sent arrives in order or not at all.
class CLink {
public:
    virtual ~CLink() = default;

    virtual void Send(Bytes message) = 0;
    /// Takes the screen, to be encoded on the link's thread. The acknowledgement brings it back.
    virtual void SendScreen(osl::CBitmap screen) = 0;
    /// Ends the connection, and forgets what has not been sent.
    virtual void CloseClient() = 0;
};

class CLinkSink {
public:
    virtual ~CLinkSink() = default;

    /// The link may be used until OnDisconnected, or until its transport is destroyed.
    virtual void OnConnected(CLink& link) = 0;
    virtual void OnMessage(INCOMING& message) = 0;
    /// A screen could not be encoded, so no acknowledgement will come for it. It comes back here instead;
    /// the sink may take it, and what it leaves is freed on the link's thread.
    virtual void OnFrameLost(osl::CBitmap& screen) = 0;
    /// With the screen that was lent to the link and not given back yet, if there is one, to be taken or
    /// left as above.
    virtual void OnDisconnected(osl::CBitmap& screen) = 0;
};

}  // namespace Telepad::phone
