#pragma once

#include <deque>
#include <optional>

#include "links/handheld/protocol.h"

namespace Telepad::handheld {

/// What waits to go to the handheld, in order. It lets one frame go for each release, always the newest.
class COutbox {
public:
    struct ITEM {
        COMMAND_ID Id;
        /// The command; for HH_CMD_SCREEN the image, not yet compressed.
        ubt::Bytes Data;
    };

    static constexpr std::size_t kCapacity = 64;

    /// A full outbox makes room by dropping the oldest command of the same id, so no setting is lost.
    void AddCommand(ubt::Bytes command);
    void AddScreen(ubt::Bytes image);
    /// A release that finds no screen waiting is kept for the next. Releases do not add up.
    void ReleaseFrame();
    /// Drops the commands and screens, but not a release.
    void Clear();

    [[nodiscard]] bool IsEmpty() const { return m_Queue.empty(); }
    /// The outbox must not be empty.
    ITEM Take();

private:
    void Add(ITEM item);
    void QueueScreenIfReleased();

    std::deque<ITEM> m_Queue;
    std::optional<ubt::Bytes> m_WaitingScreen;
    bool m_Released = false;
};

}  // namespace Telepad::handheld
