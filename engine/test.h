#pragma once

#include "engine/setting_enums.h"
#include "terminal/key_codes.h"
#include "terminal/menu.h"

namespace vft {

class CController;
class CDisplay;

using enum Telepad::KEY_CODE;
using Telepad::Shifted;

/// A vision test. The controller owns one of each type, and calls it on the host's thread only.
/// The terminal device and the display are gone by the time a test is destroyed.
class CTest {
public:
    explicit CTest(CController& controller);
    virtual ~CTest() = default;
    CTest(const CTest&) = delete;
    CTest& operator=(const CTest&) = delete;

    [[nodiscard]] virtual TEST_TYPE Type() const = 0;

    /// The controller paints the display and redraws the terminal afterwards.
    virtual void Activate() { m_Active = true; }
    /// Stops whatever runs only while the test is shown.
    virtual void Deactivate() { m_Active = false; }

    /// The test's section of a user settings slot. What a reader leaves unread is skipped.
    virtual void WriteSettings(osl::CXmlOStream& /*writer*/) const {}
    virtual void ReadSettings(osl::CXmlIStream& /*reader*/, int /*version*/) {}
    /// Its section of the common settings.
    virtual void WriteCommonSettings(osl::CXmlOStream& /*writer*/) const {}
    virtual void ReadCommonSettings(osl::CXmlIStream& /*reader*/, int /*version*/) {}

    /// A stereo test draws on the display's two eye surfaces, any other on its main surface.
    [[nodiscard]] virtual bool IsStereo() const { return false; }
    /// Draws the patient's whole picture. Only the display calls it; a test asks for it with
    /// CDisplay::Update.
    virtual void Draw() = 0;
    /// Draws on the terminal's cleared screen.
    virtual void UpdateTerminal() = 0;

    /// A key that no menu took. Returning false keeps the controller from applying its own action.
    virtual bool OnKey(int /*key*/) { return true; }
    /// Of any menu, the controller's included.
    virtual void OnMenuSelectionChanged(Telepad::CMenu& /*menu*/) {}
    /// Of the test's own menus.
    virtual void OnMenuItemChanged(Telepad::CMenuItem& /*item*/) {}

protected:
    CController* const m_Controller;
    CDisplay* const m_Display;
    bool m_Active = false;
};

/// What the level keys need of the test of type TT_ACUITY.
class CAcuitySelector {
public:
    virtual ~CAcuitySelector() = default;

    virtual void SetAcuity(double decimalAcuity) = 0;
};

}  // namespace vft
