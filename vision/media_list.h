#pragma once

#include "engine/controller.h"
#include "engine/xml_reading.h"
#include "terminal/translator.h"

namespace vft {

/// A picture or a video that the host has listed.
struct MEDIA_FILE {
    /// The text in the menu, and what the test remembers it by.
    std::wstring Name;
    std::wstring FileName;

    void Write(osl::CXmlOStream& writer) const;
    /// What the element lacks keeps its value.
    void Read(osl::CXmlIStream& reader);

    /// For a test's Draw. The name's extension tells a picture from a video.
    void Show(CDisplay& display, bool loop, bool sound) const;
};

/// A test that shows one of a list of MEDIA_FILE, and has the list as a menu in place of a terminal screen.
template <std::derived_from<MEDIA_FILE> Chart>
class TMediaTest : public CTest {
public:
    using CHART = Chart;

    [[nodiscard]] const std::vector<CHART>& Charts() const { return m_Charts; }
    /// The menu follows at once. The patient's picture stays until the next Draw, unless the list is empty.
    void SetCharts(std::vector<CHART> charts) {
        m_Charts = std::move(charts);
        RefreshMenu();
        if (m_Active && m_Charts.empty())
            m_Display->Update(true);
    }

    void Deactivate() override {
        m_Display->StopVideo();
        CTest::Deactivate();
    }

    void WriteSettings(osl::CXmlOStream& writer) const override {
        writer.WriteElement("ActiveChart", m_ActiveChart);
    }

    void ReadSettings(osl::CXmlIStream& reader, int /*version*/) override {
        reader.ReadElement("ActiveChart", m_ActiveChart, kOptional);
    }

    void WriteCommonSettings(osl::CXmlOStream& writer) const override {
        writer.WriteStartElement(m_Names.List);
        for (const CHART& chart : m_Charts) {
            writer.WriteStartElement(m_Names.Entry);
            chart.Write(writer);
            writer.WriteEndElement();
        }
        writer.WriteEndElement();
    }

    void ReadCommonSettings(osl::CXmlIStream& reader, int /*version*/) override {
        std::vector<CHART> charts;
        // One record for all: an entry that lacks a field repeats that of the entry before.
        CHART chart;
        ReadList(reader, m_Names.List, m_Names.Entry, [&] {
            chart.Read(reader);
            charts.push_back(chart);
        });
        SetCharts(std::move(charts));
    }

    void Draw() override {
        m_Display->StopVideo();
        m_Display->Clear(platform::kBlack);
        if (m_Charts.empty())
            return;
        const CHART& chart = m_Charts[ChartToDraw()];
        m_ActiveChart = chart.Name;
        Show(chart);
    }

    void UpdateTerminal() override {
        if (!m_Controller->Menu())
            m_Controller->SetMenu(&m_Menu);
    }

protected:
    /// The menu's title, and the elements of the common settings.
    struct NAMES {
        std::wstring_view Title;
        std::string_view List;
        std::string_view Entry;
    };

    TMediaTest(CController& controller, const NAMES& names)
        : CTest(controller), m_Menu(Telepad::Translate(names.Title)), m_Names(names) {
        m_Menu.SetFlag(true);
    }

    /// Adds the menu's items above the list, with negative ids.
    virtual void AddLeadingItems() {}
    /// The list is not empty.
    [[nodiscard]] virtual int ChartToDraw() const { return FindActiveChart(); }
    virtual void Show(const CHART& chart) = 0;

    /// The first of the remembered name, or else 0.
    [[nodiscard]] int FindActiveChart() const {
        const auto found = std::ranges::find(m_Charts, m_ActiveChart, &CHART::Name);
        return found == m_Charts.end() ? 0 : static_cast<int>(found - m_Charts.begin());
    }

    /// Null when the menu's selection is none of the list.
    [[nodiscard]] const CHART* SelectedChart() const {
        const int index = m_Menu.SelectedId();
        return index >= 0 && index < std::ssize(m_Charts) ? &m_Charts[index] : nullptr;
    }

    [[nodiscard]] bool MenuIsOpen() const { return m_Controller->Menu() == &m_Menu; }

    /// An id is an index into the list.
    Telepad::CMenu m_Menu;
    std::wstring m_ActiveChart;

private:
    void RefreshMenu() {
        m_Menu.DeleteItems();
        AddLeadingItems();
        for (int i = 0; i < std::ssize(m_Charts); ++i)
            m_Menu.AddText(m_Charts[i].Name, i);
        m_Controller->OnMenuRebuilt(m_Menu);
    }

    NAMES m_Names;
    std::vector<CHART> m_Charts;
};

}  // namespace vft
