#include "engine/colors.h"

#include <cmath>
#include <vector>

#include "engine/numbers.h"

namespace vft {
namespace {

using platform::Color;

constexpr int kGreyCount = 766;
constexpr int kWhiteLevel = kGreyCount - 1;

template <typename Mix>
Color MixChannels(Color back, Color fore, Mix mix) {
    using namespace platform;
    return Rgb(mix(Red(back), Red(fore)), mix(Green(back), Green(fore)), mix(Blue(back), Blue(fore)));
}

}  // namespace

int ContrastToGreyLevel(double contrast) {
    return std::clamp(kGreyCount - Round(std::pow(10.0, std::log10(kGreyCount) * contrast)), 0, kWhiteLevel);
}

double GreyLevelToContrast(int greyLevel) {
    return std::log10(kGreyCount - std::clamp(greyLevel, 0, kWhiteLevel)) / std::log10(kGreyCount);
}

double QuantizeContrast(double contrast) {
    return GreyLevelToContrast(ContrastToGreyLevel(contrast));
}

double FaintestContrast() {
    return GreyLevelToContrast(kWhiteLevel - 1);
}

Color ContrastColor(Color back, Color fore, double contrast) {
    const int level = ContrastToGreyLevel(contrast);
    if (back == platform::kWhite && fore == platform::kBlack)
        return platform::Rgb(level / 3, (level + 2) / 3, (level + 1) / 3);
    const double share = (kWhiteLevel - level) / double{kWhiteLevel};
    return MixChannels(back, fore, [&](int from, int to) { return Truncate(share * (to - from) + from); });
}

Color ColorChannelToColor(COLOR_CHANNEL channels) {
    const auto level = [&](COLOR_CHANNEL channel) { return (channels & channel) != 0 ? 255 : 0; };
    return platform::Rgb(level(CC_RED), level(CC_GREEN), level(CC_BLUE));
}

void SetPaletteRamp(osl::CBitmap& bitmap, Color fore, Color back) {
    std::vector<Color> ramp(bitmap.DC().Palette().size());
    for (std::size_t i = 0; i < ramp.size(); ++i) {
        const double share = static_cast<float>(i) / static_cast<float>(ramp.size() - 1);
        ramp[i] =
            MixChannels(back, fore, [&](int from, int to) { return from + Round(share * (to - from)); });
    }
    if (!ramp.empty())
        bitmap.SetColorTable(ramp);
}

}  // namespace vft
