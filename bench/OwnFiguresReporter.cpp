#include "bench/OwnFiguresReporter.h"

#include "bench/FrameStats.h"

namespace bench {

void OwnFiguresReporter::ReportRuns(const std::vector<Run>& runs) {
    std::vector<Run> rows = runs;
    // The aggregate rows come right after their benchmark's last repetition, the run that reported last.
    const OwnFigures& own = lastOwnFigures();
    for (Run& row : rows) {
        if (row.run_type != Run::RT_Aggregate || own.runs != row.repetitions) continue;
        const bool spread = row.aggregate_name == "stddev" || row.aggregate_name == "cv";
        for (auto& [name, counter] : row.counters) {
            auto it = own.counters.find(name);
            if (it != own.counters.end()) counter.value = spread ? 0.0 : it->second;  // one figure, no spread
        }
    }
    out_.ReportRuns(rows);
}

}  // namespace bench
