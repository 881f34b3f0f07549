#include "fake/FakeSdl.h"
#include "vantrel/CInput.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

class CInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fakesdl::Reset();
        // A position of its own, so that a poll that wrongly writes one shows.
        subject.mouseX = 3;
        subject.mouseY = 4;
    }

    void ExpectState(int mouseX, int mouseY, bool quit) const
    {
        EXPECT_EQ(subject.mouseX, mouseX);
        EXPECT_EQ(subject.mouseY, mouseY);
        EXPECT_EQ(subject.quit, quit);
        EXPECT_EQ(subject.QuitRequested(), quit);
    }

    CInput subject;
};

TEST(CInputFreshTest, StartsAtTheOriginWithoutAQuit)
{
    const CInput fresh;
    EXPECT_EQ(fresh.mouseX, 0);
    EXPECT_EQ(fresh.mouseY, 0);
    EXPECT_FALSE(fresh.QuitRequested());
}

// The stand-in leaves a quit request in the record of an empty poll, as SDL2 may leave anything
// there, so reading it would show.
TEST_F(CInputTest, PollOfAnEmptyQueueChangesNothing)
{
    subject.Poll();

    ExpectState(3, 4, false);
    EXPECT_EQ(fakesdl::CallNames(), (std::vector<std::string>{"SDL_PollEvent"}));
}

// Neither a second quit request, nor any other event, nor an empty poll clears the flag.
TEST_F(CInputTest, QuitRequestSetsTheFlagForGood)
{
    fakesdl::QueueEvent(fakesdl::QuitEvent());
    fakesdl::QueueEvent(fakesdl::QuitEvent());
    fakesdl::QueueEvent(fakesdl::MotionEvent(5, 6, 0, 0));

    subject.Poll();
    ExpectState(3, 4, true);
    subject.Poll();
    ExpectState(3, 4, true);
    subject.Poll();
    ExpectState(5, 6, true);
    subject.Poll();
    ExpectState(5, 6, true);
}

TEST_F(CInputTest, MouseMotionRecordsThePositionInTheWindowAlone)
{
    fakesdl::QueueEvent(fakesdl::MotionEvent(120, 45, -7, 9));
    fakesdl::QueueEvent(fakesdl::MotionEvent(-2, 719, 30, -40));

    subject.Poll();
    ExpectState(120, 45, false);
    subject.Poll();
    ExpectState(-2, 719, false);
}

struct DroppedEvent {
    const char* name;
    SDL_Event event;
};

void PrintTo(const DroppedEvent& dropped, std::ostream* out)
{
    *out << dropped.name;
}

class CInputDroppedEventTest : public CInputTest,
                               public ::testing::WithParamInterface<DroppedEvent> {
};

TEST_P(CInputDroppedEventTest, IsDroppedAndChangesNothing)
{
    fakesdl::QueueEvent(GetParam().event);

    subject.Poll();

    ExpectState(3, 4, false);
}

// Every byte of an event but its type, and the window events' kind, is 0x5A, so a field taken from
// the wrong member shows. Closing the window reaches the program as SDL_QUIT, not as its window
// event.
INSTANTIATE_TEST_SUITE_P(
    KeysButtonsAndWindowEvents, CInputDroppedEventTest,
    ::testing::Values(DroppedEvent{"KeyDown", fakesdl::EventOfType(SDL_KEYDOWN)},
                      DroppedEvent{"KeyUp", fakesdl::EventOfType(SDL_KEYUP)},
                      DroppedEvent{"TextInput", fakesdl::EventOfType(SDL_TEXTINPUT)},
                      DroppedEvent{"ButtonDown", fakesdl::EventOfType(SDL_MOUSEBUTTONDOWN)},
                      DroppedEvent{"ButtonUp", fakesdl::EventOfType(SDL_MOUSEBUTTONUP)},
                      DroppedEvent{"Wheel", fakesdl::EventOfType(SDL_MOUSEWHEEL)},
                      DroppedEvent{"WindowClose", fakesdl::WindowEvent(SDL_WINDOWEVENT_CLOSE)},
                      DroppedEvent{"WindowMoved", fakesdl::WindowEvent(SDL_WINDOWEVENT_MOVED)},
                      DroppedEvent{"WindowEnter", fakesdl::WindowEvent(SDL_WINDOWEVENT_ENTER)}),
    [](const ::testing::TestParamInfo<DroppedEvent>& info) {
        return std::string(info.param.name);
    });

TEST_F(CInputTest, DelayWaitsThroughSdl)
{
    subject.Delay(250);

    EXPECT_EQ(fakesdl::Calls(), (std::vector<std::string>{"SDL_Delay(250)"}));
    ExpectState(3, 4, false);
}

}  // namespace
