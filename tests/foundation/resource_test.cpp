#include <gmock/gmock.h>

#include <iterator>

#include "foundation/bitmap_ops.h"
#include "foundation/resource_stream.h"
#include "support/pictures.h"

namespace osl {
namespace {

using support::Art;
using testing::AllOf;
using testing::Each;
using testing::SizeIs;

Art ResourceArt(int id) {
    CBitmap bitmap;
    LoadBitmapResource(bitmap, id);
    return support::ToArt(bitmap.DC());
}

TEST(Resources, AStreamGivesExactlyTheBytesOfTheChosenModule) {
    const std::uint8_t bytes[] = {'a', 0, 0xFF};
    const platform::Resource table[] = {{"greeting", 7, bytes}};
    SetResourceModule(table);
    CResourceStream stream("greeting", 7);
    EXPECT_EQ(std::string(std::istreambuf_iterator(stream), {}), std::string("a\0\xFF", 3));
    EXPECT_FALSE(stream.put('x'));
    EXPECT_THROW(CResourceStream("greeting", 8), io_error);
    EXPECT_THAT([] { ResourceArt(3001); }, testing::ThrowsMessage<io_error>(testing::StrEq("io_error")));
    SetResourceModule(platform::BuiltInResources());
}

TEST(Resources, EveryPictureHasItsSize) {
    const struct {
        int id;
        std::size_t width;
        std::size_t height;
    } cases[] = {{3001, 7, 17}, {3002, 7, 19},  {3003, 9, 5},   {3004, 9, 5},   {3005, 5, 9},
                 {3006, 5, 9},  {4001, 17, 16}, {4002, 91, 90}, {4003, 90, 90}, {4004, 90, 90}};
    for (const auto& [id, width, height] : cases)
        EXPECT_THAT(ResourceArt(id), AllOf(SizeIs(height), Each(SizeIs(width)))) << id;
}

TEST(Resources, ArrowsAndGratingsPointTheRightWay) {
    EXPECT_EQ(ResourceArt(3003), (Art{"....#....", "...###...", "..#####..", ".#######.", "#########"}));
    EXPECT_EQ(ResourceArt(3005).front(), "....#");
    EXPECT_THAT(ResourceArt(4002), Each(testing::StartsWith("#######.......#######.")));
    const Art left = ResourceArt(4003);
    const Art right = ResourceArt(4004);
    for (int y = 0; y < 90; ++y) {
        EXPECT_EQ(left[y][y], '#');
        EXPECT_EQ(right[y][89 - y], '#');
    }
}

TEST(Resources, ACheckMarkIsScaledToTheMenu) {
    const Art mark = support::ToArt(LoadCheckMarkBitmap(GetResourceModule(), 3003).DC());
    ASSERT_EQ(mark.size(), 13);
    EXPECT_EQ(mark.front(), "......#......");
    EXPECT_EQ(mark.back(), "#############");
}

}  // namespace
}  // namespace osl
