#include "ColourWord.h"
#include "fake/FakeSdl.h"
#include "vantrel/CColor.h"
#include "vantrel/CScreen.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

// The array whose release the test wants to see among the SDL2 calls; the release of any other
// array goes unrecorded.
const void* watchedArray = nullptr;

void NoteArrayRelease(const void* array)
{
    if (array != nullptr && array == watchedArray) {
        watchedArray = nullptr;
        fakesdl::Record("delete[] pixels");
    }
}

}  // namespace

// The stand-in for SDL2 cannot see the pixel array freed, so this test program replaces the array
// forms of new and delete with ones that note the release of the watched array in the call log.
// Both forms are replaced and both pass to the single-object forms, so every array of the program
// is allocated and freed as a pair of the same kind, which the sanitizers check.
void* operator new[](std::size_t size)
{
    return ::operator new(size);
}

void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return ::operator new(size, tag);
}

void operator delete[](void* array) noexcept
{
    NoteArrayRelease(array);
    ::operator delete(array);
}

void operator delete[](void* array, std::size_t) noexcept
{
    NoteArrayRelease(array);
    ::operator delete(array);
}

void operator delete[](void* array, const std::nothrow_t&) noexcept
{
    NoteArrayRelease(array);
    ::operator delete(array);
}

namespace {

constexpr Uint32 kOpaqueBlack = 0xFF000000u;
constexpr Uint32 kOpaqueWhite = 0xFFFFFFFFu;

TEST(CColorTest, ChannelsLieInMemoryAsBlueGreenRedAlpha)
{
    const CColor colour(0x11, 0x22, 0x33, 0x44);
    unsigned char bytes[4];
    std::memcpy(bytes, &colour, sizeof bytes);
    EXPECT_EQ(bytes[0], 0x33);
    EXPECT_EQ(bytes[1], 0x22);
    EXPECT_EQ(bytes[2], 0x11);
    EXPECT_EQ(bytes[3], 0x44);
    EXPECT_EQ(ColourWord(colour), 0x44112233u);

    const CColor packed(0x44112233u);
    EXPECT_EQ(packed.r, 0x11);
    EXPECT_EQ(packed.g, 0x22);
    EXPECT_EQ(packed.b, 0x33);
    EXPECT_EQ(packed.a, 0x44);
}

TEST(CColorTest, DefaultIsOpaqueBlack)
{
    EXPECT_EQ(ColourWord(CColor()), kOpaqueBlack);
}

// A screen of 10 x 4: wider than high, so that width and height swapped anywhere show.
class CScreenTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 10;
    static constexpr int kHeight = 4;
    static constexpr int kCount = kWidth * kHeight;

    void SetUp() override { fakesdl::Reset(); }

    // Most tests leave the screen open, and a screen releases nothing unless it is closed.
    void TearDown() override
    {
        if (!closed) {
            delete[] subject.pixels;
        }
    }

    void Close()
    {
        closed = true;
        subject.Close();
    }

    void OpenBuffered()
    {
        subject.Open("Vantrel", kWidth, kHeight);
        subject.CreateBuffer();
        fakesdl::ClearCalls();
    }

    void OpenUnbuffered()
    {
        subject.Open("Vantrel", kWidth, kHeight);
        fakesdl::ClearCalls();
    }

    std::vector<Uint32> Words() const
    {
        std::vector<Uint32> words;
        words.reserve(kCount);
        for (int i = 0; i < kCount; ++i) {
            words.push_back(ColourWord(subject.pixels[i]));
        }
        return words;
    }

    CScreen subject;
    bool closed = false;
};

TEST_F(CScreenTest, OpenStartsSdlAndOpensAShownWindowWithAnAcceleratedRenderer)
{
    subject.Open("Vantrel", kWidth, kHeight);

    // Timer and video; the position left to the system on both axes; shown and nothing else;
    // the first driver that accelerates, without vsync.
    const std::vector<std::string> expected = {
        "SDL_Init(0x21)",
        "SDL_GetCurrentVideoDriver()",
        "SDL_CreateWindow(\"Vantrel\", 0x1fff0000, 0x1fff0000, 10, 4, 0x4)",
        "SDL_CreateRenderer(window1, -1, 0x2)",
    };
    EXPECT_EQ(fakesdl::Calls(), expected);
    EXPECT_EQ(subject.width, kWidth);
    EXPECT_EQ(subject.height, kHeight);
    EXPECT_EQ(fakesdl::Pointer(subject.window), "window1");
    EXPECT_EQ(fakesdl::Pointer(subject.renderer), "renderer1");
    EXPECT_EQ(subject.texture, nullptr);
    EXPECT_EQ(subject.pixels, nullptr);
}

// The array's elements are built as opaque black, so only the zeroing of every byte after it
// leaves alpha 0 everywhere.
TEST_F(CScreenTest, CreateBufferMakesAStaticArgbTextureAndAnAllZeroBuffer)
{
    OpenUnbuffered();

    subject.CreateBuffer();

    EXPECT_EQ(fakesdl::Calls(), (std::vector<std::string>{
                                    "SDL_CreateTexture(renderer1, 0x16362004, 0, 10, 4)"}));
    EXPECT_EQ(fakesdl::Pointer(subject.texture), "texture1");
    ASSERT_NE(subject.pixels, nullptr);
    EXPECT_EQ(Words(), std::vector<Uint32>(kCount, 0u));
}

TEST_F(CScreenTest, ClearOfABufferedScreenFillsTheBufferAlone)
{
    OpenBuffered();

    subject.Clear(CColor(0, 0, 0, 255));

    EXPECT_EQ(Words(), std::vector<Uint32>(kCount, kOpaqueBlack));
    EXPECT_EQ(fakesdl::Calls(), std::vector<std::string>());
}

TEST_F(CScreenTest, ClearWithoutABufferClearsTheRendererToTheColour)
{
    OpenUnbuffered();

    subject.Clear(CColor(0x40, 0x20, 0x10, 0x80));

    const std::vector<std::string> expected = {
        "SDL_SetRenderDrawColor(renderer1, 0x40, 0x20, 0x10, 0x80)",
        "SDL_RenderClear(renderer1)",
    };
    EXPECT_EQ(fakesdl::Calls(), expected);
}

TEST_F(CScreenTest, SetPixelChangesTheElementAtXPlusYTimesWidthAlone)
{
    OpenBuffered();
    subject.Clear(CColor(0, 0, 0, 255));

    EXPECT_EQ(subject.Index(3, 2), 23);
    subject.SetPixel(3, 2, CColor(0x11, 0x22, 0x33, 0x44));

    std::vector<Uint32> expected(kCount, kOpaqueBlack);
    expected[23] = 0x44112233u;
    EXPECT_EQ(Words(), expected);
    EXPECT_EQ(ColourWord(subject.GetPixel(3, 2)), 0x44112233u);
}

TEST_F(CScreenTest, PresentOfABufferedScreenUploadsTheWholeBufferAndShowsIt)
{
    OpenBuffered();
    subject.Clear(CColor(0, 0, 0, 255));
    subject.SetPixel(3, 2, CColor(255, 255, 255, 255));

    subject.Present();

    const std::vector<std::string> expected = {
        "SDL_UpdateTexture(texture1, null, " + fakesdl::Pointer(subject.pixels) + ", 40)",
        "SDL_RenderCopy(renderer1, texture1, null, null)",
        "SDL_RenderPresent(renderer1)",
    };
    EXPECT_EQ(fakesdl::Calls(), expected);
    ASSERT_EQ(fakesdl::Uploads().size(), 1u);
    EXPECT_EQ(fakesdl::Uploads()[0].changedPixels, 1);
    EXPECT_EQ(fakesdl::Uploads()[0].firstChangedIndex, 23);
    EXPECT_EQ(fakesdl::Uploads()[0].firstChangedWord, kOpaqueWhite);
}

TEST_F(CScreenTest, PresentWithoutABufferOnlyPresents)
{
    OpenUnbuffered();

    subject.Present();

    EXPECT_EQ(fakesdl::Calls(), (std::vector<std::string>{"SDL_RenderPresent(renderer1)"}));
}

TEST_F(CScreenTest, CloseOfABufferedScreenReleasesArrayTextureRendererWindowThenSdl)
{
    OpenBuffered();
    watchedArray = subject.pixels;

    Close();

    const std::vector<std::string> expected = {
        "delete[] pixels",
        "SDL_DestroyTexture(texture1)",
        "SDL_DestroyRenderer(renderer1)",
        "SDL_DestroyWindow(window1)",
        "SDL_Quit()",
    };
    EXPECT_EQ(fakesdl::Calls(), expected);
    watchedArray = nullptr;
}

TEST_F(CScreenTest, CloseWithoutABufferDestroysNoTexture)
{
    OpenUnbuffered();

    Close();

    const std::vector<std::string> expected = {
        "SDL_DestroyRenderer(renderer1)",
        "SDL_DestroyWindow(window1)",
        "SDL_Quit()",
    };
    EXPECT_EQ(fakesdl::Calls(), expected);
}

}  // namespace
