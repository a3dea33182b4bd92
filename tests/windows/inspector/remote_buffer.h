// Memory in another process for the common-control messages that the system does not
// carry between processes (a status bar's part widths and texts, a list view's cells):
// the inspector writes the question into this buffer, the control its answer, and the
// inspector reads it back.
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
    // Copies size bytes to the buffer's start; false when they do not fit or cannot go.
    bool write(const void* data, std::size_t size) const;

  private:
    HANDLE process_ = nullptr;
    void* address_ = nullptr;
    std::size_t size_;
};

} // namespace kv::inspector
