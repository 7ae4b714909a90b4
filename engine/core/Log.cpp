/*
 * Delivers each log line, on the calling thread, to the registered sinks, or to stderr when there
 * are none and echo is on. The sinks, their ids and the echo flag sit in one process-wide state.
 * LogCapture is itself a sink, registered for as long as it lives, and its queries search the
 * lines it stored.
 */
#include "engine/core/Log.hpp"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <utility>

namespace engine {
namespace {

struct SinkEntry {
    int id;
    Log::Sink sink;
};

struct LogState {
    // Relays log from several threads; recursive, since a sink may log.
    std::recursive_mutex mutex;
    std::vector<SinkEntry> sinks;
    int nextId = 1;
    bool echo = true;
};

LogState& state() {
    // Built on the first call, so logging works even from constructors of other static objects.
    static LogState logState;
    return logState;
}

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

}  // namespace

void Log::info(std::string_view text) {
    write(LogLevel::Info, text);
}
void Log::warning(std::string_view text) {
    write(LogLevel::Warning, text);
}
void Log::error(std::string_view text) {
    write(LogLevel::Error, text);
}

void Log::write(LogLevel level, std::string_view text) {
    // The record owns a copy of the text, which also gives the terminated string that fprintf
    // needs.
    LogRecord record{level, std::string(text)};
    auto& s = state();
    const std::lock_guard lock(s.mutex);
    if (s.echo && s.sinks.empty()) {
        std::fprintf(stderr, "[%s] %s\n", levelName(level), record.text.c_str());
    }
    // A sink may add or remove sinks; walk a copy.
    auto sinks = s.sinks;
    // The lock stays held during the calls, so other threads wait. If the first of two sinks logs,
    // the second gets that inner line before the outer one.
    for (const auto& entry : sinks) {
        entry.sink(record);
    }
}

int Log::addSink(Sink sink) {
    auto& s = state();
    const std::lock_guard lock(s.mutex);
    // Ids only count up, so removing one twice can't hit a newer sink.
    const int id = s.nextId++;
    s.sinks.push_back({id, std::move(sink)});
    return id;
}

void Log::removeSink(int id) {
    const std::lock_guard lock(state().mutex);
    auto& sinks = state().sinks;
    std::erase_if(sinks, [id](const SinkEntry& e) { return e.id == id; });
}

void Log::setEchoToStderr(bool echo) {
    state().echo = echo;
}

LogCapture::LogCapture() {
    // The sink holds this object's address, so the destructor must remove it.
    sinkId_ = Log::addSink([this](const LogRecord& r) { records_.push_back(r); });
}

LogCapture::~LogCapture() {
    Log::removeSink(sinkId_);
}

bool LogCapture::contains(std::string_view text) const {
    return count(text) > 0;
}

int LogCapture::count(std::string_view text) const {
    return static_cast<int>(std::count_if(records_.begin(), records_.end(),
                                          [text](const LogRecord& r) { return r.text == text; }));
}

bool LogCapture::containsPart(std::string_view part) const {
    return std::any_of(records_.begin(), records_.end(), [part](const LogRecord& r) {
        return r.text.find(part) != std::string::npos;
    });
}

}  // namespace engine
