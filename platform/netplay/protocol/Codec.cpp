/*
 * Converts between Message values and msgpack bytes and checks them against the schema's limits.
 * Each message type lists its fields once in describe, and the visitors here (a counter, a
 * checker, an encoder and a decoder) are walked over that list, so a new visitor method is needed
 * for each new kind of field. Encoding goes from the variant through FieldEncoder into one buffer;
 * decoding parses the packet, picks the type from the leading number, checks the field count and
 * then fills the fields. Problems travel as strings in which empty means success, and the first
 * one found is kept. The encoder ignores limits, so validate has to run before encode if they are
 * to hold for what is sent.
 */
#include "platform/netplay/protocol/Codec.hpp"

#include <cmath>
#include <cstring>
#include <exception>
#include <msgpack.hpp>
#include <utility>

namespace platform::netplay {
namespace {

// The extension codes and sizes are part of the wire format: packValue writes them and readExt
// accepts nothing else, so both ends of a connection must agree on them.
constexpr std::int8_t kVec3Ext = 1;
constexpr std::int8_t kQuatExt = 2;
constexpr std::size_t kVec3Bytes = 12;
constexpr std::size_t kQuatBytes = 16;

// Floats travel little-endian inside the vector and quaternion extensions.
void putFloats(const float* values, std::size_t count, char* out) {
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t bits = 0;
        // Copying the bytes is the well-defined way to get at a float's bit pattern; a pointer
        // cast would break the aliasing rules.
        std::memcpy(&bits, &values[i], sizeof bits);
        for (std::size_t b = 0; b < 4; ++b) {
            // Shifting takes the lowest byte first whatever the byte order of the host. For
            // example 1.0f has the bits 0x3F800000 and goes out as 00 00 80 3F.
            out[i * 4 + b] = static_cast<char>((bits >> (8 * b)) & 0xFFU);
        }
    }
}

// Inverse of putFloats. It reads count * 4 bytes without checking, so the caller must have
// compared the payload size first, as readExt does.
void getFloats(const char* in, std::size_t count, float* values) {
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t bits = 0;
        for (std::size_t b = 0; b < 4; ++b) {
            // The step through unsigned char matters where char is signed: a byte 0x80 would
            // otherwise widen to 0xFFFFFF80 and its set bits would spoil the higher bytes.
            bits |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[i * 4 + b]))
                    << (8 * b);
        }
        std::memcpy(&values[i], &bits, sizeof bits);
    }
}

std::string sizeError(std::string_view what, std::size_t size, std::size_t limit) {
    return std::string(what) + " of " + std::to_string(size) + " bytes exceeds the limit of " +
           std::to_string(limit);
}

// Limit checks shared by the decoder (on what arrived) and by validate (before sending).
std::string checkText(const std::string& text, TextLimit limit) {
    if (text.size() > limit.maxBytes) {
        return sizeError("text", text.size(), limit.maxBytes);
    }
    // The size is unsigned, so a limit whose minBytes is 0 lets empty text through.
    if (text.size() < limit.minBytes) {
        return "text is empty";
    }
    return {};
}

std::string checkInteger(std::int32_t value, IntRange range) {
    // Both ends of the range are allowed values.
    if (value < range.min || value > range.max) {
        return "value " + std::to_string(value) + " outside " + std::to_string(range.min) + ".." +
               std::to_string(range.max);
    }
    return {};
}

// Refuses NaN as well as both infinities, so one bad component rejects a whole vector or
// quaternion.
bool allFinite(std::initializer_list<float> values) {
    for (float v : values) {
        if (!std::isfinite(v)) {
            return false;
        }
    }
    return true;
}

std::string checkValue(const Value& value, const ValueLimits& limits) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        return text->size() > limits.maxTextBytes
                   ? sizeError("text", text->size(), limits.maxTextBytes)
                   : std::string();
    }
    if (const auto* bytes = std::get_if<Bytes>(&value)) {
        return bytes->size() > limits.maxByteArrayBytes
                   ? sizeError("byte array", bytes->size(), limits.maxByteArrayBytes)
                   : std::string();
    }
    if (const auto* f = std::get_if<float>(&value)) {
        return allFinite({*f}) ? std::string() : "float is not finite";
    }
    if (const auto* v = std::get_if<Vec3>(&value)) {
        return allFinite({v->x, v->y, v->z}) ? std::string() : "vector is not finite";
    }
    if (const auto* q = std::get_if<Quat>(&value)) {
        return allFinite({q->x, q->y, q->z, q->w}) ? std::string() : "quaternion is not finite";
    }
    // Integers and bools end up here: within a Value they have no limit beyond their type.
    return {};
}

std::string checkProperties(const PropertyTable& table, const ValueLimits& limits) {
    if (table.size() > limits.maxEntries) {
        return std::to_string(table.size()) + " entries exceed the limit of " +
               std::to_string(limits.maxEntries);
    }
    for (const auto& [key, value] : table) {
        if (key.empty() || key.size() > limits.maxKeyBytes) {
            // The key is cut to the allowed length so that an overlong one cannot blow up the
            // error text.
            return "key \"" + key.substr(0, limits.maxKeyBytes) + "\" is empty or too long";
        }
        if (auto error = checkValue(value, limits); !error.empty()) {
            return "\"" + key + "\": " + error;
        }
    }
    return {};
}

std::string checkValues(const std::vector<Value>& values, const ValueLimits& limits) {
    if (values.size() > limits.maxEntries) {
        return std::to_string(values.size()) + " values exceed the limit of " +
               std::to_string(limits.maxEntries);
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (auto error = checkValue(values[i], limits); !error.empty()) {
            return "value " + std::to_string(i) + ": " + error;
        }
    }
    return {};
}

std::string checkIntegers(const std::vector<std::int32_t>& values, std::size_t maxCount,
                          IntRange range) {
    // An empty list is an error here, unlike in checkValues and checkProperties, which accept
    // empty containers.
    if (values.empty() || values.size() > maxCount) {
        return std::to_string(values.size()) + " entries, expected 1.." + std::to_string(maxCount);
    }
    for (std::int32_t v : values) {
        if (auto error = checkInteger(v, range); !error.empty()) {
            return error;
        }
    }
    return {};
}

/// Counts the fields of a message, for the array header and the decoder's arity check.
struct FieldCounter {
    std::uint32_t count = 0;
    void text(const char*, const auto&, TextLimit) { ++count; }
    void integer(const char*, const auto&, IntRange) { ++count; }
    void flag(const char*, const auto&) { ++count; }
    void vector(const char*, const auto&) { ++count; }
    void quaternion(const char*, const auto&) { ++count; }
    void properties(const char*, const auto&, const ValueLimits&) { ++count; }
    void values(const char*, const auto&, const ValueLimits&) { ++count; }
    void integers(const char*, const auto&, std::size_t, IntRange) { ++count; }
    void records(const char*, const auto&, std::size_t) { ++count; }
    void record(const char*, const auto&) { ++count; }
};

template <class T>
std::uint32_t fieldCount() {
    // Counts by running describe on a default-constructed message, so T must be default
    // constructible and describe must visit the same fields whatever their contents. A table, list
    // or record counts as one field: CreateRoom gives 6, even though two of its fields are
    // property tables.
    FieldCounter counter;
    T message;
    T::describe(message, counter);
    return counter.count;
}

/// Checks every field of a message against its limits; keeps the first error.
class FieldChecker {
public:
    // Empty as long as no field has failed.
    std::string error;

    void text(const char* name, const std::string& v, TextLimit limit) {
        note(name, checkText(v, limit));
    }
    void integer(const char* name, std::int32_t v, IntRange range) {
        note(name, checkInteger(v, range));
    }
    void flag(const char*, bool) {}
    // The empty limits are never consulted, since checkValue only tests a vector or quaternion for
    // finite components.
    void vector(const char* name, const Vec3& v) { note(name, checkValue(Value(v), {})); }
    void quaternion(const char* name, const Quat& q) { note(name, checkValue(Value(q), {})); }
    void properties(const char* name, const PropertyTable& t, const ValueLimits& limits) {
        note(name, checkProperties(t, limits));
    }
    void values(const char* name, const std::vector<Value>& v, const ValueLimits& limits) {
        note(name, checkValues(v, limits));
    }
    void integers(const char* name, const std::vector<std::int32_t>& v, std::size_t maxCount,
                  IntRange range) {
        note(name, checkIntegers(v, maxCount, range));
    }
    void records(const char* name, const std::vector<PlayerRecord>& v, std::size_t maxCount) {
        if (v.size() > maxCount) {
            // The loop below still runs after this, but note keeps the first error, so the count
            // problem is the one reported.
            note(name, std::to_string(v.size()) + " records exceed " + std::to_string(maxCount));
        }
        for (const auto& r : v) {
            record(name, r);
        }
    }
    void record(const char* name, const PlayerRecord& r) {
        // A separate checker collects the record's own error, which is then prefixed with the
        // outer field's name, giving text such as "players: actor: ...".
        FieldChecker inner;
        PlayerRecord::describe(r, inner);
        note(name, inner.error);
    }

private:
    void note(const char* name, const std::string& problem) {
        if (error.empty() && !problem.empty()) {
            error = std::string(name) + ": " + problem;
        }
    }
};

using Packer = msgpack::packer<msgpack::sbuffer>;

// msgpack-c packs a float with an integral value as an integer, which would turn a float
// property into an int on the other side; the float 32 form is written by hand instead.
void packFloat32(msgpack::sbuffer& out, float value) {
    // Msgpack wants the marker 0xCA followed by the bits with the highest byte first, the reverse
    // of the order used inside the extensions. 1.0f becomes CA 3F 80 00 00.
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const char body[5] = {static_cast<char>(0xCA), static_cast<char>(bits >> 24),
                          static_cast<char>(bits >> 16), static_cast<char>(bits >> 8),
                          static_cast<char>(bits)};
    out.write(body, sizeof body);
}

// The buffer must be the one the packer writes to. Floats go straight into it while everything
// else passes through the packer, and the elements stay in order only because both append to the
// same place.
void packValue(Packer& pk, msgpack::sbuffer& out, const Value& value) {
    std::visit(
        [&pk, &out](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>) {
                pk.pack(v);
            } else if constexpr (std::is_same_v<T, std::int32_t>) {
                pk.pack(v);
            } else if constexpr (std::is_same_v<T, float>) {
                packFloat32(out, v);
            } else if constexpr (std::is_same_v<T, bool>) {
                pk.pack(v);
            } else if constexpr (std::is_same_v<T, Bytes>) {
                // The header announces the length and the body must supply exactly that many
                // bytes, or whatever follows would be read as part of the array.
                pk.pack_bin(static_cast<std::uint32_t>(v.size()));
                pk.pack_bin_body(reinterpret_cast<const char*>(v.data()),
                                 static_cast<std::uint32_t>(v.size()));
            } else if constexpr (std::is_same_v<T, Vec3>) {
                const float f[] = {v.x, v.y, v.z};
                char body[kVec3Bytes];
                putFloats(f, 3, body);
                // The header holds the size and the type code. Twelve bytes has no fixed-size form
                // in msgpack, so a vector takes a 3-byte header and 15 bytes in all; a quaternion
                // uses the fixed 16-byte form with a 2-byte header, 18 in all.
                pk.pack_ext(kVec3Bytes, kVec3Ext);
                pk.pack_ext_body(body, kVec3Bytes);
            } else {
                // Quaternions take the final branch. Another alternative added to Value would land
                // here too, and would need its own branch above.
                const float f[] = {v.x, v.y, v.z, v.w};
                char body[kQuatBytes];
                putFloats(f, 4, body);
                pk.pack_ext(kQuatBytes, kQuatExt);
                pk.pack_ext_body(body, kQuatBytes);
            }
        },
        value);
}

/// Writes each field as one msgpack element.
class FieldEncoder {
public:
    // Keeps references only, so the packer and the buffer must outlive the encoder and belong
    // together, as packValue requires.
    FieldEncoder(Packer& packer, msgpack::sbuffer& out) : pk_(packer), out_(out) {}

    void text(const char*, const std::string& v, TextLimit) { pk_.pack(v); }
    void integer(const char*, std::int32_t v, IntRange) { pk_.pack(v); }
    void flag(const char*, bool v) { pk_.pack(v); }
    void vector(const char*, const Vec3& v) { packValue(pk_, out_, v); }
    void quaternion(const char*, const Quat& q) { packValue(pk_, out_, q); }
    void properties(const char*, const PropertyTable& table, const ValueLimits&) {
        // A map header counts pairs, not elements, so the table size is written as it is and each
        // key is followed directly by its value.
        pk_.pack_map(static_cast<std::uint32_t>(table.size()));
        for (const auto& [key, value] : table) {
            pk_.pack(key);
            packValue(pk_, out_, value);
        }
    }
    void values(const char*, const std::vector<Value>& values, const ValueLimits&) {
        pk_.pack_array(static_cast<std::uint32_t>(values.size()));
        for (const auto& value : values) {
            packValue(pk_, out_, value);
        }
    }
    void integers(const char*, const std::vector<std::int32_t>& values, std::size_t, IntRange) {
        pk_.pack_array(static_cast<std::uint32_t>(values.size()));
        for (std::int32_t v : values) {
            pk_.pack(v);
        }
    }
    void records(const char* name, const std::vector<PlayerRecord>& records, std::size_t) {
        pk_.pack_array(static_cast<std::uint32_t>(records.size()));
        for (const auto& r : records) {
            record(name, r);
        }
    }
    void record(const char*, const PlayerRecord& r) {
        // A record is a nested array without a type number, so its header is the bare field count,
        // 3 for PlayerRecord. FieldDecoder::readRecord insists on the same count.
        pk_.pack_array(fieldCount<PlayerRecord>());
        PlayerRecord::describe(r, *this);
    }

private:
    Packer& pk_;
    msgpack::sbuffer& out_;
};

// Msgpack keeps non-negative and negative integers as separate types with separate storage, so
// each is checked against its own bound. On an error the output is left untouched.
std::string readInteger(const msgpack::object& o, std::int32_t& out) {
    if (o.type == msgpack::type::POSITIVE_INTEGER) {
        // The comparison is made in 64 bits before narrowing. 2147483647 passes and 2147483648 is
        // refused; a plain cast would turn 4294967301 into 5.
        if (o.via.u64 > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
            return "integer does not fit 32 bits";
        }
        out = static_cast<std::int32_t>(o.via.u64);
        return {};
    }
    if (o.type == msgpack::type::NEGATIVE_INTEGER) {
        if (o.via.i64 < std::numeric_limits<std::int32_t>::min()) {
            return "integer does not fit 32 bits";
        }
        out = static_cast<std::int32_t>(o.via.i64);
        return {};
    }
    return "expected an integer";
}

// The object must already be known to be an extension, since the union member is read without a
// check; both callers see to that.
std::string readExt(const msgpack::object& o, Value& out) {
    const auto& ext = o.via.ext;
    // Code and size must both match, which is what keeps getFloats inside the payload. The size
    // here leaves out the type byte.
    if (ext.type() == kVec3Ext && ext.size == kVec3Bytes) {
        float f[3];
        getFloats(ext.data(), 3, f);
        out = Vec3{f[0], f[1], f[2]};
        return {};
    }
    if (ext.type() == kQuatExt && ext.size == kQuatBytes) {
        float f[4];
        getFloats(ext.data(), 4, f);
        out = Quat{f[0], f[1], f[2], f[3]};
        return {};
    }
    return "unknown extension value";
}

std::string readValue(const msgpack::object& o, Value& out) {
    switch (o.type) {
        case msgpack::type::STR:
            // Copies the characters, because the parsed object only points into the packet and the
            // message has to outlive it.
            out = std::string(o.via.str.ptr, o.via.str.size);
            return {};
        case msgpack::type::POSITIVE_INTEGER:
        case msgpack::type::NEGATIVE_INTEGER: {
            std::int32_t i = 0;
            auto error = readInteger(o, i);
            // Assigned even when the read failed, in which case it is 0; the callers stop on the
            // error and the value is dropped with the message.
            out = i;
            return error;
        }
        case msgpack::type::FLOAT32:
            // The parser stores a 32-bit float widened to double, so narrowing it again loses
            // nothing.
            out = static_cast<float>(o.via.f64);
            return {};
        case msgpack::type::BOOLEAN:
            out = o.via.boolean;
            return {};
        case msgpack::type::BIN: {
            const auto* begin = reinterpret_cast<const std::uint8_t*>(o.via.bin.ptr);
            out = Bytes(begin, begin + o.via.bin.size);
            return {};
        }
        case msgpack::type::EXT:
            return readExt(o, out);
        default:
            // Nil, 64-bit floats, arrays and maps are refused here, so a Value can never contain
            // further values.
            return "value of an unsupported type";
    }
}

/// Reads each field from the next element of the message array, checking its type and limits.
class FieldDecoder {
public:
    // The starting index is 1 for a message, to step over the type number, and 0 for a nested
    // record, which has none.
    explicit FieldDecoder(const msgpack::object_array& items, std::uint32_t first)
        : items_(items), next_(first) {}

    std::string error;

    void text(const char* name, std::string& out, TextLimit limit) {
        const auto* o = take(name, msgpack::type::STR, "text");
        if (o == nullptr) {
            return;
        }
        // The size is compared before the copy, so oversized text is never duplicated. The
        // checkText call afterwards adds the lower bound.
        if (o->via.str.size > limit.maxBytes) {
            return fail(name, sizeError("text", o->via.str.size, limit.maxBytes));
        }
        out.assign(o->via.str.ptr, o->via.str.size);
        note(name, checkText(out, limit));
    }
    void integer(const char* name, std::int32_t& out, IntRange range) {
        const auto* o = take(name);
        // The range is only looked at once the read has succeeded. An out-of-range number is
        // already stored by then, but decodeFields discards the whole message on any error.
        if (o != nullptr && note(name, readInteger(*o, out))) {
            note(name, checkInteger(out, range));
        }
    }
    void flag(const char* name, bool& out) {
        const auto* o = take(name, msgpack::type::BOOLEAN, "a bool");
        if (o != nullptr) {
            out = o->via.boolean;
        }
    }
    void vector(const char* name, Vec3& out) { readTyped(name, out, "a vector"); }
    void quaternion(const char* name, Quat& out) { readTyped(name, out, "a quaternion"); }
    void properties(const char* name, PropertyTable& out, const ValueLimits& limits) {
        const auto* o = take(name, msgpack::type::MAP, "a map");
        if (o == nullptr) {
            return;
        }
        // Checked before the loop, so an oversized map is refused without building any of its
        // entries.
        if (o->via.map.size > limits.maxEntries) {
            return fail(name, std::to_string(o->via.map.size) + " entries exceed the limit of " +
                                  std::to_string(limits.maxEntries));
        }
        for (std::uint32_t i = 0; i < o->via.map.size; ++i) {
            const auto& kv = o->via.map.ptr[i];
            if (kv.key.type != msgpack::type::STR) {
                return fail(name, "key is not text");
            }
            std::string key(kv.key.via.str.ptr, kv.key.via.str.size);
            Value value;
            if (!note(name, readValue(kv.val, value))) {
                return;
            }
            // Msgpack itself permits repeated keys. emplace leaves the existing entry alone and
            // reports false, so a repeated key rejects the message instead of one value silently
            // winning.
            if (!out.emplace(std::move(key), std::move(value)).second) {
                return fail(name, "duplicate key");
            }
        }
        // The loop has only checked types; key lengths, text and byte sizes and finite floats are
        // checked here on the finished table.
        note(name, checkProperties(out, limits));
    }
    void values(const char* name, std::vector<Value>& out, const ValueLimits& limits) {
        const auto* o = take(name, msgpack::type::ARRAY, "an array");
        if (o == nullptr) {
            return;
        }
        if (o->via.array.size > limits.maxEntries) {
            return fail(name, std::to_string(o->via.array.size) + " values exceed the limit of " +
                                  std::to_string(limits.maxEntries));
        }
        // Sized only after the limit check, so the sender's count cannot force a large allocation.
        out.resize(o->via.array.size);
        for (std::uint32_t i = 0; i < o->via.array.size; ++i) {
            if (!note(name, readValue(o->via.array.ptr[i], out[i]))) {
                return;
            }
        }
        note(name, checkValues(out, limits));
    }
    void integers(const char* name, std::vector<std::int32_t>& out, std::size_t maxCount,
                  IntRange range) {
        const auto* o = take(name, msgpack::type::ARRAY, "an array");
        if (o == nullptr) {
            return;
        }
        if (o->via.array.size > maxCount) {
            return fail(name, std::to_string(o->via.array.size) + " entries exceed " +
                                  std::to_string(maxCount));
        }
        out.resize(o->via.array.size);
        for (std::uint32_t i = 0; i < o->via.array.size; ++i) {
            if (!note(name, readInteger(o->via.array.ptr[i], out[i]))) {
                return;
            }
        }
        // Covers the range of each entry and also refuses an empty array, which passes the size
        // check above.
        note(name, checkIntegers(out, maxCount, range));
    }
    void records(const char* name, std::vector<PlayerRecord>& out, std::size_t maxCount) {
        const auto* o = take(name, msgpack::type::ARRAY, "an array");
        if (o == nullptr) {
            return;
        }
        if (o->via.array.size > maxCount) {
            return fail(name, std::to_string(o->via.array.size) + " records exceed " +
                                  std::to_string(maxCount));
        }
        out.resize(o->via.array.size);
        // Stops at the first bad record, so the rest are not decoded.
        for (std::uint32_t i = 0; i < o->via.array.size && error.empty(); ++i) {
            readRecord(name, o->via.array.ptr[i], out[i]);
        }
    }
    void record(const char* name, PlayerRecord& out) {
        const auto* o = take(name);
        if (o != nullptr) {
            readRecord(name, *o, out);
        }
    }

private:
    // Hands out the next element and moves on. After the first error it returns null every time,
    // so the remaining field calls made by describe do nothing and their outputs keep their
    // defaults.
    const msgpack::object* take(const char* name) {
        if (!error.empty()) {
            return nullptr;
        }
        // The element count is compared with the field count before a decoder is built, so this
        // bound only matters if the two ever drift apart.
        if (next_ >= items_.size) {
            fail(name, "missing");
            return nullptr;
        }
        return &items_.ptr[next_++];
    }
    const msgpack::object* take(const char* name, msgpack::type::object_type type,
                                const char* expected) {
        const auto* o = take(name);
        if (o != nullptr && o->type != type) {
            fail(name, std::string("expected ") + expected);
            return nullptr;
        }
        return o;
    }
    template <class T>
    void readTyped(const char* name, T& out, const char* expected) {
        // This only establishes that the element is an extension. Which one it is shows after
        // readExt, so a quaternion sent where a vector belongs is caught by the alternative check
        // below.
        const auto* o = take(name, msgpack::type::EXT, expected);
        Value value;
        if (o == nullptr || !note(name, readExt(*o, value))) {
            return;
        }
        if (!std::holds_alternative<T>(value)) {
            return fail(name, std::string("expected ") + expected);
        }
        out = std::get<T>(value);
        note(name, checkValue(value, {}));
    }
    void readRecord(const char* name, const msgpack::object& o, PlayerRecord& out) {
        // The count must match exactly, neither fewer nor more elements, before the inner decoder
        // starts reading by position.
        if (o.type != msgpack::type::ARRAY || o.via.array.size != fieldCount<PlayerRecord>()) {
            return fail(name, "malformed player record");
        }
        FieldDecoder inner(o.via.array, 0);
        PlayerRecord::describe(out, inner);
        note(name, inner.error);
    }
    void fail(const char* name, const std::string& problem) {
        if (error.empty()) {
            error = std::string(name) + ": " + problem;
        }
    }
    // Returns whether the decoder is still free of errors, so callers can use it as the condition
    // for carrying on.
    bool note(const char* name, const std::string& problem) {
        if (!problem.empty()) {
            fail(name, problem);
        }
        return error.empty();
    }

    // Held by reference: the parsed array must stay alive for as long as the decoder is used.
    const msgpack::object_array& items_;
    std::uint32_t next_;
};

template <class T>
DecodeResult decodeFields(const msgpack::object_array& items, std::size_t encodedBytes) {
    const auto fail = [](const std::string& problem) {
        return DecodeResult{std::nullopt, std::string(T::kName) + ": " + problem};
    };
    // The type's own bound comes before any field is read. It can be tighter than the packet bound
    // in decode, which applies before the type is known.
    if (encodedBytes > T::kMaxBytes) {
        return fail(sizeError("message", encodedBytes, T::kMaxBytes));
    }
    // The extra element is the type number, so a CreateRoom with its 6 fields must arrive as an
    // array of 7. decode has refused empty arrays already, so the subtraction in the error text
    // cannot wrap.
    if (items.size != 1 + fieldCount<T>()) {
        return fail("expected " + std::to_string(fieldCount<T>()) + " fields, got " +
                    std::to_string(items.size - 1));
    }
    T message;
    FieldDecoder decoder(items, 1);
    T::describe(message, decoder);
    if (!decoder.error.empty()) {
        return fail(decoder.error);
    }
    return {Message(std::move(message)), {}};
}

// Walks the variant's alternatives at compile time and compares each kType in turn, so a type
// added to Message is decoded without a change here. Position and number are unrelated: Welcome
// has index 12 but type 101. The first match wins, so type numbers must be unique.
template <std::size_t I = 0>
DecodeResult decodeAs(std::int32_t type, const msgpack::object_array& items,
                      std::size_t encodedBytes) {
    if constexpr (I == std::variant_size_v<Message>) {
        return {std::nullopt, "unknown message type " + std::to_string(type)};
    } else {
        using T = std::variant_alternative_t<I, Message>;
        if (T::kType == type) {
            return decodeFields<T>(items, encodedBytes);
        }
        return decodeAs<I + 1>(type, items, encodedBytes);
    }
}

// Must be no smaller than the kMaxBytes of any message type, since decode refuses anything longer
// before it knows the type.
constexpr std::size_t kLargestMessageBytes = kMaxRoomJoinedMessageBytes;

// Caps what the msgpack parser may allocate before the schema sees anything; msgpack counts an
// extension's type byte in its size.
const msgpack::unpack_limit kUnpackLimit(32, 32, kMaxMessageBytes, kMaxAvatarBytes, kQuatBytes + 1,
                                         6);

// Returning true makes msgpack point text, binary and extension objects into the input instead of
// copying them. Those objects are valid only while the packet bytes are, which is why the decoder
// copies what it keeps.
bool referenceInPlace(msgpack::type::object_type, std::size_t, void*) {
    return true;
}

}  // namespace

Bytes encode(const Message& message) {
    msgpack::sbuffer buffer;
    Packer pk(buffer);
    std::visit(
        [&pk, &buffer](const auto& m) {
            using T = std::decay_t<decltype(m)>;
            // The header promises this many elements, and the type number plus one element per
            // described field must fill it exactly. SetNickName with "Ann" becomes 92 02 A3 41 6E
            // 6E: an array of 2, type 2, then a 3-byte text.
            pk.pack_array(1 + fieldCount<T>());
            pk.pack(T::kType);
            FieldEncoder encoder(pk, buffer);
            T::describe(m, encoder);
        },
        message);
    // The buffer frees its storage on return, so the bytes are copied into the result.
    const auto* begin = reinterpret_cast<const std::uint8_t*>(buffer.data());
    return Bytes(begin, begin + buffer.size());
}

DecodeResult decode(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) {
        return {std::nullopt, "empty packet"};
    }
    // Refuses oversized input before the parser spends any work on it.
    if (bytes.size() > kLargestMessageBytes) {
        return {std::nullopt, sizeError("packet", bytes.size(), kLargestMessageBytes)};
    }
    try {
        std::size_t offset = 0;
        // The handle owns the memory of the parsed containers and has to stay in scope until
        // decodeAs has returned. The limits cap container lengths and nesting depth; raising a
        // schema limit past them means raising them too, or valid messages end in the
        // size_overflow handler.
        const auto handle =
            msgpack::unpack(reinterpret_cast<const char*>(bytes.data()), bytes.size(), offset,
                            referenceInPlace, nullptr, kUnpackLimit);
        // Unpacking stops after one complete object and leaves the offset behind it, so without
        // this comparison extra bytes would go unnoticed.
        if (offset != bytes.size()) {
            return {std::nullopt, "trailing bytes after the message"};
        }
        const msgpack::object& root = handle.get();
        // The size test also guards the access to element 0 below.
        if (root.type != msgpack::type::ARRAY || root.via.array.size == 0) {
            return {std::nullopt, "not a message array"};
        }
        std::int32_t type = 0;
        if (!readInteger(root.via.array.ptr[0], type).empty()) {
            return {std::nullopt, "message type is not an integer"};
        }
        return decodeAs(type, root.via.array, bytes.size());
    } catch (const msgpack::insufficient_bytes&) {
        return {std::nullopt, "truncated packet"};
    } catch (const msgpack::size_overflow&) {
        return {std::nullopt, "a value or container exceeds the size limit of any message"};
    } catch (const std::exception& e) {
        // Must stay the last handler: the two msgpack exceptions above derive from std::exception
        // and would otherwise lose their specific messages.
        return {std::nullopt, std::string("malformed packet: ") + e.what()};
    }
}

// Covers the limits of the fields, not the encoded size, which depends on the bytes encode
// produces; messageMaxBytes gives the bound for that. An error reads like "RemoteCall: method:
// ...", the same shape decode uses.
std::string validate(const Message& message) {
    return std::visit(
        [](const auto& m) {
            using T = std::decay_t<decltype(m)>;
            FieldChecker checker;
            T::describe(m, checker);
            return checker.error.empty() ? std::string()
                                         : std::string(T::kName) + ": " + checker.error;
        },
        message);
}

std::string_view messageName(const Message& message) {
    // The view points at a static constant of the message type, so it stays valid after the
    // message is gone.
    return std::visit([](const auto& m) { return std::decay_t<decltype(m)>::kName; }, message);
}

Direction messageDirection(const Message& message) {
    return std::visit([](const auto& m) { return std::decay_t<decltype(m)>::kDirection; }, message);
}

std::size_t messageMaxBytes(const Message& message) {
    // Depends only on which type the variant holds, not on its contents.
    return std::visit([](const auto& m) { return std::decay_t<decltype(m)>::kMaxBytes; }, message);
}

}  // namespace platform::netplay
