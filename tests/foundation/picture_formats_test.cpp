// BMP, PNG and JPEG: against other implementations, and against hostile files.

#include <gmock/gmock.h>
#include <malloc.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <filesystem>
#include <random>
#include <span>
#include <sstream>
#include <streambuf>

#include "foundation/bitmap.h"
#include "foundation/jpeg.h"
#include "foundation/jpeg_streams.h"
#include "foundation/png.h"
#include "support/pictures.h"
#include "support/scratch.h"

namespace osl {
namespace {

using namespace std::string_literals;
using platform::Color;
using platform::Rgb;
using testing::StrEq;
using testing::ThrowsMessage;

// The scenes of make_samples.py.
constexpr int kWidth = 37;
constexpr int kHeight = 21;
constexpr int kJpegLoss = 5;
using Scene = Color (*)(int x, int y);

Color Colours(int x, int y) {
    return Rgb(6 * x, 11 * y, 200 - 2 * x - 3 * y);
}
Color SixteenColours(int x, int y) {
    return Colours(x / 10 * 10, y / 6 * 6);
}
Color Greys(int x, int y) {
    return Rgb(1, 1, 1) * (3 * x + 5 * y);
}
Color Mono(int x, int y) {
    return x > y ? platform::kWhite : platform::kBlack;
}

CBitmap Paint(Scene scene, int depth, int width = kWidth, int height = kHeight) {
    CBitmap bitmap;
    bitmap.Create(width, height, depth);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            bitmap.DC().SetPixel({x, y}, scene(x, y));
    }
    return bitmap;
}

/// The largest error in any channel.
int Deviation(const CBitmap& bitmap, Scene scene) {
    EXPECT_EQ(bitmap.DC().Bounds(), (platform::Rect{0, 0, kWidth, kHeight}));
    int most = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            for (const auto channel : {platform::Red, platform::Green, platform::Blue})
                most = std::max(most, std::abs(channel(bitmap.DC().Pixel({x, y})) - channel(scene(x, y))));
        }
    }
    return most;
}

std::string Sample(const std::string& name) {
    return support::ReadFile(std::filesystem::path(SAMPLES_DIR) / name);
}

/// The end of `name` gives the format.
CBitmap Load(std::string_view name, const std::string& bytes) {
    std::istringstream stream(bytes);
    CBitmap bitmap;
    if (name.ends_with("bmp"))
        bitmap.Read(stream, true);
    else if (name.ends_with("png"))
        LoadPng(bitmap, stream);
    else
        LoadJpeg(bitmap, stream);
    return bitmap;
}

std::string Save(std::string_view format, const CBitmap& bitmap) {
    std::ostringstream stream;
    if (format == "bmp")
        bitmap.Write(stream, true);
    else if (format == "png")
        SavePng(bitmap, stream);
    else
        SaveJpeg(bitmap, stream, 100);
    return stream.str();
}

std::string Patched(std::string bytes, std::size_t at, const std::string& patch) {
    return bytes.replace(at, patch.size(), patch);
}

CBitmap DecodeWithStb(const std::string& bytes) {
    int width = 0;
    int height = 0;
    const std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()),
                              &width, &height, nullptr, 3),
        stbi_image_free);
    if (!pixels)
        throw std::runtime_error(stbi_failure_reason());
    CBitmap bitmap;
    bitmap.Create(width, height, 24);
    for (int i = 0; i < width * height; ++i) {
        const stbi_uc* pixel = pixels.get() + 3 * i;
        bitmap.DC().SetPixel({i % width, i / width}, Rgb(pixel[0], pixel[1], pixel[2]));
    }
    return bitmap;
}

TEST(PictureFormats, ReadsWhatOtherToolsWrite) {
    const struct {
        const char* name;
        Scene scene;
        int depth;
        int loss = 0;
    } cases[] = {
        {"rgb.bmp", Colours, 24},
        {"rgba.bmp", Colours, 32},
        {"grey.bmp", Greys, 8},
        {"mono.bmp", Mono, 1},
        {"paletted.bmp", SixteenColours, 8},
        {"4bit_v4.bmp", SixteenColours, 8},
        {"top_down_v5.bmp", Colours, 24},
        {"masks_v5.bmp", Colours, 24},
        {"565.bmp", Colours, 24, 7},
        {"top_down_4bit.bmp", SixteenColours, 8},
        {"top_down_masks.bmp", Colours, 24},
        {"rgb.png", Colours, 24},
        {"16bit.png", Colours, 24},
        {"interlaced.png", Colours, 24},
        {"long_text.png", Colours, 24},
        {"grey.png", Greys, 8},
        {"mono.png", Mono, 8},
        {"rgb.jpg", Colours, 24, kJpegLoss},
        {"progressive.jpg", Colours, 24, kJpegLoss},
        {"grey.jpg", Greys, 8, kJpegLoss},
    };
    for (const auto& [name, scene, depth, loss] : cases) {
        SCOPED_TRACE(name);
        const CBitmap bitmap = Load(name, Sample(name));
        EXPECT_EQ(bitmap.BitsPerPixel(), depth);
        EXPECT_LE(Deviation(bitmap, scene), loss);
    }
}

TEST(PictureFormats, ReadsWhatAnIndependentEncoderWrites) {
    std::vector<std::uint8_t> rgb;
    for (int i = 0; i < kWidth * kHeight; ++i) {
        const Color color = Colours(i % kWidth, i / kWidth);
        rgb.insert(rgb.end(), {platform::Red(color), platform::Green(color), platform::Blue(color)});
    }
    const auto append = [](void* file, void* bytes, int count) {
        static_cast<std::string*>(file)->append(static_cast<char*>(bytes), count);
    };
    std::string png;
    std::string jpeg;
    stbi_write_png_to_func(append, &png, kWidth, kHeight, 3, rgb.data(), 0);
    stbi_write_jpg_to_func(append, &jpeg, kWidth, kHeight, 3, rgb.data(), 100);
    EXPECT_EQ(Deviation(Load("png", png), Colours), 0);
    EXPECT_LE(Deviation(Load("jpg", jpeg), Colours), kJpegLoss);
}

TEST(PictureFormats, AnIndependentDecoderReadsWhatWeWrite) {
    const struct {
        const char* format;
        Scene scene;
        int depth;
        int loss = 0;
    } cases[] = {
        {"bmp", Mono, 1},         {"bmp", Greys, 8}, {"bmp", Colours, 16, 7}, {"bmp", Colours, 24},
        {"bmp", Colours, 32},     {"png", Greys, 8}, {"png", Colours, 24},    {"jpg", Greys, 8, kJpegLoss},
        {"jpg", Colours, 24, 10},  // the colours are stored at half the resolution
    };
    for (const auto& [format, scene, depth, loss] : cases) {
        const std::string file = Save(format, Paint(scene, depth));
        EXPECT_LE(Deviation(DecodeWithStb(file), scene), loss) << format << ", " << depth << " bits";
        EXPECT_EQ(Load(format, file).BitsPerPixel(), depth) << format;
    }
}

TEST(PictureFormats, DamagedFilesLoadOrRaiseTheirOwnError) {
    std::mt19937 random(1);
    for (const std::string name : {"mono.bmp", "paletted.bmp", "4bit_v4.bmp", "565.bmp", "top_down_v5.bmp",
                                   "interlaced.png", "grey.jpg", "progressive.jpg"}) {
        const std::string sound = Sample(name);
        for (int round = 0; round < 300; ++round) {
            std::string bytes = sound;
            for (const std::size_t reach : {std::size_t{54}, bytes.size()})
                bytes[random() % reach] = static_cast<char>(random());
            if (round % 4 == 0)
                bytes.resize(random() % bytes.size());
            try {
                EXPECT_TRUE(Load(name, bytes).IsCreated());
            } catch (const CBitmap::file_error&) {
                EXPECT_TRUE(name.ends_with("bmp"));
            } catch (const png_exception&) {
                EXPECT_TRUE(name.ends_with("png"));
            } catch (const jpeg_error&) {
                EXPECT_TRUE(name.ends_with("jpg"));
            }
        }
    }
}

TEST(PictureFormats, LargePicturesWithDataToMatchLoad) {
    CBitmap large;
    large.Create(4200, 2400, 8);
    const CBitmap detail = Paint([](int x, int y) { return Rgb(1, 1, 1) * (x * x * y % 251); }, 8, 300, 300);
    detail.Blit(large.DC(), 3900, 2100);
    for (const char* format : {"bmp", "png"})
        EXPECT_TRUE(std::ranges::equal(Load(format, Save(format, large)).Bits(), large.Bits())) << format;
    EXPECT_NEAR(*Load("jpg", Save("jpg", large)).PixelAddress({4199, 0}), *large.PixelAddress({4199, 0}), 2);
}

TEST(PictureFormats, AFailedStreamIsReportedEvenAtTheLastFlush) {
    struct FullDisk : std::stringbuf {
        int sync() override { return -1; }
    } fullDisk;
    std::stringbuf readOnly(std::ios::in);
    const CBitmap bitmap = Paint(Colours, 24);
    for (std::streambuf* buffer : std::initializer_list<std::streambuf*>{&fullDisk, &readOnly}) {
        std::ostream stream(buffer);
        EXPECT_THROW(SavePng(bitmap, stream), png_exception);
        stream.clear();
        EXPECT_THROW(SaveJpeg(bitmap, stream, 90), jpeg_error);
    }
}

TEST(Bmp, HeadersAndTableSurviveAWriteAndARead) {
    const std::string grey = Save("bmp", Paint(Greys, 8));
    EXPECT_EQ(grey.size(), 1078 + 40 * kHeight);
    EXPECT_EQ(grey.substr(0, 14), "BM\x7E\x07\0\0\0\0\0\0\x36\x04\0\0"s);

    const std::string paletted = Save("bmp", Load("bmp", Sample("4bit_v4.bmp")));
    EXPECT_EQ(paletted.size(), 54 + 4 * 16 + 40 * kHeight);
    EXPECT_EQ(Deviation(DecodeWithStb(paletted), SixteenColours), 0);
    EXPECT_EQ(Save("bmp", Load("bmp", paletted)), paletted);

    std::stringstream packed;
    Paint(Colours, 24).Write(packed, false);
    CBitmap bitmap;
    bitmap.Read(packed, false);
    EXPECT_EQ(Deviation(bitmap, Colours), 0);
}

TEST(Bmp, StoredImageSizeIsIgnored) {
    EXPECT_EQ(Deviation(Load("bmp", Patched(Sample("rgb.bmp"), 34, "\xFF\xFF\xFF\x7F")), Colours), 0);
}

TEST(Bmp, OneBitFileKeepsItsColoursButAnIconDoesNot) {
    const std::string file = Patched(Sample("mono.bmp"), 54, std::string("\xFF\xFF\xFF\0\0\0\0\0", 8));
    EXPECT_EQ(Load("bmp", file).DC().Pixel({0, 0}), platform::kWhite);

    std::istringstream packed(file.substr(14));
    CBitmap icon;
    icon.Read(packed, false);
    EXPECT_EQ(Deviation(icon, Mono), 0);
}

TEST(Bmp, ARefusedStreamLeavesTheBitmapEmpty) {
    const std::string sound = Sample("4bit_v4.bmp");
    const char* invalid = "Invalid Stream Type";
    const struct {
        const char* fault;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"empty", "", invalid},
        {"wrong type", Patched(sound, 0, "MB"), invalid},
        {"run lengths", Patched(sound, 30, "\2"), "Unsupported Compression Type"},
        {"cut short", sound.substr(0, sound.size() - 30), invalid},
        {"8000 x 8000", Patched(sound, 18, "\x40\x1F\0\0\x40\x1F"s), invalid},
        {"least height", Patched(sound, 22, "\0\0\0\x80"s), invalid},
        {"no width", Patched(sound, 18, "\0"s), invalid},
        {"7 bits", Patched(sound, 28, "\7"), invalid},
        {"257 colours", Patched(sound, 46, "\1\1") + std::string(2000, 0), invalid},
    };
    for (const auto& refused : cases) {
        CBitmap bitmap = Paint(Mono, 1);
        std::istringstream stream(refused.bytes);
        EXPECT_THAT([&] { bitmap.Read(stream, true); }, ThrowsMessage<io_error>(StrEq(refused.message)))
            << refused.fault;
        EXPECT_FALSE(bitmap.IsCreated()) << refused.fault;
    }
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)  // Their allocators keep no such count.

/// Hands out a string's bytes a page at a time, and keeps the most that the C library's heap held meanwhile.
class HeapWatchingBuffer : public std::streambuf {
public:
    explicit HeapWatchingBuffer(std::string bytes) : m_Bytes(std::move(bytes)) {}

    [[nodiscard]] std::size_t MostHeld() const { return m_Most; }

private:
    int_type underflow() override {
        const auto info = mallinfo2();
        m_Most = std::max(m_Most, info.uordblks + info.hblkhd);
        const std::size_t step = std::min<std::size_t>(4096, m_Bytes.size() - m_Next);
        if (step == 0)
            return traits_type::eof();
        char* begin = m_Bytes.data() + m_Next;
        m_Next += step;
        setg(begin, begin, begin + step);
        return traits_type::to_int_type(*begin);
    }

    std::string m_Bytes;
    std::size_t m_Next = 0;
    std::size_t m_Most = 0;
};

TEST(Bmp, AFullScreenIsReadWithoutABlockOfItsSizeFromTheHeap) {
    std::string file = Save("bmp", Paint(Colours, 24, 1920, 1080));
    const auto before = mallinfo2();
    HeapWatchingBuffer buffer(std::move(file));
    std::istream stream(&buffer);
    CBitmap bitmap;
    bitmap.Read(stream, true);
    EXPECT_EQ(bitmap.DC().Pixel({1919, 1079}), Colours(1919, 1079));
    // The file itself went in with the buffer; the picture's memory is the canvas's own.
    EXPECT_LT(buffer.MostHeld(), before.uordblks + before.hblkhd + (std::size_t{256} << 10));
}

#endif

TEST(Png, NamesTheSoftwareAfterTheImageAndEndsThere) {
    const std::string file = Save("png", Paint(Greys, 8));
    EXPECT_THAT(file.substr(file.rfind("IDAT")), testing::HasSubstr("tEXtSoftware\0Talvern"s));

    std::istringstream stream(file + "!");
    CBitmap bitmap;
    LoadPng(bitmap, stream);
    EXPECT_EQ(stream.get(), '!');
}

TEST(Png, RefusalsSayWhy) {
    const std::pair<std::string, const char*> cases[] = {
        {Sample("rgba.png"), "Transparent PNG file not supported"},
        {Sample("grey_alpha.png"), "Transparent PNG file not supported"},
        {Sample("colour_key.png"), "Transparent PNG file not supported"},
        {Sample("paletted.png"), "Palletized PNG Files not supported"},
        {Sample("bomb.png"), "Out of Memory"},
        {Sample("rgb.bmp"), "Not a PNG file"},
    };
    for (const auto& refused : cases)
        EXPECT_THAT([&] { Load("png", refused.first); }, ThrowsMessage<png_exception>(StrEq(refused.second)));

    std::ostringstream stream;
    EXPECT_THAT([&] { SavePng(Paint(Mono, 1), stream); },
                ThrowsMessage<png_exception>(StrEq("Depth not supported")));
    EXPECT_EQ(stream.str(), "");
}

TEST(Png, WritingCanBeStopped) {
    std::stop_source stop;
    stop.request_stop();
    std::ostringstream stream;
    EXPECT_THROW(SavePng(Paint(Greys, 8), stream, stop.get_token()), png_exception);
}

TEST(Png, AStreamCutAnywhereIsReported) {
    const std::string sound = Sample("rgb.png");
    for (std::size_t size = 0; size < sound.size(); ++size)
        EXPECT_THROW(Load("png", sound.substr(0, size)), png_exception) << size << " bytes";
}

TEST(Jpeg, AStreamCutInItsImageDataLoads) {
    const std::string sound = Sample("grey.jpg");
    const CBitmap bitmap = Load("jpg", sound.substr(0, sound.size() - 40));
    EXPECT_EQ(bitmap.Height(), kHeight);
    EXPECT_NEAR(platform::Red(bitmap.DC().Pixel({4, 4})), platform::Red(Greys(4, 4)), kJpegLoss);
}

struct PLAIN {
    int width;
    int height;
    bool colour;
    /// The brightness's sampling factors; the colours' are 1, or the same where `sampledAlike`.
    int across = 1;
    int down = 1;
    bool progressive = true;
    bool arithmetic = false;
    /// Too many blocks for one scan unless each component has a scan of its own, in sequence.
    bool sampledAlike = false;
};

/// A uniform grey, which costs the least data, from libjpeg's own encoder as another program would use it.
std::string PlainJpeg(const PLAIN& plain) {
    jpeg_error_mgr errors{};
    jpeg_compress_struct codec{};
    codec.err = jpeg_std_error(&errors);
    errors.error_exit = JpegErrorExit;
    jpeg_create_compress(&codec);
    std::ostringstream stream;
    JpegOStreamDest(codec, stream);
    codec.image_width = plain.width;
    codec.image_height = plain.height;
    codec.input_components = plain.colour ? 3 : 1;
    codec.in_color_space = plain.colour ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(&codec);
    const std::span components(codec.comp_info, plain.sampledAlike ? codec.num_components : 1);
    for (jpeg_component_info& component : components) {
        component.h_samp_factor = plain.across;
        component.v_samp_factor = plain.down;
    }
    std::vector<jpeg_scan_info> scans;
    if (plain.sampledAlike) {
        for (int i = 0; i < codec.num_components; ++i)
            scans.push_back(
                {.comps_in_scan = 1, .component_index = {i}, .Ss = 0, .Se = DCTSIZE2 - 1, .Ah = 0, .Al = 0});
        codec.scan_info = scans.data();
        codec.num_scans = static_cast<int>(scans.size());
    }
    if (plain.progressive)
        jpeg_simple_progression(&codec);
    codec.arith_code = plain.arithmetic ? TRUE : FALSE;
    jpeg_start_compress(&codec, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(plain.width) * codec.input_components, 0x80);
    for (int y = 0; y < plain.height; ++y) {
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&codec, rows, 1);
    }
    jpeg_finish_compress(&codec);
    jpeg_destroy_compress(&codec);
    return stream.str();
}

TEST(Jpeg, PlainPicturesOfEveryScreenLoad) {
    const PLAIN cases[] = {
        {3840, 2160, false},
        {2560, 1440, false},
        {3840, 2160, true, 2, 2},
        // The most that a screen can ask for.
        {7680, 4320, true},
        {7680, 4320, false, 1, 1, false, true},
        {3840, 2160, true, 2, 2, true, true},
        // The rows that the decoder works on are as wide as the picture and as high as its largest blocks.
        {65000, 17, true, 2, 2},
        {4001, 75, true, 4, 2},
        {75, 4001, true, 1, 4, false},
        {1, 1, true, 2, 1},
    };
    for (const PLAIN& plain : cases) {
        const std::string bytes = PlainJpeg(plain);
        const std::string name = std::to_string(plain.width) + " x " + std::to_string(plain.height) + ", " +
                                 std::to_string(bytes.size());
        try {
            const CBitmap bitmap = Load("jpg", bytes);
            EXPECT_EQ(bitmap.BitsPerPixel(), plain.colour ? 24 : 8) << name;
            for (const platform::Point corner : {platform::Point{0, 0}, {plain.width - 1, plain.height - 1}})
                EXPECT_NEAR(platform::Green(bitmap.DC().Pixel(corner)), 0x80, 1) << name;
        } catch (const jpeg_error&) {
            ADD_FAILURE() << name << " is refused";
        }
    }
}

TEST(Jpeg, TheRowsThatTheDecoderWorksOnCountTowardsItsCeiling) {
    // With every component sampled 4 x 4 the decoder works on 32 rows of each, as wide as the picture. The
    // wider picture's pixels and coefficients alone come to just under the ceiling, and its rows add 6 MB;
    // the narrower one's, rows and all, to half a megabyte under it.
    EXPECT_THROW(Load("jpg", PlainJpeg({64700, 576, true, 4, 4, false, false, true})), jpeg_error);
    const CBitmap inside = Load("jpg", PlainJpeg({63400, 576, true, 4, 4, false, false, true}));
    EXPECT_EQ(inside.BitsPerPixel(), 24);
    EXPECT_NEAR(platform::Green(inside.DC().Pixel({63399, 575})), 0x80, 1);
}

TEST(Jpeg, RefusesWhatItCannotShowTrulyOrCheaply) {
    const std::string baseline = Sample("grey.jpg");
    const std::string progressive = Sample("progressive.jpg");
    const std::string hugeSize = "\x1F\x40\x1F\x40";   // 8000 x 8000
    const std::string largeSize = "\x1E\x78\x1E\x78";  // 7800 x 7800
    const std::string padding(std::size_t{7800} * 7800 / 500, '\0');
    const std::size_t lastScan = progressive.rfind("\xFF\xDA");
    std::string endlessScans = progressive;
    for (int i = 0; i < 200; ++i)
        endlessScans.insert(lastScan, progressive, lastScan, progressive.size() - 2 - lastScan);

    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"PNG", Sample("rgb.png")},
        {"CMYK", Sample("cmyk.jpg")},
        {"huge baseline", Patched(baseline, baseline.find("\xFF\xC0") + 5, hugeSize)},
        {"huge progressive", Patched(progressive, progressive.find("\xFF\xC2") + 5, hugeSize)},
        // With data enough for its size, but beyond what the decoder may take.
        {"huge progressive with data",
         Patched(progressive, progressive.find("\xFF\xC2") + 5, largeSize) + padding},
        {"endless scans", endlessScans},
    };
    for (const auto& [fault, bytes] : cases)
        EXPECT_THROW(Load("jpg", bytes), jpeg_error) << fault;
    for (const int depth : {1, 32})
        EXPECT_THAT([&] { Save("jpg", Paint(Mono, depth)); }, ThrowsMessage<jpeg_error>(StrEq("jpeg_error")));
    const CBitmap large = Load("jpg", Patched(baseline, baseline.find("\xFF\xC0") + 5, largeSize) + padding);
    EXPECT_EQ(large.Width(), 7800);
}

}  // namespace
}  // namespace osl
