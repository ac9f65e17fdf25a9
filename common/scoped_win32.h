// Owners of Win32 resources: GDI objects and selections, device contexts,
// kernel handles, COM references and apartments, locked global memory.
// Each frees what it holds when it goes out of scope; none can be copied,
// the handle owners can be moved. UI thread or any thread, like the handle.
#ifndef BRIMVALE_COMMON_SCOPED_WIN32_H_
#define BRIMVALE_COMMON_SCOPED_WIN32_H_

#include <windows.h>
#include <objbase.h>

#include <utility>

// Deletes a GDI object (pen, brush, font, bitmap, region) with DeleteObject.
class ScopedGdiObject {
 public:
  ScopedGdiObject() = default;
  explicit ScopedGdiObject(HGDIOBJ object) : object_(object) {}
  ~ScopedGdiObject() { reset(); }
  ScopedGdiObject(const ScopedGdiObject&) = delete;
  ScopedGdiObject& operator=(const ScopedGdiObject&) = delete;
  ScopedGdiObject(ScopedGdiObject&& other) noexcept : object_(other.release()) {}
  ScopedGdiObject& operator=(ScopedGdiObject&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  HGDIOBJ get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  // Gives the object up without deleting it.
  HGDIOBJ release() { return std::exchange(object_, nullptr); }
  void reset(HGDIOBJ object = nullptr) {
    if (object_) DeleteObject(object_);
    object_ = object;
  }

 private:
  HGDIOBJ object_ = nullptr;
};

// Selects an object into a DC and puts the previous one back at scope end.
class ScopedSelect {
 public:
  ScopedSelect(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  ~ScopedSelect() {
    if (previous_ && previous_ != HGDI_ERROR) SelectObject(dc_, previous_);
  }
  ScopedSelect(const ScopedSelect&) = delete;
  ScopedSelect& operator=(const ScopedSelect&) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

// A memory DC compatible with another DC (null: the screen), deleted with
// DeleteDC. get() is null when it could not be made.
class ScopedDC {
 public:
  explicit ScopedDC(HDC compatibleWith) : dc_(CreateCompatibleDC(compatibleWith)) {}
  ~ScopedDC() {
    if (dc_) DeleteDC(dc_);
  }
  ScopedDC(const ScopedDC&) = delete;
  ScopedDC& operator=(const ScopedDC&) = delete;
  HDC get() const { return dc_; }

 private:
  HDC dc_;
};

// A window's DC (null window: the screen's) from GetDC, given back with
// ReleaseDC.
class ScopedWindowDC {
 public:
  explicit ScopedWindowDC(HWND window = nullptr) : window_(window), dc_(GetDC(window)) {}
  ~ScopedWindowDC() {
    if (dc_) ReleaseDC(window_, dc_);
  }
  ScopedWindowDC(const ScopedWindowDC&) = delete;
  ScopedWindowDC& operator=(const ScopedWindowDC&) = delete;
  HDC get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// A kernel handle closed with CloseHandle. Both null and
// INVALID_HANDLE_VALUE count as no handle.
class ScopedHandle {
 public:
  ScopedHandle() = default;
  explicit ScopedHandle(HANDLE handle) : handle_(handle) {}
  ~ScopedHandle() { Close(); }
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;
  ScopedHandle(ScopedHandle&& other) noexcept : handle_(other.release()) {}
  ScopedHandle& operator=(ScopedHandle&& other) noexcept {
    if (this != &other) {
      Close();
      handle_ = other.release();
    }
    return *this;
  }
  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ && handle_ != INVALID_HANDLE_VALUE; }
  // Gives the handle up without closing it.
  HANDLE release() { return std::exchange(handle_, nullptr); }
  // Closes now; false when the system reports a failure (true when there
  // was nothing to close).
  bool Close() {
    if (!valid()) {
      handle_ = nullptr;
      return true;
    }
    const bool closed = CloseHandle(handle_) != 0;
    handle_ = nullptr;
    return closed;
  }

 private:
  HANDLE handle_ = nullptr;
};

// COM for the calling thread (apartment threaded) for as long as the
// object lives; balanced only when the initialisation succeeded.
class ScopedComApartment {
 public:
  ScopedComApartment()
      : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
  ~ScopedComApartment() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ScopedComApartment(const ScopedComApartment&) = delete;
  ScopedComApartment& operator=(const ScopedComApartment&) = delete;

 private:
  HRESULT result_;
};

// Owns one reference of a COM interface.
template <class T>
class ScopedCom {
 public:
  ScopedCom() = default;
  ~ScopedCom() {
    if (p_) p_->Release();
  }
  ScopedCom(const ScopedCom&) = delete;
  ScopedCom& operator=(const ScopedCom&) = delete;
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  // For the out parameter of a call that hands over a reference.
  T** put() { return &p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

// Locks a global memory block for as long as the object lives. get() is
// null when the lock failed (or block was null).
template <class T>
class ScopedGlobalLock {
 public:
  explicit ScopedGlobalLock(HGLOBAL block)
      : block_(block), data_(block ? static_cast<T*>(GlobalLock(block)) : nullptr) {}
  ~ScopedGlobalLock() {
    if (data_) GlobalUnlock(block_);
  }
  ScopedGlobalLock(const ScopedGlobalLock&) = delete;
  ScopedGlobalLock& operator=(const ScopedGlobalLock&) = delete;
  T* get() const { return data_; }

 private:
  HGLOBAL block_;
  T* data_;
};

#endif  // BRIMVALE_COMMON_SCOPED_WIN32_H_
