// The file's JSON: reading and checking each key's entry, and writing the values as text.

#include "engine/prefs/PrefStore.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/JsonDepth.h"
#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/prefs/PrefStoreInternal.h"

namespace engine {

using prefs_detail::damaged;
using prefs_detail::FileRead;
using prefs_detail::kMaxFileBytes;
using prefs_detail::parseText;

namespace {

// Floats are parsed and printed as 32-bit values, so each one round-trips exactly and reads
// as the short text a person would write (0.1, not 0.10000000149011612).
using PrefJson = nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t, std::uint64_t, float>;

// Written by fileText() and demanded by parseText(), which refuses a file with another number as
// damaged. Raising it shuts out existing files unless parseText() also accepts the old number.
constexpr int kFormat = 1;
constexpr size_t kQuoteChars = 40;  // how much of a bad value a message shows

// These names are the tags readEntry() compares against, so a name changed here must change there
// too, or saved files stop loading.
const char* typeName(PrefStore::Type t) {
    switch (t) {
        case PrefStore::Type::Int: return "int";
        case PrefStore::Type::Float: return "float";
        case PrefStore::Type::Text: return "text";
    }
    return "?";
}

// A short prefix of a value for a message: a damaged file may hold megabytes in one value.
std::string quote(const PrefJson& v) {
    // The replace handler turns bytes that are not UTF-8 into U+FFFD; the default handler would
    // throw while a message is being built.
    std::string text = v.dump(-1, ' ', false, PrefJson::error_handler_t::replace);
    if (text.size() > kQuoteChars) text = text.substr(0, kQuoteChars) + "...";
    return text;
}

// Keys come from the file too, so they get the same limit: a 40-byte key is shown whole, a 45-byte
// one as its first 40 bytes and "...".
std::string quoteKey(const std::string& key) {
    return key.size() > kQuoteChars ? key.substr(0, kQuoteChars) + "..." : key;
}

// Checks one entry of "keys" and converts it; an empty string means it was fine.
std::string readEntry(const std::string& fullKey, const PrefJson& e, PrefStore::Entry& out) {
    // The shortened key is for messages; out.key below takes the full one.
    const std::string key = quoteKey(fullKey);
    if (!e.is_object()) return fmt::format("key \"{}\" is not an object", key);
    auto type = e.find("type");
    auto value = e.find("value");
    if (type == e.end() || !type->is_string()) return fmt::format("key \"{}\" has no \"type\" text", key);
    if (value == e.end()) return fmt::format("key \"{}\" has no \"value\"", key);
    const auto& tag = type->get_ref<const std::string&>();
    out.key = fullKey;
    if (tag == "int") {
        // A number written with a fraction or exponent, such as 3.0, is parsed as a float and
        // refused here.
        if (!value->is_number_integer())
            return fmt::format("key \"{}\" is an int but its value is {}", key, quote(*value));
        // The parser stores non-negative integers as unsigned and negative ones as signed, so each
        // is compared in its own form. Read as signed, 18446744073709551615 would become -1 and
        // pass the range test. 2147483647 fits and 2147483648 does not.
        bool fits = value->is_number_unsigned()
                        ? value->get<std::uint64_t>() <=
                              static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())
                        : (value->get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                           value->get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max());
        if (!fits) return fmt::format("key \"{}\": int value {} is out of the 32-bit range", key, quote(*value));
        out.type = PrefStore::Type::Int;
        out.value = static_cast<std::int32_t>(value->get<std::int64_t>());
        return {};
    }
    if (tag == "float") {
        out.type = PrefStore::Type::Float;
        if (value->is_number_float()) {
            out.value = value->get<float>();
        } else if (value->is_number_unsigned()) {
            // A whole number such as 1 is accepted for a float. Above 2^24 it is rounded to the
            // nearest float: 16777217 becomes 16777216.
            out.value = static_cast<float>(value->get<std::uint64_t>());
        } else if (value->is_number_integer()) {
            // Unsigned values were taken above, so what arrives here is negative.
            out.value = static_cast<float>(value->get<std::int64_t>());
        } else if (value->is_string() && *value == "nan") {
            // JSON has no literal for NaN or the infinities, so fileText() writes them as these
            // three strings and they are turned back here. The bits of a particular NaN are not
            // kept.
            out.value = std::numeric_limits<float>::quiet_NaN();
        } else if (value->is_string() && *value == "inf") {
            out.value = std::numeric_limits<float>::infinity();
        } else if (value->is_string() && *value == "-inf") {
            out.value = -std::numeric_limits<float>::infinity();
        } else {
            return fmt::format("key \"{}\" is a float but its value is {}", key, quote(*value));
        }
        return {};
    }
    if (tag == "text") {
        if (!value->is_string()) return fmt::format("key \"{}\" is a text but its value is {}", key, quote(*value));
        out.type = PrefStore::Type::Text;
        out.value = value->get<std::string>();
        return {};
    }
    // An unknown type is a problem, not an entry to skip, and parseText() then refuses the whole
    // file.
    return fmt::format("key \"{}\" has the unknown type \"{}\"", key, quoteKey(tag));
}

// Lets the JSON library add the quotes and the escapes, so a"b becomes "a\"b". Used for keys and
// text values alike; invalid UTF-8 is replaced rather than thrown on.
std::string jsonText(std::string_view s) {
    return PrefJson(std::string(s)).dump(-1, ' ', false, PrefJson::error_handler_t::replace);
}

}  // namespace

// Returns either Ok with every entry converted or Damaged with a problem and no values. Size and
// depth are checked on the raw text, before a document is built from it.
FileRead prefs_detail::parseText(std::string_view text) {
    if (text.empty()) return damaged("the file is empty");
    // The shift by 20 divides by 1048576 to show megabytes. A text of exactly the limit passes.
    if (text.size() > kMaxFileBytes) return damaged(fmt::format("the file is larger than {} MB", kMaxFileBytes >> 20));
    if (jsonDepth(text, PrefStore::kMaxDepth) > PrefStore::kMaxDepth)
        return damaged(fmt::format("nested deeper than {} levels", PrefStore::kMaxDepth));

    PrefJson doc;
    try {
        doc = PrefJson::parse(text);
    } catch (const PrefJson::parse_error& e) {
        // e.byte is how far the parser had read. At or past the end of the text, the file was
        // probably cut short, and the message adds that.
        return damaged(
            fmt::format("parse error at byte {}{}", e.byte, e.byte >= text.size() ? ", the file ends early" : ""));
    } catch (const PrefJson::exception& e) {
        // Other parser errors (a number too large for a float) carry their text only.
        std::string what = e.what();
        // The library's messages open with a bracketed id, as in
        // "[json.exception.out_of_range.406] number overflow"; what follows "] " is kept. Without
        // that mark the text stays whole.
        auto end = what.find("] ");
        what = end == std::string::npos ? what : what.substr(end + 2);
        if (what.size() > 2 * kQuoteChars) what = what.substr(0, 2 * kQuoteChars) + "...";
        return damaged(what);
    } catch (const std::exception& e) {
        return damaged(fmt::format("cannot be parsed: {}", e.what()));
    }

    if (!doc.is_object()) return damaged("the top level is not an object");
    auto format = doc.find("format");
    if (format == doc.end()) return damaged("no \"format\" member");
    // The integer test comes first, so a text value is refused here before get() could throw on
    // it.
    if (!format->is_number_integer() || format->get<std::int64_t>() != kFormat)
        return damaged(fmt::format("unsupported format {}", quote(*format)));
    auto keys = doc.find("keys");
    if (keys == doc.end() || !keys->is_object()) return damaged("\"keys\" is not an object");

    FileRead r;
    r.status = FileRead::Status::Ok;
    r.values.reserve(keys->size());
    // The JSON object is a std::map, so entries come out sorted by key. A key repeated in the text
    // appears once, with its last value.
    for (auto it = keys->begin(); it != keys->end(); ++it) {
        PrefStore::Entry entry;
        std::string problem = readEntry(it.key(), it.value(), entry);
        // One bad entry discards those already converted, so a caller never gets half a file.
        if (!problem.empty()) return damaged(problem);
        r.values.emplace_back(it.key(), std::move(entry));
    }
    return r;
}

// Runs the same checks as loading but keeps just the verdict: empty text means fine. For a damaged
// text *keys becomes 0, since damaged() leaves the values empty.
std::string PrefStore::checkText(std::string_view text, size_t* keys) {
    FileRead r = parseText(text);
    if (keys) *keys = r.values.size();
    return r.status == FileRead::Status::Ok ? std::string() : r.problem;
}

std::string PrefStore::fileText() {
    // One line per key, sorted, so the file reads and diffs well.
    std::vector<const Map::value_type*> sorted;
    // Pointers are sorted instead of copies of the slots. They hold as long as values_ is not
    // changed, and nothing below changes it.
    sorted.reserve(values_.size());
    for (const auto& kv : values_) sorted.push_back(&kv);
    std::sort(sorted.begin(), sorted.end(), [](const auto* a, const auto* b) { return a->first < b->first; });

    std::string out;
    out.reserve(64 + values_.size() * 64);
    // In a fmt format string a doubled brace prints one brace.
    out += fmt::format("{{\n  \"format\": {},\n  \"keys\": {{", kFormat);
    bool first = true;
    for (const auto* kv : sorted) {
        const Slot& s = kv->second;
        if (!utf8::valid(kv->first) || (s.type == Type::Text && !utf8::valid(s.s))) {
            // insert() reports true the first time a key is added, so repeated saves warn once per
            // key.
            if (warnedUtf8_.insert(kv->first).second)
                Log::warn(
                    fmt::format("prefs: key {} holds text that is not UTF-8; saved with "
                                "replacement characters",
                                jsonText(kv->first)));
        }
        out += first ? "\n    " : ",\n    ";
        first = false;
        out += jsonText(kv->first);
        out += ": {\"type\": \"";
        out += typeName(s.type);
        out += "\", \"value\": ";
        switch (s.type) {
            case Type::Int: out += fmt::format_int(s.i).c_str(); break;
            case Type::Float:
                // The library would print a NaN or an infinity as null, which readEntry() refuses
                // for a float; the strings load back.
                if (std::isnan(s.f)) out += "\"nan\"";
                else if (std::isinf(s.f)) out += s.f > 0 ? "\"inf\"" : "\"-inf\"";
                else out += PrefJson(s.f).dump();
                break;
            case Type::Text: out += jsonText(s.s); break;
        }
        out += '}';
    }
    // With no keys the braces close on the same line, giving "keys": {}; otherwise the closing
    // brace goes on a line of its own.
    out += first ? "}\n}\n" : "\n  }\n}\n";
    return out;
}

}  // namespace engine
