#pragma once
#include <windows.h>

#include <string>

#include "host/win32/webview/com_object.h"

namespace zelo::win32::testing {

// IUnknown of a fake that the test owns: it answers for `interface_ids` (`Interface` and those it
// derives from, as the fake's runtime would have them) and is never deleted through Release, so
// it can live on the test's stack.
template <class Interface, const IID&... interface_ids>
class FakeCom : public Interface {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        return answer_query<interface_ids...>(static_cast<Interface*>(this), id, object);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override { return --references; }

    ULONG references = 1;
};

// A copy of `text` that the code under test frees with CoTaskMemFree.
inline LPWSTR co_text(const std::wstring& text) {
    auto* copy = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
    text.copy(copy, text.size());
    copy[text.size()] = L'\0';
    return copy;
}

}  // namespace zelo::win32::testing
