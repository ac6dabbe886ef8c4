/*
 * Checks how FrameChoice decides whether a window's frame goes through libdecor. ModeDecided
 * records a pending decoration mode, SurfaceConfigured commits the last one recorded before it,
 * and after Shown nothing later changes the outcome. With no mode committed, or only modes outside
 * the two it knows, libdecor is not needed.
 */
#include "platform/wayland/frame_choice.h"

#include <gtest/gtest.h>

namespace tavrel::wayland {
namespace {

// The two decoration modes the tests send; only the client-side one, once committed, turns
// libdecor on.
constexpr std::uint32_t kClientSide = 1;
constexpr std::uint32_t kServerSide = 2;

TEST(FrameChoice, ClientSideDecidedAsTheWindowIsMappedHandsTheFrameToLibdecor)
{
    FrameChoice choice;
    choice.ModeDecided(kClientSide);
    choice.SurfaceConfigured();
    EXPECT_TRUE(choice.LibdecorNeeded());
}

TEST(FrameChoice, TheServerFramesTheWindowWhereItAgreesOrSaysNothingUsable)
{
    FrameChoice agreed;
    agreed.ModeDecided(kServerSide);
    agreed.SurfaceConfigured();
    EXPECT_FALSE(agreed.LibdecorNeeded());

    FrameChoice silent;
    silent.SurfaceConfigured();
    EXPECT_FALSE(silent.LibdecorNeeded());

    // A mode the protocol does not define leaves the one asked for.
    FrameChoice nonsense;
    // Neither 0 nor 3 is one of the two modes, so the result matches a window that was told
    // nothing.
    nonsense.ModeDecided(0);
    nonsense.ModeDecided(3);
    nonsense.SurfaceConfigured();
    EXPECT_FALSE(nonsense.LibdecorNeeded());
}

TEST(FrameChoice, ADecidedModeCountsOnlyOnceTheSurfaceConfigureThatFollowsItCame)
{
    FrameChoice choice;
    choice.ModeDecided(kClientSide);
    EXPECT_FALSE(choice.LibdecorNeeded());
    // The last word before the configure is the one that counts.
    choice.ModeDecided(kServerSide);
    choice.SurfaceConfigured();
    EXPECT_FALSE(choice.LibdecorNeeded());
    choice.ModeDecided(kClientSide);
    choice.SurfaceConfigured();
    EXPECT_TRUE(choice.LibdecorNeeded());
    // A configure with no new word keeps the mode.
    choice.SurfaceConfigured();
    EXPECT_TRUE(choice.LibdecorNeeded());
}

TEST(FrameChoice, AWindowAlreadyShownKeepsTheFrameItWasShownWith)
{
    FrameChoice choice;
    choice.ModeDecided(kServerSide);
    choice.SurfaceConfigured();
    // From here on, a client-side mode decided and configured leaves the server-side frame in
    // place.
    choice.Shown();
    choice.ModeDecided(kClientSide);
    choice.SurfaceConfigured();
    EXPECT_FALSE(choice.LibdecorNeeded());
}

}
}
