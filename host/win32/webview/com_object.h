#pragma once
#include <windows.h>

#include <atomic>

namespace zelo::win32 {

// QueryInterface of an object with one interface, `self`, which answers for IUnknown and for
// each IID of `interface_ids` (its own and those of the interfaces it derives from).
template <const IID&... interface_ids, class Interface>
HRESULT answer_query(Interface* self, REFIID id, void** object) {
    if (!object) return E_POINTER;
    if (IsEqualIID(id, IID_IUnknown) || (IsEqualIID(id, interface_ids) || ...)) {
        *object = self;
        self->AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

// The reference count and interface lookup of a COM object of ours that implements
// `Interfaces`, each paired with its IID through `IidOf<Interface>::value`.
template <class Interface>
struct IidOf;

template <class... Interfaces>
class ComObject : public Interfaces... {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        // IUnknown is the first interface's; any other is the interface of that IID, if one is.
        if (IsEqualIID(id, IID_IUnknown)) *object = static_cast<First*>(this);
        else (void)((IsEqualIID(id, IidOf<Interfaces>::value) && (*object = static_cast<Interfaces*>(this))) || ...);
        if (*object == nullptr) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

protected:
    virtual ~ComObject() = default;

private:
    template <class Head, class...>
    struct FirstOf {
        using Type = Head;
    };
    using First = typename FirstOf<Interfaces...>::Type;
    std::atomic<ULONG> references_{1};
};

}  // namespace zelo::win32
