#pragma once

#include <map>

namespace Telepad {

/// Ties the positions in a menu or a list to the ids that its builder gave them. Unknown ones give 0.
class CIdMap {
public:
    void Register(int index, int id) {
        m_IndexToId[index] = id;
        m_IdToIndex[id] = index;
    }
    [[nodiscard]] int IdOf(int index) const { return Find(m_IndexToId, index); }
    [[nodiscard]] int IndexOf(int id) const { return Find(m_IdToIndex, id); }

private:
    static int Find(const std::map<int, int>& map, int key) {
        const auto found = map.find(key);
        return found == map.end() ? 0 : found->second;
    }

    std::map<int, int> m_IndexToId;
    std::map<int, int> m_IdToIndex;
};

}  // namespace Telepad
