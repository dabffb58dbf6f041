// The reference host's plain C test API (vqhost/reference_host.h) over its state.
#include "vqhost/reference_host.h"

#include "config_file.h"
#include "host_state.h"

#include <string>
#include <utility>

extern "C" {

VQHOST_API void vqhost_reset(void) {
    vqhost::host_state().reset();
}

VQHOST_API size_t vqhost_call_count(void) {
    return vqhost::host_state().callCount();
}

// Copying the HostCall does not keep its texts past vqhost_reset, since they point into strings
// the record holds.
VQHOST_API const HostCall* vqhost_call_at(size_t index) {
    return vqhost::host_state().callAt(index);
}

VQHOST_API void vqhost_answer(uint32_t code, int32_t result) {
    vqhost::host_state().setAnswer(code, result);
}

// Both arguments become std::u16string temporaries, read up to their NUL, so neither may be null.
VQHOST_API void vqhost_config_put(const vq_wchar* key, const vq_wchar* value) {
    vqhost::host_state().configPut(key, value);
}

// A pointer into configFind's returned copy would dangle here, hence the stored text.
VQHOST_API const vq_wchar* vqhost_config_find(const vq_wchar* key) {
    return vqhost::host_state().configFindStored(key);
}

VQHOST_API int vqhost_config_load(const char* pathUtf8) {
    std::string error;
    auto tree = vqhost::read_config_file(pathUtf8, error);
    // Set on success too, so that an empty text clears an earlier failure.
    vqhost::host_state().setConfigError(std::move(error));
    // Leaving before configReplace keeps the old tree when the file is refused.
    if (!tree) {
        return 0;
    }
    vqhost::host_state().configReplace(std::move(*tree));
    return 1;
}

VQHOST_API int vqhost_config_save(const char* pathUtf8) {
    std::string error;
    // The file is written from a copy of the tree.
    const bool written =
        vqhost::write_config_file(pathUtf8, vqhost::host_state().configSnapshot(), error);
    vqhost::host_state().setConfigError(std::move(error));
    return written ? 1 : 0;
}

// Any later load or save, even a successful one, ends the returned text's validity.
VQHOST_API const char* vqhost_config_error(void) {
    return vqhost::host_state().configError();
}

VQHOST_API void vqhost_set_report_hook(void (*hook)(const HostCall* call, void* context),
                                       void* context) {
    vqhost::host_state().setReportHook(hook, context);
}

VQHOST_API void vqhost_set_call_hook(void (*hook)(const HostCall* call, void* context),
                                     void* context) {
    vqhost::host_state().setCallHook(hook, context);
}

// Any nonzero value, such as -1, means on.
VQHOST_API void vqhost_set_recording(int on) {
    vqhost::host_state().setRecording(on != 0);
}

VQHOST_API void vqhost_set_echo(int on) {
    vqhost::host_state().setEcho(on != 0);
}

} // extern "C"
