#include <gmock/gmock.h>

#include <sstream>

#include "foundation/errors.h"
#include "links/phone/protocol.h"
#include "platform/network.h"
#include "support/phone_client.h"
#include "terminal/menu.h"

namespace Telepad::phone {
namespace {

using support::WireDatagram;
using support::WireNumbers;

Bytes ToBytes(std::string_view wire) {
    return {wire.begin(), wire.end()};
}

std::string WireText(std::u16string_view text) {
    return WireNumbers({static_cast<std::uint32_t>(text.size())}) + WireDatagram(text, 2 * text.size());
}

TEST(PhoneProtocol, MessageIsTakenOnlyWhenWholeAndNothingAfterIt) {
    for (const std::string& wire : {WireNumbers({1, 1, 240, 160, 24}), WireNumbers({2, 6}), WireNumbers({5}),
                                    WireNumbers({8, 3}), WireNumbers({9, 3, 4})}) {
        for (std::size_t size = 0; size <= wire.size() + 1; ++size) {
            const Bytes bytes = ToBytes((wire + '\xFF').substr(0, size));
            std::span rest(bytes);
            const bool whole = size >= wire.size();
            EXPECT_EQ(DecodeMessage(rest).has_value(), whole);
            EXPECT_EQ(rest.size(), whole ? size - wire.size() : size);
        }
    }
}

TEST(PhoneProtocol, ScreenMadeInAUsedBufferCountsOnlyItsOwnPicture) {
    Bytes frame;
    for (const std::string_view png : {"a longer picture", "short", ""}) {
        BeginScreen(frame);
        frame.insert(frame.end(), png.begin(), png.end());
        EndScreen(frame);
        EXPECT_EQ(frame,
                  ToBytes(WireNumbers({4, static_cast<std::uint32_t>(png.size())}) + std::string(png)));
    }
}

TEST(PhoneProtocol, EveryOtherIdIsInvalid) {
    for (const std::uint32_t id : {0U, 3U, 4U, 6U, 7U, 10U, 0x01000000U, 0x101U, 0xFFFFFFFFU}) {
        const Bytes bytes = ToBytes(WireNumbers({id}));
        std::span rest(bytes);
        EXPECT_THROW(DecodeMessage(rest), osl::io_error) << id;
    }
}

TEST(PhoneProtocol, MenuIsLaidOutByteForByte) {
    CMenu menu(L"OK");
    CListMenuItem list(L"Size");
    for (const wchar_t* value : {L"1", L"\u00BD", L"\U0001F441"})
        list.AddValue(value, 0);
    list.Select(2);
    menu.AddText(L"", 0);
    menu.AddItem(list);
    menu.Select(1);
    const std::string title("\0\0\0\2\0O\0K", 8);
    const std::string items = WireNumbers({1, 0, 2}) + WireText(u"Size") + WireNumbers({3, 2}) +
                              WireText(u"1") + WireText(u"\u00BD") + WireText(u"\xD83D\xDC41");
    EXPECT_EQ(EncodeMenu(menu), ToBytes(WireNumbers({6}) + title + WireNumbers({0, 1, 2}) + items));
    menu.SetFlag(true);
    EXPECT_EQ(EncodeMenu(menu), ToBytes(WireNumbers({6}) + title + WireNumbers({1, 1, 2}) + items));
}

TEST(PhoneProtocol, LongTextIsCutBetweenCharacters) {
    const std::pair<std::wstring, std::size_t> cases[] = {{std::wstring(5000, L'x'), 1024},
                                                          {std::wstring(1023, L'x') + L"\U0001F441", 1023}};
    for (const auto& [title, units] : cases) {
        EXPECT_EQ(EncodeMenu(CMenu(title)),
                  ToBytes(WireNumbers({6}) + WireText(std::u16string(units, u'x')) + WireNumbers({0, 0, 0})));
    }
}

TEST(PhoneProtocol, DiscoveryReplyIsPaddedOrCutToFortyUnits) {
    EXPECT_EQ(EncodeDiscoveryReply(L"room2.example"), ToBytes(WireDatagram(u"715027:room2.example")));
    EXPECT_EQ(EncodeDiscoveryReply(std::wstring(34, L'x')),
              ToBytes(WireDatagram(u"715027:" + std::u16string(33, u'x'))));
}

TEST(PhoneProtocol, ComputerNameGetsOnlyItsOwnDomain) {
    const std::pair<const char*, const char*> cases[] = {
        {"127.0.0.1 localhost\n127.0.1.1\troom2.example room2 # here\n", "room2.example"},
        {"127.0.0.1 localhost.localdomain room2 room2.lan\n", "room2"},
        {"# 10.0.0.2 room2.example room2\n10.0.0.3 room2.elsewhere.example\n", "room2"},
    };
    for (const auto& [text, name] : cases) {
        std::istringstream hosts(text);
        EXPECT_EQ(platform::QualifyHostName("room2", hosts), name) << text;
    }
}

}  // namespace
}  // namespace Telepad::phone
