#pragma once

#include <algorithm>
#include <deque>
#include <string_view>
#include <vector>

namespace vft {

/// The process's definitions of one kind, in the order of the file read last. Those of earlier readings
/// leave the list but stay in memory, because another tester may still be using them.
template <typename Definition>
class TRegistry {
public:
    static TRegistry& Instance() {
        static auto* const registry = new TRegistry;
        return *registry;
    }

    void Replace(std::vector<Definition> definitions) {
        m_List.clear();
        for (Definition& definition : definitions)
            m_List.push_back(&m_Store.emplace_back(std::move(definition)));
    }

    [[nodiscard]] const std::vector<const Definition*>& List() const { return m_List; }

    /// The last one of that name, or null.
    [[nodiscard]] const Definition* Find(std::wstring_view name) const {
        const auto found = std::find_if(m_List.rbegin(), m_List.rend(),
                                        [&](const auto* entry) { return entry->Name == name; });
        return found == m_List.rend() ? nullptr : *found;
    }

private:
    std::deque<Definition> m_Store;
    std::vector<const Definition*> m_List;
};

}  // namespace vft
