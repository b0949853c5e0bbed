#pragma once
// The reference of every scenario key, step and expectation, as Markdown, made from the tables the
// runner checks scenarios against (`hunt script --reference`; docs/ARCHITECTURE.md holds a copy).

#include <string>

namespace app {

std::string scenarioReference();

}  // namespace app
