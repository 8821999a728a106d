/*
 * Owns the global machine and the pointer to the installed host, and implements the key ring, the
 * reset and the program's exit by exception; asking for a host while none is installed throws.
 */
#include "platform/machine/machine.h"

#include <unistd.h>

#include "platform/machine/host.h"
#include "platform/system/errors.h"

Machine machine;

namespace {
Host* installedHost = nullptr;
}

bool KeyBuffer::push(BufferedKey key) {
    if (count_ == keyBufferSize) return false;
    // With head_ at 13 and 4 keys held, the next key goes to slot 17 % 15 = 2.
    keys_[(head_ + count_) % keyBufferSize] = key;
    ++count_;
    return true;
}

BufferedKey KeyBuffer::pop() {
    const BufferedKey key = keys_[head_];
    head_ = (head_ + 1) % keyBufferSize;
    --count_;
    return key;
}

void ResetMachine() {
    for (OpenFile& file : machine.files) {
        // Descriptors are closed first, because the assignment below overwrites them with −1.
        if (file.descriptor >= 0) ::close(file.descriptor);
    }
    machine = Machine{};
}

void InstallHost(Host& host) {
    installedHost = &host;
}

void UninstallHost(const Host& host) {
    if (installedHost == &host) installedHost = nullptr;
}

Host& CurrentHost() {
    if (installedHost == nullptr)
        throw PlatformError(error_number::badValue, "the machine has no host");
    return *installedHost;
}

void EndProgram(int code) {
    throw ProgramExit{code};
}
