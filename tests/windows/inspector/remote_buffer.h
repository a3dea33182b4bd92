// Memory in another process for the common-control messages that the system does not
// carry between processes (a status bar's part widths and texts): the control writes
// into this buffer, and the inspector reads it back.
#pragma once

#include <cstddef>
#include <vector>
#include <windows.h>

namespace kv::inspector {

class RemoteBuffer {
  public:
    RemoteBuffer(HWND owner, std::size_t size);
    ~RemoteBuffer();
    RemoteBuffer(const RemoteBuffer&) = delete;
    RemoteBuffer& operator=(const RemoteBuffer&) = delete;

    bool usable() const { return address_ != nullptr; }
    LPARAM address() const { return reinterpret_cast<LPARAM>(address_); }
    std::vector<std::byte> read() const;

  private:
    HANDLE process_ = nullptr;
    void* address_ = nullptr;
    std::size_t size_;
};

} // namespace kv::inspector
