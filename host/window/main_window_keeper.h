#pragma once
#include <functional>
#include <memory>
#include <string>

#include "host/window/native_window.h"
#include "host/window/page_window.h"

namespace zelo {

// Keeps the one main window, found by its label: made when first asked for, and made anew (with
// a new page) should the one it had be gone, so that the reminder keeps working. A back end
// says how a window is made and when one is gone for good. Loop thread only.
class MainWindowKeeper final : public WindowDirectory {
public:
    // `make` makes a main window; `gone` tells whether one has lost its native window for good
    // (none: never).
    MainWindowKeeper(std::string label, std::function<std::unique_ptr<PageWindow>()> make,
                     std::function<bool(PageWindow&)> gone = nullptr)
        : label_(std::move(label)), make_(std::move(make)), gone_(std::move(gone)) {}
    ~MainWindowKeeper() override;
    MainWindowKeeper(const MainWindowKeeper&) = delete;
    MainWindowKeeper& operator=(const MainWindowKeeper&) = delete;

    PageWindow* find(const std::string& label) override { return label == label_ ? existing_main() : nullptr; }
    NativeWindow& main_window() override { return main(); }
    // The main window, made now when there is none.
    PageWindow& main();
    // The main window if it exists now; never makes one.
    PageWindow* existing_main();

    // Runs for every main window made, the first included.
    void on_main_window_created(std::function<void(PageWindow&)> hook) { created_ = std::move(hook); }
    // Runs before the main window goes with this keeper.
    void on_main_window_going(std::function<void(PageWindow&)> hook) { going_ = std::move(hook); }
    // Runs when the main window's page is loaded again in place of a lost one (page_lost()), and
    // when a new window replaces one that was gone.
    void on_page_lost(std::function<void()> hook) { page_lost_ = std::move(hook); }
    // The back end's word that the main window's page was lost and loads again.
    void page_lost();

private:
    std::string label_;
    std::function<std::unique_ptr<PageWindow>()> make_;
    std::function<bool(PageWindow&)> gone_;
    std::function<void(PageWindow&)> created_, going_;
    std::function<void()> page_lost_;
    std::unique_ptr<PageWindow> main_;
    bool made_one_ = false;
};

}  // namespace zelo
