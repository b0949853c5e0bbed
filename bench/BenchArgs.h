#pragma once
// Arguments of `hunt bench NAME --key N`, read by the benchmarks that take a size.

#include <string>

namespace bench {

void setArg(const std::string& key, long value);
long arg(const std::string& key, long fallback);

}  // namespace bench
