#pragma once
#include <windows.h>

#include <string>

namespace zelo::win32::testing {

// IUnknown of a fake that the test owns: it answers for `Interface` and is never deleted
// through Release, so it can live on the test's stack.
template <class Interface, const IID& interface_id>
class FakeCom : public Interface {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (!object) return E_POINTER;
        if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, interface_id)) {
            *object = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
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
