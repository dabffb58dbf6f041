// The reference host's gateway: records every call in order and answers it. Reports are
// formatted with their own arguments, configuration calls go to the tree, and the error-text
// queries answer "no error".
#include "gateway.h"

#include "host_state.h"
#include "report_text.h"
#include "utf8_text.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

namespace vqhost {

namespace {

std::int32_t receive_report(HostState& state, RecordedCall& recorded, const ErrorReport* report) {
    if (report != nullptr) {
        recorded.call.reportKind = report->kind;
        recorded.call.reportCode = report->code;
        recorded.call.textIsNull = report->text == nullptr;
        recorded.call.argsIsNull = report->args == nullptr;
        if (report->text != nullptr) {
            recorded.text = format_report_text(*report);
        }
    }
    if (state.echo()) {
        std::string line = "vqsd7: report " + std::to_string(recorded.call.reportCode) + ": " +
                           (recorded.text ? to_utf8(*recorded.text) : "(no text)") + "\n";
        std::fputs(line.c_str(), stderr);
    }
    return state.answerFor(CALL_HOST_REPORT);
}

// The capacity counts the characters the host may write: a value that fills it goes without a
// terminator (the module keeps one after the room it gives), a shorter one is terminated.
std::int32_t receive_config_get(HostState& state, RecordedCall& recorded, ValueQuery* query) {
    if (query == nullptr || query->name == nullptr) {
        return 0;
    }
    recorded.text = query->name;
    std::optional<std::u16string> value = state.configFind(*recorded.text);
    std::int32_t result = value ? state.answerFor(CALL_CFG_GET) : 0;
    if (result != 0 && query->buffer != nullptr && query->capacity > 0) {
        const auto capacity = static_cast<std::size_t>(query->capacity);
        const std::size_t units = std::min(value->size(), capacity);
        std::copy_n(value->data(), units, query->buffer);
        if (units < capacity) {
            query->buffer[units] = u'\0';
        }
    }
    return result;
}

std::int32_t receive_config_set(HostState& state, RecordedCall& recorded,
                                const ValueAssign* assignment) {
    std::int32_t result = state.answerFor(CALL_CFG_SET);
    if (assignment != nullptr && assignment->name != nullptr) {
        recorded.text = assignment->name;
        if (assignment->value != nullptr) {
            recorded.value = assignment->value;
        }
        if (result != 0 && recorded.value) {
            state.configPut(*recorded.text, *recorded.value);
        }
    }
    return result;
}

void answer_no_error(std::uint32_t code, ErrorTextQuery* query) {
    if (query == nullptr) {
        return;
    }
    query->code = 0;
    if (query->buffer != nullptr && query->capacity > 0) {
        if (code == CALL_HOST_ERROR_TEXT) {
            *static_cast<char16_t*>(query->buffer) = u'\0';
        } else {
            *static_cast<char*>(query->buffer) = '\0';
        }
    }
}

// Carries the call out, fills in what the record keeps of it, and gives the answer.
std::int32_t carry_out(HostState& state, RecordedCall& recorded, std::uint32_t code, void* args) {
    switch (code) {
    case CALL_HOST_REPORT:
        return receive_report(state, recorded, static_cast<const ErrorReport*>(args));
    case CALL_CFG_GET:
        return receive_config_get(state, recorded, static_cast<ValueQuery*>(args));
    case CALL_CFG_SET:
        return receive_config_set(state, recorded, static_cast<const ValueAssign*>(args));
    case CALL_HOST_ANNOUNCE:
        if (args != nullptr) {
            recorded.call.announcedVersion = *static_cast<const std::uint32_t*>(args);
        }
        break;
    case CALL_HOST_ERROR_TEXT:
    case CALL_HOST_ERROR_TEXT_A:
        answer_no_error(code, static_cast<ErrorTextQuery*>(args));
        break;
    default:
        break;
    }
    return state.answerFor(code);
}

} // namespace

// The hooks run after the call is recorded, so a call they make into the module comes after it.
std::int32_t receive_call(ObjectHandle target, std::uint32_t code, void* args) {
    if (!host_alive()) {
        return 0;
    }
    HostState& state = host_state();
    RecordedCall recorded;
    recorded.call.code = code;
    recorded.call.target = target;
    std::int32_t result = carry_out(state, recorded, code, args);
    const HostCall* stored = state.record(std::move(recorded));
    void* context = nullptr;
    if (code == CALL_HOST_REPORT) {
        if (CallHook hook = state.reportHook(context)) {
            hook(stored, context);
        }
    }
    if (CallHook hook = state.callHook(context)) {
        hook(stored, context);
    }
    return result;
}

} // namespace vqhost
