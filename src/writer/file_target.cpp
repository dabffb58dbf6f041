// Record writing: a file sink's target (file_target.h).
#include "writer/file_target.h"

#include "base/owned_object.h"

#include <cerrno>
#include <utility>

namespace vidiv {

FileTarget* FileTarget::make(OwnedText path) {
    OwnedObject<FileTarget> made = make_owned_object<FileTarget>(std::move(path));
    if (!made || !made->turn_.keep(made->path())) {
        errno = ENOMEM;
        return nullptr;
    }
    return made.release();
}

// The holds that came before this release happen before the target goes.
void FileTarget::release() {
    if (holds_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        destroy_owned_object(this);
    }
}

} // namespace vidiv
