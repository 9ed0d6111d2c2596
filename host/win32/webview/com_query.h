#pragma once
#include <windows.h>

#include <wrl/client.h>

namespace zelo::win32 {

// `object` as the interface `Wanted` (IID `id`), or null when it does not have it. The SDK's
// newer interfaces carry no __uuidof for MinGW, so ComPtr::As cannot find their IIDs.
template <class Wanted>
Microsoft::WRL::ComPtr<Wanted> query(IUnknown* object, const IID& id) {
    Microsoft::WRL::ComPtr<Wanted> wanted;
    if (object) object->QueryInterface(id, reinterpret_cast<void**>(wanted.GetAddressOf()));
    return wanted;
}

}  // namespace zelo::win32
