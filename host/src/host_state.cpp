// The reference host's state behind its lock; see host_state.h.
#include "host_state.h"

#include <atomic>
#include <utility>

namespace vqhost {

namespace {

// Keeps the one HostState of the process. Each of its methods here holds lock_ only for its own
// duration, so a single call is atomic but a sequence of calls is not. Hooks are handed out to be
// run after the lock is released. host_alive has to be asked before host_state, since calls can
// still arrive while statics are being destroyed.
constexpr std::int32_t DEFAULT_ANSWER = 1;

// Initialised at compile time and trivially destroyed, so it can be read before instance is built
// and after it is gone.
constinit std::atomic<bool> destroyed{false};

struct Instance {
    HostState state;
    // A destructor's body runs before the members are destroyed, so the flag is up while state is
    // still whole.
    ~Instance() { destroyed.store(true); }
};

Instance instance;

} // namespace

HostState& host_state() {
    return instance.state;
}

bool host_alive() {
    return !destroyed.load();
}

// Unrecorded, the call lives in its thread's slot: the hooks, which run on that thread right
// after, still see it.
const HostCall* HostState::record(RecordedCall recorded) {
    thread_local RecordedCall unrecorded;
    std::lock_guard guard(lock_);
    RecordedCall& stored =
        recording_ ? calls_.emplace_back(std::move(recorded)) : (unrecorded = std::move(recorded));
    // Set only after the move into place, because moving a short string can change where its
    // characters lie.
    stored.call.text = stored.text ? stored.text->c_str() : nullptr;
    stored.call.value = stored.value ? stored.value->c_str() : nullptr;
    return &stored.call;
}

std::size_t HostState::callCount() {
    std::lock_guard guard(lock_);
    return calls_.size();
}

const HostCall* HostState::callAt(std::size_t index) {
    std::lock_guard guard(lock_);
    return index < calls_.size() ? &calls_[index].call : nullptr;
}

void HostState::reset() {
    std::lock_guard guard(lock_);
    // Ends the life of the records that callAt handed out. Hooks, echo, recording and the last
    // error text are kept.
    calls_.clear();
    answers_.clear();
    tree_.clear();
}

std::int32_t HostState::answerFor(std::uint32_t code) {
    std::lock_guard guard(lock_);
    auto found = answers_.find(code);
    // A stored 0 is an answer like any other; only a code without an entry gets the default.
    return found != answers_.end() ? found->second : DEFAULT_ANSWER;
}

void HostState::setAnswer(std::uint32_t code, std::int32_t result) {
    std::lock_guard guard(lock_);
    answers_[code] = result;
}

std::optional<std::u16string> HostState::configFind(const std::u16string& key) {
    std::lock_guard guard(lock_);
    auto found = tree_.find(key);
    if (found == tree_.end()) {
        return std::nullopt;
    }
    // A copy made under the lock, unlike configFindStored, whose pointer leads into the tree
    // itself.
    return found->second;
}

const char16_t* HostState::configFindStored(const std::u16string& key) {
    std::lock_guard guard(lock_);
    auto found = tree_.find(key);
    return found != tree_.end() ? found->second.c_str() : nullptr;
}

void HostState::configPut(const std::u16string& key, const std::u16string& value) {
    std::lock_guard guard(lock_);
    tree_[key] = value;
}

ConfigTree HostState::configSnapshot() {
    std::lock_guard guard(lock_);
    return tree_;
}

void HostState::configReplace(ConfigTree tree) {
    std::lock_guard guard(lock_);
    // Swapped in under one lock, so a reader meets the old tree or the new one, not a mixture.
    tree_ = std::move(tree);
}

const char* HostState::configError() {
    std::lock_guard guard(lock_);
    return configError_.c_str();
}

void HostState::setConfigError(std::string error) {
    std::lock_guard guard(lock_);
    configError_ = std::move(error);
}

void HostState::setRecording(bool on) {
    std::lock_guard guard(lock_);
    recording_ = on;
}

bool HostState::echo() {
    std::lock_guard guard(lock_);
    return echo_;
}

void HostState::setEcho(bool on) {
    std::lock_guard guard(lock_);
    echo_ = on;
}

CallHook HostState::reportHook(void*& context) {
    std::lock_guard guard(lock_);
    // Read under the same lock as the function, so a hook is not paired with another's context.
    context = reportHookContext_;
    return reportHook_;
}

void HostState::setReportHook(CallHook hook, void* context) {
    std::lock_guard guard(lock_);
    reportHook_ = hook;
    reportHookContext_ = context;
}

CallHook HostState::callHook(void*& context) {
    std::lock_guard guard(lock_);
    context = callHookContext_;
    return callHook_;
}

void HostState::setCallHook(CallHook hook, void* context) {
    std::lock_guard guard(lock_);
    callHook_ = hook;
    callHookContext_ = context;
}

} // namespace vqhost
