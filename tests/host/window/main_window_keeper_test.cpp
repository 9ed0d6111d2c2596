#include "host/window/main_window_keeper.h"

#include <gtest/gtest.h>

#include "tests/host/fakes.h"

namespace zelo {
namespace {

// Windows made through the keeper, the last one gone when the test says so.
struct Made {
    std::vector<testing::RecordingWindow*> windows;
    bool last_gone = false;
    int created = 0, pages_lost = 0, going = 0;
};

struct KeptWindows {
    explicit KeptWindows(Made& made)
        : keeper(
              "main",
              [&made] {
                  auto window = std::make_unique<testing::RecordingWindow>();
                  made.windows.push_back(window.get());
                  made.last_gone = false;
                  return window;
              },
              [&made](PageWindow& window) { return made.last_gone && &window == made.windows.back(); }) {
        keeper.on_main_window_created([&made](PageWindow&) { ++made.created; });
        keeper.on_page_lost([&made] { ++made.pages_lost; });
        keeper.on_main_window_going([&made](PageWindow&) { ++made.going; });
    }
    MainWindowKeeper keeper;
};

TEST(MainWindowKeeper, MakesTheWindowWhenFirstAskedForAndFindsItByItsLabelOnly) {
    Made made;
    {
        KeptWindows kept(made);
        MainWindowKeeper& keeper = kept.keeper;
        EXPECT_EQ(keeper.find("main"), nullptr);
        EXPECT_TRUE(made.windows.empty());
        NativeWindow& window = keeper.main_window();
        EXPECT_EQ(&window, static_cast<NativeWindow*>(made.windows.front()));
        EXPECT_EQ(keeper.find("main"), made.windows.front());
        EXPECT_EQ(keeper.find("settings"), nullptr);
        EXPECT_EQ(&keeper.main_window(), &window);
        EXPECT_EQ(made.created, 1);
        EXPECT_EQ(made.pages_lost, 0);
    }
    EXPECT_EQ(made.going, 1);
}

TEST(MainWindowKeeper, AWindowGoneForGoodIsMadeAnewWithANewPage) {
    Made made;
    KeptWindows kept(made);
    MainWindowKeeper& keeper = kept.keeper;
    keeper.main_window();
    made.last_gone = true;
    EXPECT_EQ(keeper.find("main"), nullptr);
    EXPECT_EQ(keeper.existing_main(), nullptr);
    keeper.main_window();
    EXPECT_EQ(made.windows.size(), 2u);
    EXPECT_EQ(made.created, 2);
    EXPECT_EQ(made.pages_lost, 1);
}

}  // namespace
}  // namespace zelo
