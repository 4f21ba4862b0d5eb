#pragma once
// The little of COM the WebView2 host needs, which mingw's headers lack
// (no WRL): an owning interface pointer, engine strings taken over, and
// event handlers made of functions.

#include <windows.h>
#include <objbase.h>

#include <atomic>
#include <functional>
#include <string>
#include <utility>

namespace webview2 {

// Owns one reference to a COM object.
template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(T* object) : object_(object) {  // takes a new reference
        if (object_) object_->AddRef();
    }
    ComPtr(const ComPtr& other) : ComPtr(other.object_) {}
    ComPtr(ComPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    ComPtr& operator=(ComPtr other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }
    ~ComPtr() { Reset(); }

    // Adopts a reference the caller already holds.
    static ComPtr Adopt(T* object) {
        ComPtr owned;
        owned.object_ = object;
        return owned;
    }
    void Reset() {
        if (T* old = std::exchange(object_, nullptr)) old->Release();
    }
    T* Get() const { return object_; }
    T* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    // For an out parameter: whatever was held goes first.
    T** Put() {
        Reset();
        return &object_;
    }
    // The object's interface `iid`, or empty when it has none (an older
    // engine, say).
    template <class U>
    ComPtr<U> As(REFIID iid) const {
        ComPtr<U> other;
        if (object_) object_->QueryInterface(iid, reinterpret_cast<void**>(other.Put()));
        return other;
    }

private:
    T* object_ = nullptr;
};

// A string the engine allocated, freed here.
inline std::u16string TakeString(LPWSTR text) {
    std::u16string taken = text ? std::u16string(reinterpret_cast<const char16_t*>(text)) : std::u16string();
    CoTaskMemFree(text);
    return taken;
}
// Reads a string property (`get_Uri`, say); empty when it fails.
template <class F>
std::u16string ReadString(F&& get) {
    LPWSTR text = nullptr;
    if (FAILED(get(&text))) text = nullptr;
    return TakeString(text);
}
inline const wchar_t* Wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

template <class Interface, class Signature>
class Handler;

// A handler interface's object whose Invoke calls a function.
template <class Interface, class C, class... A>
class Handler<Interface, HRESULT (C::*)(A...)> final : public Interface {
public:
    Handler(REFIID iid, std::function<HRESULT(A...)> invoke) : iid_(iid), invoke_(std::move(invoke)) {}

    HRESULT STDMETHODCALLTYPE Invoke(A... arguments) override { return invoke_(arguments...); }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, iid_)) {
            *object = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }

private:
    const IID iid_;
    std::function<HRESULT(A...)> invoke_;
    std::atomic<ULONG> references_{1};
};

// A handler of interface `Interface` (whose id is `iid`) that calls `invoke`.
template <class Interface, class F>
ComPtr<Interface> MakeHandler(REFIID iid, F&& invoke) {
    using Made = Handler<Interface, decltype(&Interface::Invoke)>;
    return ComPtr<Interface>::Adopt(new Made(iid, std::forward<F>(invoke)));
}

}  // namespace webview2
