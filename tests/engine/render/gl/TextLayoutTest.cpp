#include <string>

#include <gtest/gtest.h>

#include "engine/render/gl/TextLayout.hpp"

namespace {

using engine::gl::TextLayout;

// Labels show names that other players chose, so any bytes at all must decode to something
// drawable: malformed sequences become one replacement character each and never swallow the
// text after them.
TEST(TextLayoutTest, Utf8DecodesValidTextAndReplacesMalformedBytes) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u32string expected;
    };
    const Case cases[] = {
        {"ascii", "RUSH 34", U"RUSH 34"},
        {"two, three and four bytes", "\xC3\xA7\xE2\x82\xAC\xF0\x9F\x9A\x97",
         U"\u00E7\u20AC\U0001F697"},
        {"stray continuation byte",
         "a\x80"
         "b",
         U"a\uFFFDb"},
        {"truncated sequence at the end", "ok\xE2\x82", U"ok\uFFFD\uFFFD"},
        {"sequence cut by a plain byte",
         "\xE2"
         "A",
         U"\uFFFDA"},
        {"overlong slash", "\xC0\xAF!", U"\uFFFD!"},
        {"surrogate half", "\xED\xA0\x80z", U"\uFFFDz"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD"},
        {"invalid lead byte",
         "\xFF"
         "x",
         U"\uFFFDx"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextLayout::decodeUtf8(c.bytes), c.expected) << c.name;
    }
}

}  // namespace
