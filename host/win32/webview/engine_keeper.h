#pragma once
#include <windows.h>

#include <WebView2.h>
#include <wrl/client.h>

#include <functional>
#include <memory>
#include <string>

#include "host/window/input_idle.h"

namespace zelo::win32 {

// Keeps the web engine running for the window: makes the engine's environment and has the web
// view made in it; when that web view is lost (the engine's browser process ended) or cannot be
// made, makes the engine again. Not at once: the old browser process first lets go of the
// user-data folder, which its environment's BrowserProcessExited tells (or `release_limit` at the
// latest, should that never come), then a pause that doubles with each failure in a row. After
// `retries` failures in a row the keeper gives up; a web view that lasts `settled` clears the
// count. Loop thread only.
class EngineKeeper {
public:
    using Environment = Microsoft::WRL::ComPtr<ICoreWebView2Environment>;
    using EnvironmentReady = std::function<void(HRESULT, Environment)>;
    // The web view is gone, or could not be made; `why` says which, for the person.
    using Lost = std::function<void(const std::string& why)>;

    struct Steps {
        // Starts making an environment; `ready` runs with it or with the failure.
        std::function<void(const EnvironmentReady& ready)> make_environment;
        // Makes the window's web view in `environment`, in place of the one it had.
        std::function<void(Environment environment, Lost lost)> show;
        // Ends the program with the fixed message and the last failure; when empty, `fatal`
        // with the advice to repair the engine's runtime.
        std::function<void(const char* message, const std::string& why)> give_up = nullptr;
    };
    struct Timing {
        milliseconds release_limit{10000};
        milliseconds first_pause{1000};
        int retries = 4;
        milliseconds settled{60000};
    };

    EngineKeeper(LoopTimer& timer, Steps steps, Timing timing);
    EngineKeeper(LoopTimer& timer, Steps steps) : EngineKeeper(timer, std::move(steps), Timing{}) {}
    ~EngineKeeper();
    EngineKeeper(const EngineKeeper&) = delete;
    EngineKeeper& operator=(const EngineKeeper&) = delete;

    void start() { attempt(); }

private:
    void attempt();
    void made(HRESULT result, Environment environment);
    void lost(unsigned attempt, const std::string& why);
    void released();
    void watch_browser_exit();
    // Runs `work` after `delay` if this still exists and the attempt under way is still the same.
    void later(milliseconds delay, std::function<void()> work);
    void forget_environment();

    LoopTimer& timer_;
    Steps steps_;
    Timing timing_;
    Environment environment_;
    EventRegistrationToken exit_watch_{};
    bool watching_exit_ = false;
    bool browser_exited_ = false;  // the environment's browser process has ended
    bool lost_ = false;            // the attempt under way has failed
    bool waiting_for_release_ = false;
    bool shown_once_ = false;
    int failures_ = 0;      // in a row
    unsigned attempt_ = 0;  // what runs for an earlier attempt is ignored
    // Cleared when this goes, for the callbacks the engine may still make.
    std::shared_ptr<EngineKeeper*> self_;
};

}  // namespace zelo::win32
