#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

/// One line written to the engine's debug log.
struct LogRecord {
    LogLevel level = LogLevel::Info;
    std::string text;
};

/// The engine's debug log: plain lines handed to every registered sink, or to stderr when none is.
class Log {
public:
    using Sink = std::function<void(const LogRecord&)>;

    static void info(std::string_view text);
    static void warning(std::string_view text);
    static void error(std::string_view text);
    static void write(LogLevel level, std::string_view text);

    /// Adds a sink and returns its id for `removeSink`.
    static int addSink(Sink sink);
    static void removeSink(int id);
    /// Silences the default stderr sink (for headless runs that print JSON on stdout).
    static void setEchoToStderr(bool echo);
};

/// Collects every log line written while it is alive; the log fixture of tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    [[nodiscard]] const std::vector<LogRecord>& records() const { return records_; }
    /// True when some line equals `text` exactly.
    [[nodiscard]] bool contains(std::string_view text) const;
    /// How many lines equal `text` exactly.
    [[nodiscard]] int count(std::string_view text) const;
    /// True when some line contains `part`.
    [[nodiscard]] bool containsPart(std::string_view part) const;
    void clear() { records_.clear(); }

private:
    std::vector<LogRecord> records_;
    int sinkId_ = 0;
};

}  // namespace engine
