#pragma once

// A chart or an optotype set that the settings choose by name.

#include <string>
#include <string_view>
#include <utility>

#include "engine/acuity_chart.h"
#include "engine/optotype.h"
#include "engine/xml_reading.h"
#include "foundation/xml_writer.h"

namespace vft {

/// The definition in use, and the name to save. A name that the definitions lack gives the first definition,
/// but is saved again until another one is chosen, so that mending the definitions brings the choice back.
template <typename Definition, auto Find, auto First>
class TNamedChoice {
public:
    /// Nothing is chosen.
    TNamedChoice() = default;
    explicit TNamedChoice(const Definition* chosen) : m_Chosen(chosen), m_Name(chosen->Name) {}

    /// Choosing the definition in use changes nothing, not even a name that it stands in for.
    TNamedChoice& operator=(const Definition* chosen) {
        if (chosen != m_Chosen)
            *this = TNamedChoice(chosen);
        return *this;
    }

    void Choose(std::wstring name) {
        const Definition* found = Find(name);
        m_Chosen = found ? found : First();
        m_Name = std::move(name);
    }

    /// An optional element that is absent chooses the first definition.
    void Read(osl::CXmlIStream& reader, std::string_view element, bool optional = kOptional) {
        std::wstring name;
        if (reader.ReadElement(element, name, optional))
            Choose(std::move(name));
        else
            *this = TNamedChoice(First());
    }
    void Write(osl::CXmlOStream& writer, std::string_view element) const {
        writer.WriteElement(element, m_Name);
    }

    // NOLINTNEXTLINE(google-explicit-constructor): it stands for the definition wherever one is used.
    operator const Definition*() const { return m_Chosen; }
    const Definition* operator->() const { return m_Chosen; }

private:
    const Definition* m_Chosen = nullptr;
    std::wstring m_Name;
};

using CChartChoice = TNamedChoice<CAcuityChart, FindAcuityChart, FirstAcuityChart>;
using COptotypeChoice = TNamedChoice<COptotype, FindOptotype, FirstOptotype>;

}  // namespace vft
