#pragma once
#include <windows.h>

#include <atomic>
#include <functional>

#include "host/base/guard.h"
#include "host/win32/webview/com_object.h"

namespace zelo::win32 {

// A completion or event handler of the web engine's COM interfaces (`Interface`, whose IID is
// `interface_id`, with the one method Invoke(Args...)), running a function. A failure in it is
// written to standard error and answered with E_FAIL: no exception leaves through COM.
template <class Interface, const IID& interface_id, class... Args>
class ComCallback final : public Interface {
public:
    using Function = std::function<HRESULT(Args...)>;

    // A new handler, its one reference the caller's.
    static Interface* make(Function function) { return new ComCallback(std::move(function)); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        return answer_query<interface_id>(static_cast<Interface*>(this), id, object);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE Invoke(Args... args) override {
        HRESULT result = E_FAIL;
        run_guarded("a web engine callback", [&] { result = function_(args...); });
        return result;
    }

private:
    explicit ComCallback(Function function) : function_(std::move(function)) {}
    virtual ~ComCallback() = default;

    Function function_;
    std::atomic<ULONG> references_{1};
};

}  // namespace zelo::win32
