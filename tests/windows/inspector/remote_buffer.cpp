/*
 * Allocates committed read-write memory inside the process that owns a window, so a message's
 * pointer argument can point somewhere that process can reach. The constructor opens the process
 * and allocates. write copies into the start of the block, read copies the whole block back, and
 * the destructor frees the block before closing the handle. When opening or allocating fails,
 * address_ stays null and read and write give nothing.
 */
#include "tests/windows/inspector/remote_buffer.h"

namespace kv::inspector {

RemoteBuffer::RemoteBuffer(HWND owner, std::size_t size) : size_(size) {
    DWORD process = 0;
    GetWindowThreadProcessId(owner, &process);
    process_ =
        OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, process);
    if (process_)
        address_ =
            VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
}

RemoteBuffer::~RemoteBuffer() {
    if (address_)
        VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
    if (process_)
        CloseHandle(process_);
}

std::vector<std::byte> RemoteBuffer::read() const {
    std::vector<std::byte> bytes(size_);
    SIZE_T copied = 0;
    if (!address_ || !ReadProcessMemory(process_, address_, bytes.data(), size_, &copied))
        copied = 0;
    // A failed or partial read shrinks the result to the bytes actually copied, so callers must
    // check its size before using it.
    bytes.resize(copied);
    return bytes;
}

bool RemoteBuffer::write(const void* data, std::size_t size) const {
    SIZE_T copied = 0;
    return address_ && size <= size_ &&
           WriteProcessMemory(process_, address_, data, size, &copied) && copied == size;
}

} // namespace kv::inspector
