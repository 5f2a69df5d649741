#include "platform/system_facts.h"

namespace vorandel::platform {

namespace {

// Puts the priority back on every way out of the measure.
class PriorityRestorer {
public:
    explicit PriorityRestorer(SystemFacts& facts) : facts_(facts), saved_(facts.priority()) {}
    ~PriorityRestorer() {
        try {
            facts_.setPriority(saved_);
        } catch (...) {
            // nothing to tell: the priority stays as the system left it
        }
    }
    PriorityRestorer(const PriorityRestorer&) = delete;
    PriorityRestorer& operator=(const PriorityRestorer&) = delete;

private:
    SystemFacts& facts_;
    SchedulingPriority saved_;
};

} // namespace

double measureProcessorMhz(SystemFacts& facts) {
    quint64 first = 0;
    quint64 second = 0;
    {
        PriorityRestorer restorer(facts);
        facts.raisePriority();
        facts.sleep(10); // start on a fresh time slice
        first = facts.timeStampCounter();
        facts.sleep(500);
        second = facts.timeStampCounter();
    }
    return double(second - first) / 500000.0;
}

} // namespace vorandel::platform
