#include "foundation/check_code.h"

#include <gtest/gtest.h>

namespace osl {
namespace {

TEST(CheckCode, CrcIsThePublishedVariant) {
    EXPECT_EQ(Crc16("123456789"), 0x29B1);
    EXPECT_EQ(Crc16(""), 0xFFFF);
    EXPECT_EQ(Crc16("A"), 0xB915);
    EXPECT_EQ(Crc16("\xFF\xFF"), 0);
}

TEST(CheckCode, VerifiesWhatItAppendsInEitherCase) {
    for (const std::string number : {"0123456789AB", "0123456789ab"}) {
        EXPECT_EQ(AppendCheckCode(number), number + "54F9");
        EXPECT_TRUE(VerifyCheckCode(number + "54F9"));
    }
    // "55g9" would add up to the right code if "g" counted as -1.
    for (const char* wrong : {"0123456789AC54F9", "0123456789AB55g9", "FFFF", ""})
        EXPECT_FALSE(VerifyCheckCode(wrong)) << wrong;
}

TEST(CheckCode, StripsOnlyWhenANumberRemains) {
    for (auto [text, stripped] : {std::pair<std::string, std::string>{"ABCDE", "A"}, {"ABCD", "ABCD"}}) {
        StripCheckCode(text);
        EXPECT_EQ(text, stripped);
    }
}

TEST(Hex, ConvertsBothWays) {
    EXPECT_EQ(AppendHex16(0xAB), "00AB");
    EXPECT_EQ(ByteToHex(0xC), "0C");
    EXPECT_EQ(HexDigitValue('g'), -1);
    EXPECT_EQ(HexToUInt16("ffff"), 65535);
    EXPECT_EQ(HexToUInt16("12345"), -1);
    EXPECT_EQ(HexToUInt64("77FEDCBA9876543210"), 0xFEDCBA9876543210);
    EXPECT_EQ(HexToUInt64("1g"), 15U);
    EXPECT_EQ(HighByte(0xA1B2C3D4), 0xA1);
}

}  // namespace
}  // namespace osl
