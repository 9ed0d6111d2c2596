#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <random>
#include <thread>

#include "store/store_json.h"
#include "tests/store/store_harness.h"

namespace zelo {
namespace {

using namespace zelo::testing;

// State n: a counter and a padding whose length and letter follow from n, so that a file mixing
// two states is caught even when it happens to parse.
Json state(uint64_t n) { return {{"n", n}, {"pad", std::string(n % 2 ? 16384 : 1, static_cast<char>('a' + n % 26))}}; }

bool is_a_saved_state(const Json& entries) {
    return entries.size() == 1 && entries.contains("state") && entries["state"]["n"].is_number_unsigned() &&
           entries["state"] == state(entries["state"]["n"].get<uint64_t>());
}

// Runs in the child: sets and saves states 1, 2, 3, ... through the service until killed, and
// writes a byte to `saved_fd` once the first save is done.
[[noreturn]] void save_until_killed(const std::filesystem::path& data_folder, int saved_fd) {
    auto service = std::make_shared<StoreService>([](auto&, auto&) { return std::nullopt; },
                                                  [data_folder] { return data_folder; });
    for (uint64_t n = 1;; ++n) {
        std::promise<Answer> set, save;
        service->handle("set", {{"path", kSettings}, {"key", "state"}, {"value", state(n)}}, {},
                        [&set](const Answer& answer) { set.set_value(answer); });
        service->handle("save", {{"path", kSettings}}, {}, [&save](const Answer& answer) { save.set_value(answer); });
        if (!set.get_future().get().ok || !save.get_future().get().ok) _exit(3);
        if (n == 1 && write(saved_fd, "s", 1) != 1) _exit(4);
    }
}

// A process killed at a random moment during a burst of saves leaves a whole file behind,
// holding one of the states it saved, and no pile of temporary files. Every other child is
// killed only after its first save, so that kills amid saves happen however slowly children
// get going; the others may also die while the service starts or reads the file.
TEST(StoreCrashSafety, AKilledSaveLeavesAWholeFile) {
    TempFolder folder;
    const std::filesystem::path data_folder = folder.path() / "Zelo-Vay";
    write_text(data_folder / kSettings, to_compact_text(Json{{"state", state(0)}}));

    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delay_us(0, 15000);
    int progressed = 0;
    for (int run = 0; run < 300; ++run) {
        int saved[2];
        ASSERT_EQ(pipe(saved), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) save_until_killed(data_folder, saved[1]);
        close(saved[1]);
        char byte = 0;
        if (run % 2) {
            ASSERT_EQ(read(saved[0], &byte, 1), 1) << "run " << run << ": the child ended before a save";
        }
        close(saved[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself, status " << status;

        const auto text = read_text(data_folder / kSettings);
        ASSERT_TRUE(text.has_value()) << "run " << run << ": the file is gone";
        Json entries;
        ASSERT_NO_THROW(entries = parse_store_text(*text)) << "run " << run << ": " << text->substr(0, 80);
        ASSERT_TRUE(is_a_saved_state(entries)) << "run " << run << ": " << text->substr(0, 80);
        if (entries["state"]["n"] != 0) ++progressed;
    }
    EXPECT_GT(progressed, 0) << "no child got as far as a save";
    // Each run removes what the killed runs before it left; only the last one's can remain.
    int temporaries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(data_folder))
        temporaries += entry.path().filename().string().find(".tmp-") != std::string::npos;
    EXPECT_LE(temporaries, 1);
}

}  // namespace
}  // namespace zelo
