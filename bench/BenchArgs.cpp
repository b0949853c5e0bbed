/*
 * One process-wide map of named numbers: setArg replaces a key's earlier value, and arg returns
 * the caller's fallback for an absent key.
 */
#include "bench/BenchArgs.h"

#include <map>

namespace bench {
namespace {
std::map<std::string, long>& args() {
    static std::map<std::string, long> a;
    return a;
}
}  // namespace

void setArg(const std::string& key, long value) { args()[key] = value; }

long arg(const std::string& key, long fallback) {
    auto it = args().find(key);
    return it == args().end() ? fallback : it->second;
}

}  // namespace bench
