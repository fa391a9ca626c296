#include "links/handheld/outbox.h"

#include <algorithm>

namespace Telepad::handheld {

void COutbox::AddCommand(ubt::Bytes command) {
    const COMMAND_ID id{ubt::Read16(command, 0)};
    Add({id, std::move(command)});
}

void COutbox::AddScreen(ubt::Bytes image) {
    m_WaitingScreen = std::move(image);
    QueueScreenIfReleased();
}

void COutbox::ReleaseFrame() {
    m_Released = true;
    QueueScreenIfReleased();
}

void COutbox::Clear() {
    m_Queue.clear();
    m_WaitingScreen.reset();
}

COutbox::ITEM COutbox::Take() {
    ITEM item = std::move(m_Queue.front());
    m_Queue.pop_front();
    return item;
}

void COutbox::Add(ITEM item) {
    if (m_Queue.size() >= kCapacity) {
        if (const auto older = std::ranges::find(m_Queue, item.Id, &ITEM::Id); older != m_Queue.end())
            m_Queue.erase(older);
    }
    m_Queue.push_back(std::move(item));
}

void COutbox::QueueScreenIfReleased() {
    if (!m_Released || !m_WaitingScreen)
        return;
    Add({HH_CMD_SCREEN, std::move(*m_WaitingScreen)});
    m_WaitingScreen.reset();
    m_Released = false;
}

}  // namespace Telepad::handheld
