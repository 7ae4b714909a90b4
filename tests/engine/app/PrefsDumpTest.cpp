/*
 * Checks that dumpPrefs turns a store into one JSON object with exactly the expected text,
 * accepted by a JSON parser even when a stored string is not valid UTF-8.
 */
#include "engine/app/PrefsDump.hpp"
#include "engine/store/Store.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {
namespace {

struct DumpCase {
    const char* name;
    std::string stored;
    std::string dumped;
};

TEST(PrefsDumpTest, EveryStoredStringDumpsAsValidJson) {
    // Valid text passes through, with quotes and control characters escaped. A broken byte becomes
    // U+FFFD (EF BF BD) and its neighbours stay: the F6 in "G\xF6khan" is replaced, "khan" is
    // kept.
    const std::vector<DumpCase> cases = {
        {"plain", "RUSH 15", "\"RUSH 15\""},
        {"UTF-8", "çark", "\"çark\""},
        {"control and quote", "a\"b\n", "\"a\\\"b\\n\""},
        {"lone continuation byte", "a\x80z", "\"a\xEF\xBF\xBDz\""},
        {"truncated sequence", "plate\xC3", "\"plate\xEF\xBF\xBD\""},
        {"Latin-1 text", "G\xF6khan", "\"G\xEF\xBF\xBDkhan\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto store = Store::openInMemory();
        store->setInt("Currency", 3500);
        store->setString("plate", c.stored);
        const std::string dump = dumpPrefs(*store);
        EXPECT_EQ(dump, "{\"Currency\":3500,\"plate\":" + c.dumped + "}");
        EXPECT_TRUE(nlohmann::json::accept(dump));
    }
}

}  // namespace
}  // namespace engine
